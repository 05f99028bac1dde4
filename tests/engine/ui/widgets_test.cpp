// Toggles and groups, layout groups, content size fitters and the draw list.
#include "engine/font/font.h"
#include "engine/gfx/image_io.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/press_events.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_draw_list.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Makes a 40x40 toggle that appends each reported value to `log`. A null log adds no listener;
// otherwise the vector must outlive the toggle's last change.
Toggle* MakeToggle(UiTest& t, const std::string& name, Transform* parent, Vector2 pos, std::vector<bool>* log) {
    auto* rt = t.MakeRect(name, parent, {40, 40}, pos);
    rt->gameObject()->AddComponent<Image>();
    auto* tg = rt->gameObject()->AddComponent<Toggle>();
    if (log) tg->onValueChanged.AddListener([log](bool on) { log->push_back(on); });
    return tg;
}

TEST_F(UiTest, ToggleReportsEveryChangeIncludingCodeButNotSilentOnes) {
    std::vector<bool> log;
    Toggle* t = MakeToggle(*this, "t", root(), {0, 0}, &log);
    auto* check = MakeRect("check", t->transform(), {20, 20})->gameObject()->AddComponent<Image>();
    t->graphic = check;
    // This change is reported, so the toggle must start out on; it gives the first false in the
    // log.
    t->SetIsOn(false);
    EXPECT_EQ(check->tintAlpha(), 0);
    t->SetIsOn(false);  // no change, no event
    t->SetIsOnWithoutNotify(true);
    // The silent setter skips the listeners but still updates the graphic, and without a frame in
    // between.
    EXPECT_EQ(check->tintAlpha(), 1);
    Click({400, 300});  // flips to off
    // One entry from the first SetIsOn and one from the click; the repeated and the silent call
    // left nothing.
    EXPECT_EQ(log, (std::vector<bool>{false, false}));
    EXPECT_FALSE(t->isOn());
}

TEST_F(UiTest, ToggleGroupKeepsExactlyOneOn) {
    auto* go = GameObject::CreateWithTransform<RectTransform>("group", root());
    auto* group = go->AddComponent<ToggleGroup>();
    std::vector<bool> a, b;
    Toggle* ta = MakeToggle(*this, "a", go->transform(), {-100, 0}, &a);
    Toggle* tb = MakeToggle(*this, "b", go->transform(), {100, 0}, &b);
    // Both are switched off silently before they join, so the group starts with none on and the
    // logs start empty.
    ta->SetIsOnWithoutNotify(false);
    tb->SetIsOnWithoutNotify(false);
    ta->SetGroup(group);
    tb->SetGroup(group);
    world.Step();  // the group's start turns the first one on
    EXPECT_TRUE(ta->isOn());
    EXPECT_FALSE(tb->isOn());
    Click({500, 300});  // b
    EXPECT_TRUE(tb->isOn());
    EXPECT_FALSE(ta->isOn());
    Click({500, 300});  // b again: stays on, switching off is not allowed
    EXPECT_TRUE(tb->isOn());
    // a was switched on by the group and off by the click on b, and both changes were reported. b
    // has a single entry, since the second click on it changed nothing.
    EXPECT_EQ(a, (std::vector<bool>{true, false}));
    EXPECT_EQ(b, (std::vector<bool>{true}));
    // From here the group accepts having none on, so the same click that was refused above now
    // switches b off.
    group->allowSwitchOff = true;
    Click({500, 300});
    EXPECT_FALSE(tb->isOn());
    EXPECT_TRUE(group->ActiveToggles().empty());
}

TEST_F(UiTest, SliderFollowsPressAndClampsCodeValues) {
    auto* rt = MakeRect("slider", root(), {200, 20});
    rt->gameObject()->AddComponent<Image>();
    auto* s = rt->gameObject()->AddComponent<Slider>();
    auto* fill = MakeRect("fill", rt, {0, 0});
    s->fillRect = fill;
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> values;
    // Added after the range is set, so the log holds just the changes made by the click and by
    // SetValue.
    s->onValueChanged.AddListener([&values](float v) { values.push_back(v); });
    Click({350, 300});  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 3);  // 2.5 rounds to even
    // The fill is sized through its anchor, which takes the value's share of the range: 3 / 10 =
    // 0.3.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.3f);
    s->SetValue(99);
    EXPECT_FLOAT_EQ(s->value(), 10);
    // The click gives one event although it is a press and a release, and SetValue(99) reports the
    // clamped 10, not the value passed in.
    EXPECT_EQ(values, (std::vector<float>{3, 10}));
}

