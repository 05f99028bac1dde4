/*
 * Keeps a growing log in one text label. Append has SplitLogMessage cut the message to
 * widthCharLimit, wraps each line in a colour tag, stores the lines in nowMessage and messages,
 * resizes the label and adds the new lines to its text. Measure derives the character limits from
 * the label's size and font; it runs at Start and in every Update, so a resized label affects
 * later messages, while lines already added keep their breaks.
 */
#include "dev/scrollable_text.h"

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"

namespace devkit {

namespace {
// UTF-8 continuation bytes have the top bits 10: 0xA9 masks to 0x80 and matches, while the letter
// A, 0x41, masks to 0x40 and does not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset after `count` code points from `from` (or the end).
size_t AdvanceCodePoints(const std::string& s, size_t from, int count) {
    size_t i = from;
    for (int n = 0; n < count && i < s.size(); ++n) {
        // Steps over a lead byte and then its continuation bytes, so the offset never lands inside
        // a character: the two bytes C3 A9 count as one step.
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
    }
    return i;
}

int CodePointCount(const std::string& s, size_t from) {
    int n = 0;
    for (size_t i = from; i < s.size(); ++i)
        if (!IsContinuation(s[i])) ++n;
    return n;
}

bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::vector<std::string> SplitLogMessage(const std::string& message, int widthCharLimit) {
    std::vector<std::string> out;
    if (message.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t nl = message.find('\n', start);
        std::string piece = message.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (!piece.empty() && IsTrailingSpace(piece.back())) piece.pop_back();
        bool first = true;
        size_t at = 0;
        // A limit of 0 must not enter the loop: AdvanceCodePoints would return the same offset and
        // the loop would never end.
        if (widthCharLimit >= 1) {
            // At width 4, "abcdefghij" gives "abcd", "    efgh" and "    ij"; a piece of exactly
            // four stays whole. The indent is added after cutting, so a continued run can be four
            // characters longer than the limit.
            while (CodePointCount(piece, at) > widthCharLimit) {
                const size_t end = AdvanceCodePoints(piece, at, widthCharLimit);
                out.push_back(ScrollableText::GetStringLine(piece.substr(at, end - at), !first));
                first = false;
                at = end;
            }
        }
        // Adds the rest of the piece. An empty piece has nothing left and is dropped, so "a\n\nb"
        // gives two lines.
        if (at < piece.size()) out.push_back(ScrollableText::GetStringLine(piece.substr(at), !first));
        if (nl == std::string::npos) break;
        // After a final "\n" this equals the message size, which find and substr both accept; the
        // empty last piece is then dropped.
        start = nl + 1;
    }
    return out;
}

ENGINE_COMPONENT(ScrollableText, engine::Component)

void ScrollableText::Describe(engine::TypeBuilder<ScrollableText>& t) {
    t.Field("messages", &ScrollableText::messages);
    t.Field("nowMessage", &ScrollableText::nowMessage);
    t.Field("pageCount", &ScrollableText::pageCount);
    t.Field("textCompoment", &ScrollableText::textCompoment);
    t.Field("heightLineCountLimit", &ScrollableText::heightLineCountLimit);
    t.Field("widthCharLimit", &ScrollableText::widthCharLimit);
    t.Field("fontSizeScale", &ScrollableText::fontSizeScale);
    t.Field("rectSize", &ScrollableText::rectSize);
    t.Field("scrollbar", &ScrollableText::scrollbar);
    t.Field("colorFormat", &ScrollableText::colorFormat);
    t.Method("ClearMessage", &ScrollableText::ClearMessage);
    t.Method("Append", static_cast<void (ScrollableText::*)(const std::string&)>(&ScrollableText::Append));
}

std::string ScrollableText::TenToHex(std::uint8_t b) {
    static const char* kDigits = "0123456789ABCDEF";
    // High four bits first: 175 is 10 * 16 + 15 and gives "AF".
    return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string ScrollableText::GetColorHexString(Color32 c) {
    return "#" + TenToHex(c.r) + TenToHex(c.g) + TenToHex(c.b) + TenToHex(c.a);
}

Color32 ScrollableText::ToColor32(const engine::Color& c) {
    auto byte = [](float v) {
        // NaN would pass through clamp unchanged, and converting it to an integer is undefined, so
        // it becomes 0 first. As a normal case, 0.5 gives 127.5, which rounds to the even 128.
        const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        return static_cast<std::uint8_t>(engine::text::RoundHalfEven(static_cast<double>(clamped) * 255.0));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::string ScrollableText::GetStringLine(const std::string& current, bool addTab) {
    return addTab ? "    " + current : current;
}

float ScrollableText::GetTargetHeight(int count) const {
    const engine::ui::Text* t = textCompoment.Get();
    // Without a label the height is 0. With font size 20, a vertical scale of 1 and 10 lines it is
    // 200.
    return fontSizeScale.y * static_cast<float>(t ? t->fontSize : 0) * static_cast<float>(count);
}

std::string ScrollableText::GetAddShowMessage() const {
    // The leading break puts the new block below the text the label already holds.
    std::string s = "\n";
    for (size_t i = 0; i < nowMessage.size(); ++i) s += (i ? "\n" : "") + nowMessage[i];
    return s;
}

void ScrollableText::SetLabelHeight(float h) {
    engine::ui::Text* t = textCompoment.Get();
    if (!t) return;
    if (auto* r = t->rectTransform()) r->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, h);
}

void ScrollableText::ClearMessage() {
    if (engine::ui::Scrollbar* s = scrollbar.Get()) s->SetValue(1);
    messages.clear();
    nowMessage.clear();
    if (engine::ui::Text* t = textCompoment.Get()) t->SetText("");
    SetLabelHeight(GetTargetHeight(pageCount));
}

void ScrollableText::Append(const std::string& message) { Append(message, engine::Color::White()); }

void ScrollableText::Append(const std::string& messageStr, const engine::Color& targetColor) {
    const std::string colour = GetColorHexString(ToColor32(targetColor));
    // nowMessage holds the lines of the latest message only, because GetAddShowMessage builds the
    // added text from it; messages keeps them all, and its size sets the height.
    nowMessage.clear();
    for (const std::string& line : SplitLogMessage(messageStr, widthCharLimit))
        nowMessage.push_back(engine::text::Substitute(colorFormat, {colour, line}));
    messages.insert(messages.end(), nowMessage.begin(), nowMessage.end());
    // The label never gets shorter than pageCount lines: with a pageCount of 10, 3 lines still get
    // the height of 10, and 25 lines the height of 25.
    SetLabelHeight(GetTargetHeight(std::max(static_cast<int>(messages.size()), pageCount)));
    if (engine::ui::Text* t = textCompoment.Get()) t->SetText(t->text() + GetAddShowMessage());
}

void ScrollableText::Measure() {
    engine::ui::Text* t = textCompoment.Get();
    if (!t || !t->rectTransform()) return;
    const engine::Rect r = t->rectTransform()->rect();
    rectSize = {r.width, r.height};
    const float cw = fontSizeScale.x * static_cast<float>(t->fontSize);
    const float ch = fontSizeScale.y * static_cast<float>(t->fontSize);
    // Rounds down to whole characters: a width of 205 at 20 per character gives 10. A character
    // width of 0 gives limit 0, at which SplitLogMessage cuts nothing.
    widthCharLimit = cw > 0 ? static_cast<int>(rectSize.x / cw) : 0;
    heightLineCountLimit = ch > 0 ? static_cast<int>(rectSize.y / ch) : 0;
}

void ScrollableText::Start() {
    Measure();
    // Also wipes whatever was appended before Start.
    ClearMessage();
}

void ScrollableText::Update() { Measure(); }

}  // namespace devkit
