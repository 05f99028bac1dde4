// The log console: splitting messages into lines, colour strings, the label's height and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dev/log_console_feed.h"
#include "dev/scrollable_text.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using devkit::ScrollableText;
using Lines = std::vector<std::string>;

// A message is first cut at line breaks, then each piece is trimmed at its end, dropped if nothing
// is left, and wrapped at the width. Continuation lines start with four spaces.
TEST(LogConsoleSplit, Cases) {
    // 25 letters at width 10 give 10 + 10 + 5. The four leading spaces are not counted against the
    // width, so the second line is 14 characters long in total.
    const std::string a25 = "abcdefghijklmnopqrstuvwxy";
    struct Case {
        const char* what;
        std::string message;
        int width;
        Lines lines;
    } cases[] = {
        {"empty", "", 10, {}},
        {"short", "hello", 10, {"hello"}},
        {"empty middle piece dropped", "a\n\nb", 10, {"a", "b"}},
        {"trailing blanks trimmed", "abc   \t", 10, {"abc"}},
        {"blank piece dropped", "a\n   \nb", 10, {"a", "b"}},
        {"long piece wrapped and indented", a25, 10, {"abcdefghij", "    klmnopqrst", "    uvwxy"}},
        {"exact width is one line", "abcdefghij", 10, {"abcdefghij"}},
        {"each piece wraps on its own", "abcdefghijkl\nxy", 10, {"abcdefghij", "    kl", "xy"}},
        {"no width measured yet: no cut, no hang", a25, 0, {a25}},
        {"code points, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, {"\xC3\xA9\xC3\xA9\xC3\xA9", "    \xC3\xA9"}},
    };
    for (const Case& c : cases) EXPECT_EQ(devkit::SplitLogMessage(c.message, c.width), c.lines) << c.what;
}

// Digits come in the order red, green, blue, alpha, two for each channel.
TEST(LogConsoleColour, HexStrings) {
    struct Case {
        Color colour;
        const char* hex;
    } cases[] = {
        {{1, 0, 0, 1}, "#FF0000FF"},
        {{0, 1, 0, 1}, "#00FF00FF"},
        {{0.5f, 2.0f, -1.0f, 0}, "#80FF0000"},  // 127.5 rounds to the even 128; channels clamp
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollableText::GetColorHexString(ScrollableText::ToColor32(c.colour)), c.hex);
    // Padded to two digits: without the leading zero a small channel value would shorten the
    // string and shift the channels after it.
    EXPECT_EQ(ScrollableText::TenToHex(0x0A), "0A");
}

// A label of known size under an 800 x 600 canvas, so that line widths and heights in the tests
// come out as round numbers.
class ConsoleTest : public ::testing::Test {
public:
    void SetUp() override {
        ui::Screen::SetSize(800, 600);
        auto* canvas = GameObject::CreateWithTransform<ui::RectTransform>("Canvas");
        canvas->AddComponent<ui::Canvas>();
        auto* label = GameObject::CreateWithTransform<ui::RectTransform>("Label", canvas->transform());
        auto* rt = static_cast<ui::RectTransform*>(label->transform());
        // The anchors span the canvas from left to right but meet at its top edge. The size delta
        // is therefore relative in width (800 - 600 = 200) and absolute in height (100).
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({-600, 100});  // 200 wide: 20 characters of 10 at font size 10
        text = label->AddComponent<ui::Text>();
        text->fontSize = 10;
        console = label->AddComponent<ScrollableText>();
        console->textCompoment = text;
        // Ten lines are the least the label shows: its height does not shrink below 10 x 10 = 100,
        // even when the console is empty.
        console->pageCount = 10;
        // The text and page count must be set before this step, because the character limit is
        // measured in it.
        world.Step();  // Start: measured and cleared
    }
    engine::testing::World world;
    ui::Text* text = nullptr;
    ScrollableText* console = nullptr;
};

TEST_F(ConsoleTest, AppendsColouredLinesAndGrowsTheLabel) {
    EXPECT_EQ(console->widthCharLimit, 20);
    EXPECT_FLOAT_EQ(text->rectTransform()->rect().height, 100);  // ten lines of 10
    // An empty message stores no line but still adds its line break to the text, which explains
    // the two breaks at the front of the text checked further down.
    console->Append("");
    EXPECT_TRUE(console->messages.empty());
    EXPECT_EQ(text->text(), "\n");
    // 26 letters against a limit of 20 give 20 + 6. Wrapping comes before colouring: the tags do
    // not use up width, and each line carries its own pair.
    console->Append("abcdefghijklmnopqrstuvwxyz", {0, 1, 0, 1});
    EXPECT_EQ(console->nowMessage,
              (Lines{"<color=#00FF00FF>abcdefghijklmnopqrst</color>", "<color=#00FF00FF>    uvwxyz</color>"}));
    EXPECT_EQ(text->text(), "\n\n<color=#00FF00FF>abcdefghijklmnopqrst</color>\n<color=#00FF00FF>    uvwxyz</color>");
    for (int i = 0; i < 10; ++i) console->Append("line");
    // Two lines from the wrapped message and ten short ones; 12 x 10 = 120 is now above the
    // minimum height of 100.
    EXPECT_EQ(console->messages.size(), 12u);
    EXPECT_FLOAT_EQ(text->rectTransform()->rect().height, 120);
    console->ClearMessage();
    EXPECT_TRUE(console->messages.empty());
    EXPECT_EQ(text->text(), "");
    EXPECT_FLOAT_EQ(text->rectTransform()->rect().height, 100);
}

TEST(LogConsoleFeed, ShowsTheGameLogColouredByLevel) {
    engine::testing::World world;
    ui::Screen::SetSize(800, 600);
    auto* canvas = GameObject::CreateWithTransform<ui::RectTransform>("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto* label = GameObject::CreateWithTransform<ui::RectTransform>("Log", canvas->transform());
    // Wide enough for the two short messages, since the checks below look for each one as a single
    // unwrapped line.
    static_cast<ui::RectTransform*>(label->transform())->SetSizeDelta({600, 100});
    auto* text = label->AddComponent<ui::Text>();
    auto* console = label->AddComponent<ScrollableText>();
    console->textCompoment = text;
    auto* feed = label->AddComponent<devkit::LogConsoleFeed>();
    feed->console = console;
    // The components start in this step, before anything is logged for them.
    world.Step();
    LogWarning("fuel low");
    LogError("no road");
    world.Step();
    // At least two, not exactly two, so other lines in the game log do not break the test.
    ASSERT_GE(console->messages.size(), 2u);
    // The expected colours are taken from the feed itself, so the shades may change as long as
    // warnings and errors stay different.
    const std::string warn = ScrollableText::GetColorHexString(
        ScrollableText::ToColor32(devkit::LogConsoleFeed::LevelColor(LogLevel::Warning)));
    const std::string err = ScrollableText::GetColorHexString(
        ScrollableText::ToColor32(devkit::LogConsoleFeed::LevelColor(LogLevel::Error)));
    EXPECT_NE(warn, err);
    const auto& m = console->messages;
    EXPECT_NE(std::find(m.begin(), m.end(), "<color=" + warn + ">fuel low</color>"), m.end());
    EXPECT_NE(std::find(m.begin(), m.end(), "<color=" + err + ">no road</color>"), m.end());
    // Gone with its object: later lines reach nobody.
    DestroyImmediate(label);
    // There is nothing left to inspect, as the console died with the label; the test passes if
    // logging and stepping no longer reach the destroyed components.
    LogError("after");
    world.Step();
}

TEST(RichTextColour, TagsColourTheirRunsOnly) {
    std::string plain;
    std::vector<Color> colours;
    // The output has one colour for each visible character, so the tags themselves take up no
    // entries: four letters, four colours.
    ui::Text::StripColorTags("a<color=#FF0000FF>bc</color>d", &plain, &colours);
    EXPECT_EQ(plain, "abcd");
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], Color::White());
    EXPECT_EQ(colours[1], Color(1, 0, 0, 1));
    EXPECT_EQ(colours[3], Color::White());
    // Not a colour tag, or a closing tag without an opening one: shown as written.
    ui::Text::StripColorTags("<b>x</color><color=red>", &plain, &colours);
    // The value red is not in hex form, so that tag stays in the text as well.
    EXPECT_EQ(plain, "<b>x</color><color=red>");
    // Nested runs restore the outer colour; an unclosed run lasts to the end; code points, not bytes.
    ui::Text::StripColorTags("<color=#00FF00>a<color=#0000FF>\xC3\xA9</color>b", &plain, &colours);
    // The literal is split because b is a hex digit: written together, the escape would swallow
    // it.
    EXPECT_EQ(plain, "a\xC3\xA9" "b");
    ASSERT_EQ(colours.size(), 3u);
    // Six digits carry no alpha, and the colour comes out opaque.
    EXPECT_EQ(colours[1], Color(0, 0, 1, 1));
    EXPECT_EQ(colours[2], Color(0, 1, 0, 1));
}

}  // namespace