TEST_F(UiTest, GridLayoutPlacesChildrenInRows) {
    // Anchor and pivot at the top left put the grid at x 0 to 330 with its top edge at y 600.
    auto* grid = MakeRect("grid", root(), {330, 400}, {0, 0}, {0, 1}, {0, 1});
    grid->SetAnchoredPosition({0, 0});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    // The order is left, right, top, bottom: the first cell starts at x 5, and its lower edge is
    // at 600 - 10 - 50 = 540. The next row is at 540 - 5 - 50 = 485.
    g->padding = {5, 0, 10, 0};
    std::vector<RectTransform*> cells;
    // The cells start at 1x1, so the 100x50 checked below has to come from the grid's cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("c" + std::to_string(i), grid, {1, 1}));
    auto* ignored = MakeRect("ignored", grid, {7, 7});
    // An ignored child takes no cell and keeps its own size, as the last check shows.
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    Canvas::ForceUpdateCanvases();
    // Three columns fit 330 px (5 + 3 * 100 + 2 * 10 = 325); rows go down from the top (y 600).
    const Rect expected[5] = {{5, 540, 100, 50}, {115, 540, 100, 50}, {225, 540, 100, 50},
                              {5, 485, 100, 50}, {115, 485, 100, 50}};
    for (int i = 0; i < 5; ++i) {
        const Rect r = cells[i]->ScreenRect();
        EXPECT_NEAR(r.x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(r.y, expected[i].y, 0.01f) << i;
        EXPECT_NEAR(r.width, 100, 0.01f) << i;
        EXPECT_NEAR(r.height, 50, 0.01f) << i;
    }
    EXPECT_EQ(ignored->sizeDelta(), Vector2(7, 7));
}

TEST_F(UiTest, VerticalLayoutSharesSpaceByFlexibleSize) {
    auto* col = MakeRect("col", root(), {100, 300}, {0, 0}, {0, 0}, {0, 0});
    auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    // Without forced expansion, a child that asks for no flexible height gets no part of the spare
    // space, so a stays at 50.
    v->childForceExpandHeight = false;
    auto* a = MakeRect("a", col, {0, 0});
    auto* b = MakeRect("b", col, {0, 0});
    auto* la = a->gameObject()->AddComponent<LayoutElement>();
    la->preferredHeight = 50;
    auto* lb = b->gameObject()->AddComponent<LayoutElement>();
    lb->preferredHeight = 40;
    // The preferred heights and the spacing use 50 + 40 + 10 = 100 of 300. The remaining 200 go to
    // b as the one flexible child, which makes it 240 high.
    lb->flexibleHeight = 1;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(a->rect().height, 50, 0.01f);
    EXPECT_NEAR(b->rect().height, 240, 0.01f);  // 300 - 50 - 10 spare goes to the flexible child
    EXPECT_NEAR(a->rect().width, 100, 0.01f);
    // Children are stacked from the top: a takes 300 down to 250, then comes the 10 px gap, and b
    // fills 240 down to 0.
    EXPECT_NEAR(a->ScreenRect().y, 250, 0.01f);
    EXPECT_NEAR(b->ScreenRect().y, 0, 0.01f);
}

TEST_F(UiTest, ContentSizeFitterGrowsWithText) {
    auto* rt = MakeRect("label", root(), {10, 10});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = 20;
    // Lets a line run past the rect, so the 10 px starting width does not wrap the text and shrink
    // its preferred width.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fit = rt->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    fit->verticalFit = FitMode::PreferredSize;
    text->SetText("Park");
    Canvas::ForceUpdateCanvases();
    const Vector2 small = rt->sizeDelta();
    // The exact size depends on the font, so these are loose lower bounds, both above the starting
    // 10x10.
    EXPECT_GT(small.x, 20);
    EXPECT_GT(small.y, 15);
    text->SetText("Park the truck\nin bay two");
    Canvas::ForceUpdateCanvases();
    EXPECT_GT(rt->sizeDelta().x, small.x);
    // The new text has two lines, so the height must grow by clearly more than a rounding
    // difference.
    EXPECT_GT(rt->sizeDelta().y, small.y * 1.5f);
    EXPECT_NEAR(rt->sizeDelta().x, text->preferredWidth(), 0.01f);
}

// Makes a sprite that covers a whole new texture. No pixels are written, so it suits tests that
// look at geometry and texture identity, not at colours.
std::shared_ptr<Sprite> SolidSprite(int w, int h, Vector4 border = {0, 0, 0, 0}) {
    auto tex = std::make_shared<gfx::Texture2D>(w, h);
    return Sprite::Create(tex, {0, 0, float(w), float(h)}, {0.5f, 0.5f}, 100, border);
}

TEST_F(UiTest, DrawListHoldsImageQuadAndTextGlyphsInOrder) {
    auto* back = MakeRect("back", root(), {200, 100}, {0, 0});
    auto* img = back->gameObject()->AddComponent<Image>();
    img->sprite = SolidSprite(32, 16);
    img->color = {1, 0, 0, 1};
    auto* group = back->gameObject()->AddComponent<CanvasGroup>();
    // The group's alpha multiplies the image's own alpha of 1, which gives the 0.5 expected in the
    // draw command.
    group->alpha = 0.5f;
    auto* label = MakeRect("label", back, {200, 100});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText("Go");
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    auto list = BuildDrawList(800, 600);
    // Asserted, because both entries are indexed below. The parent's image comes first, so the
    // child's text is drawn over it.
    ASSERT_EQ(list.size(), 2u);
    const UiDrawCommand& q = list[0];
    EXPECT_EQ(q.source.Get(), img);
    // A plain image is described by its corners and uvRect and carries no mesh; corner 0 is the
    // lower left and corner 2 the upper right.
    EXPECT_TRUE(q.vertices.empty());
    EXPECT_EQ(q.corners[0], Vector2(300, 250));
    EXPECT_EQ(q.corners[2], Vector2(500, 350));
    EXPECT_EQ(q.uvRect, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(q.texture, img->sprite->texture());
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);
    EXPECT_FALSE(q.alphaMaskText);

    const UiDrawCommand& t = list[1];
    EXPECT_TRUE(t.alphaMaskText);
    // Four vertices and six indices for each of the two letters.
    EXPECT_EQ(t.vertices.size(), 8u);  // two glyph quads
    EXPECT_EQ(t.indices.size(), 12u);
    ASSERT_NE(t.texture, nullptr);
    EXPECT_EQ(t.texture, Text::AtlasTexture());
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);  // the group fades the label too
    for (const UiVertex& v : t.vertices) {  // glyphs sit inside the label, around its centre
        // These bounds are much tighter than the label's own x 300 to 500 and y 250 to 350, so
        // text aligned to an edge would fail.
        EXPECT_GT(v.position.x, 340);
        EXPECT_LT(v.position.x, 460);
        EXPECT_GT(v.position.y, 270);
        EXPECT_LT(v.position.y, 330);
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.y, 1);
    }
    // The atlas texture carries coverage in alpha: some texel of the first glyph is opaque-ish.
    auto atlas = std::static_pointer_cast<gfx::Texture2D>(t.texture);
    // Vertices 0 and 2 are opposite corners of the first glyph's quad and bound its area in the
    // atlas.
    const UiVertex& g0 = t.vertices[0];
    const UiVertex& g2 = t.vertices[2];
    int covered = 0;
    // Steps one texel at a time through that area. This needs vertex 0 to have the smaller u and
    // v; otherwise the loops do not run, the count stays 0 and the check below fails.
    for (float u = g0.uv.x; u < g2.uv.x; u += 1.0f / atlas->width())
        for (float v = g0.uv.y; v < g2.uv.y; v += 1.0f / atlas->height())
            if (atlas->GetPixel32(int(u * atlas->width()), int(v * atlas->height())).a > 128) ++covered;
    EXPECT_GT(covered, 5);
}

TEST_F(UiTest, FilledAndSlicedImagesMakeMeshes) {
    auto* rt = MakeRect("bar", root(), {200, 100}, {0, 0});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    // A quarter of 200 px is 50, so the quad ends at x 350. The uv width shrinks by the same
    // share, which crops the picture instead of squeezing it.
    img->fillAmount = 0.25f;
    auto list = BuildDrawList(800, 600);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].corners[0], Vector2(300, 250));
    EXPECT_EQ(list[0].corners[2], Vector2(350, 350));
    EXPECT_FLOAT_EQ(list[0].uvRect.width, 0.25f);

    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.5f;
    list = BuildDrawList(800, 600);
    ASSERT_EQ(list.size(), 1u);
    float area = 0;
    // A reference into the current list; it is no longer valid once `list` is assigned again
    // further down.
    const auto& vs = list[0].vertices;
    // Adds up the triangle areas as half the cross product of two sides. The absolute value makes
    // winding irrelevant, so the check does not depend on how the fill is cut into triangles.
    for (size_t i = 0; i + 2 < list[0].indices.size(); i += 3) {
        Vector2 a = vs[list[0].indices[i]].position, b = vs[list[0].indices[i + 1]].position,
                c = vs[list[0].indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 200 * 100 * 0.5f, 1.0f);

    img->fillAmount = 0;
    // With nothing to fill, the image adds no command at all rather than an empty one.
    EXPECT_TRUE(BuildDrawList(800, 600).empty());

    img->type = ImageType::Sliced;
    img->sprite = SolidSprite(30, 30, {10, 10, 10, 10});
    list = BuildDrawList(800, 600);
    ASSERT_EQ(list.size(), 1u);
    // The borders cut the sprite into three columns and three rows; with four vertices per quad
    // and none shared, that makes 9 * 4 = 36.
    EXPECT_EQ(list[0].vertices.size(), 36u);  // nine quads
}

TEST_F(UiTest, SpriteLoadsFromResourcesAndSetsNativeSize) {
    const auto dir = world.dataDir() / "res";
    std::filesystem::create_directories(dir / "Icon");
    // A 3x2 PNG written through the texture encoder.
    auto tex = std::make_unique<gfx::Texture2D>(3, 2);
    auto rgba = tex->ToRgbaTopDown();
    ASSERT_TRUE(gfx::SavePng((dir / "Icon" / "coin.png").string(), 3, 2, rgba));
    // The resource root is shared state, so the old one is kept and put back at the end.
    const auto oldRoot = Resources::Root();
    Resources::SetRoot(dir);
    // Resource names are relative to the root and leave out the file extension.
    auto sprite = Resources::Load<Sprite>("Icon/coin");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 3, 2}));
    auto* rt = MakeRect("icon", root(), {50, 50});
    auto* img = rt->gameObject()->AddComponent<Image>();
    // Sets the sprite by field name, so the boxed shared pointer has to match the field's type.
    ASSERT_TRUE(SetFieldByName(*img, "sprite", Value::Box(sprite)));
    img->SetNativeSize();
    // Native size is the sprite's pixel size and replaces the 50x50 given above.
    EXPECT_EQ(rt->sizeDelta(), Vector2(3, 2));
    EXPECT_EQ(Resources::Load<Sprite>("Icon/missing"), nullptr);
    // A name that climbs out of the root gives null, just like a missing one.
    EXPECT_EQ(Resources::Load<Sprite>("../escape"), nullptr);
    Resources::SetRoot(oldRoot);
}

// Press and release events: one of each per press, the release wherever the pointer comes up, and a release when
// the widget goes away while held.
TEST_F(UiTest, PressEventsReportPressAndReleaseOnceEach) {
    RectTransform* rect = MakeRect("pedal", root(), {100, 100});
    rect->gameObject()->AddComponent<Image>();
    auto* events = rect->gameObject()->AddComponent<engine::ui::PressEvents>();
    // Both listeners write to the same log, so the checks cover the order of presses and releases
    // as well as their number.
    std::vector<std::string> log;
    events->onPress.AddListener([&] { log.push_back("press"); });
    events->onRelease.AddListener([&] { log.push_back("release"); });
    Canvas::ForceUpdateCanvases();
    Press({400, 300});
    EXPECT_TRUE(events->held());
    // Still inside the widget, which spans x 350 to 450 and y 250 to 350; moving while held must
    // add no event.
    MoveTo({420, 310});
    Release({700, 500});  // let go away from the widget
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
    Press({400, 300});
    // The check follows without a frame in between, so hiding the widget has to send the release
    // at once.
    rect->gameObject()->SetActive(false);  // hidden while held
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "press", "release"}));
    // The held press has already been released by hiding, so the real pointer release must not
    // report a second one.
    Release({400, 300});
    EXPECT_EQ(log.size(), 4u);
    Click({100, 100});  // elsewhere
    EXPECT_EQ(log.size(), 4u);
}

}  // namespace
}  // namespace uitest
