/*
 * Checks how a string becomes lines and positioned glyph quads, and how the glyphs get into an
 * atlas. Each test starts from the fixture's settings, size 20 in a 200 by 100 rectangle, and
 * changes them step by step, so later checks in a test depend on earlier assignments. Expected
 * positions are mostly computed from the font's own metrics and boxes, with y pointing up from the
 * bottom of the rectangle. The layout result is also held against the separate preferred-size
 * functions, and atlas pixels against freshly rendered bitmaps.
 */
#include "engine/font/text_layout.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Load(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets/fonts/DejaVuSans.ttf");
        // A fatal failure here keeps the test body from running, so the tests use font without
        // checking it again.
        ASSERT_TRUE(font);
        settings.font = font;
        settings.fontSize = 20;
        settings.size = {200, 100};
    }
    // The text of a laid-out line, as code points.
    std::u32string LineText(const std::string& text, const TextLine& line) const {
        // start and end count code points, with end exclusive, so the text is decoded before it is
        // sliced. In "卡车" the second line is 1 to 2, although its bytes are 3 to 6.
        std::u32string cps = TextLayout::DecodeUtf8(text);
        return cps.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.end - line.start));
    }
    std::shared_ptr<Font> font;
    TextSettings settings;
};

TEST_F(TextLayoutTest, WrapsAtBlanksAndBetweenCjkCodePoints) {
    // Room for one ideograph and a bit: "卡车" takes two lines, one code point each, never a split byte.
    settings.size.x = font->Advance(0x5361, 20) * 1.5f;
    TextLayoutResult cjk = TextLayout::Layout("卡车", settings);
    ASSERT_EQ(cjk.lineCount(), 2);
    EXPECT_EQ(LineText("卡车", cjk.lines[0]), U"卡");
    EXPECT_EQ(LineText("卡车", cjk.lines[1]), U"车");
    ASSERT_EQ(cjk.quads.size(), 2u);  // the missing-glyph boxes
    // The index counts code points; as a byte offset it would be 3.
    EXPECT_EQ(cjk.quads[1].index, 1);

    // Words move whole to the next line; blanks at the break are dropped from the width.
    const std::string words = "hello world";
    // Seven widths of 'h' hold "hello" but not "hello world".
    settings.size.x = font->Advance('h', 20) * 7;
    TextLayoutResult ascii = TextLayout::Layout(words, settings);
    ASSERT_EQ(ascii.lineCount(), 2);
    // The blank at the break stays in the range of the first line, though it does not count
    // towards its width.
    EXPECT_EQ(LineText(words, ascii.lines[0]), U"hello ");
    EXPECT_EQ(LineText(words, ascii.lines[1]), U"world");
    EXPECT_LE(ascii.lines[0].width, settings.size.x);

    // A word wider than the line breaks inside, at code points; every piece fits.
    const std::string longWord = "abcdéfghijklmnop";
    settings.size.x = 50;
    TextLayoutResult broken = TextLayout::Layout(longWord, settings);
    EXPECT_GT(broken.lineCount(), 2);
    std::u32string joined;
    for (const TextLine& l : broken.lines) {
        EXPECT_LE(l.width, 50.0f);
        // Each line must take at least one code point, or a narrow rectangle would stop the layout
        // from advancing.
        EXPECT_GT(l.end, l.start);
        joined += LineText(longWord, l);
    }
    // Nothing may be lost or repeated where the word is broken, including the two-byte é.
    EXPECT_EQ(joined, TextLayout::DecodeUtf8(longWord));

    // Explicit breaks always break; overflow mode breaks only there, even past the rectangle.
    settings.size = {20, 1000};
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayoutResult over = TextLayout::Layout("first line\r\nsecond", settings);
    // "\r\n" counts as one break; taken as two, it would leave an empty line between the texts.
    // The height of 1000 keeps truncation out of this check.
    ASSERT_EQ(over.lineCount(), 2);
    EXPECT_GT(over.lines[0].width, 20);
    EXPECT_EQ(LineText("first line\r\nsecond", over.lines[1]), U"second");
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheNineAnchors) {
    const float w = 200, h = 100;
    FontMetrics m = font->Metrics(20);
    float lineWidth = TextLayout::PreferredWidth("Hi", settings);
    // The baseline lies one ascent below the top of the one-line block. With a line height of 24
    // in a height of 100, that top is at 100 for upper, (100 + 24) / 2 = 62 for middle and 24 for
    // lower anchors.
    struct Case {
        TextAnchor anchor;
        float x;         // expected left edge of the line
        float baseline;  // expected baseline (y up from the bottom)
    } cases[] = {
        {TextAnchor::UpperLeft, 0, h - m.ascent},
        {TextAnchor::UpperCenter, (w - lineWidth) / 2, h - m.ascent},
        {TextAnchor::UpperRight, w - lineWidth, h - m.ascent},
        {TextAnchor::MiddleLeft, 0, (h + m.lineHeight) / 2 - m.ascent},
        {TextAnchor::MiddleCenter, (w - lineWidth) / 2, (h + m.lineHeight) / 2 - m.ascent},
        {TextAnchor::MiddleRight, w - lineWidth, (h + m.lineHeight) / 2 - m.ascent},
        {TextAnchor::LowerLeft, 0, m.lineHeight - m.ascent},
        {TextAnchor::LowerCenter, (w - lineWidth) / 2, m.lineHeight - m.ascent},
        {TextAnchor::LowerRight, w - lineWidth, m.lineHeight - m.ascent},
    };
    for (const Case& c : cases) {
        settings.alignment = c.anchor;
        TextLayoutResult r = TextLayout::Layout("Hi", settings);
        ASSERT_EQ(r.lineCount(), 1);
        // Half a pixel of tolerance lets the layout round positions to whole pixels.
        EXPECT_NEAR(r.lines[0].x, c.x, 0.51) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.lines[0].baseline, c.baseline, 0.51) << static_cast<int>(c.anchor);
        ASSERT_EQ(r.quads.size(), 2u);
        EXPECT_NEAR(r.quads[0].rect.x, r.lines[0].x + font->Box('H', 20).x0, 1.01);
        // Compared exactly: the bottom of the quad is the baseline plus the bottom of the glyph
        // box, with no further rounding.
        EXPECT_EQ(r.quads[0].rect.y, r.lines[0].baseline + font->Box('H', 20).y0);
        EXPECT_GE(r.quads[0].rect.y, -1);
        EXPECT_LE(r.quads[0].rect.yMax(), h + 1);
    }
}

TEST_F(TextLayoutTest, LineSpacingAndVerticalTruncation) {
    FontMetrics m = font->Metrics(20);
    // With baselines 1.5 line heights apart, the lines end 1, 2.5 and 4 line heights below the
    // top. The second line just fits in 2.5, so truncation must accept a line that ends on the
    // edge.
    settings.size = {500, m.lineHeight * 2.5f};
    settings.lineSpacing = 1.5f;
    TextLayoutResult spaced = TextLayout::Layout("a\nb\nc", settings);
    ASSERT_EQ(spaced.lineCount(), 2);  // the third line ends below the rectangle
    EXPECT_TRUE(spaced.truncated);
    EXPECT_NEAR(spaced.lines[0].baseline - spaced.lines[1].baseline, m.lineHeight * 1.5f, 1.01);

    settings.verticalOverflow = VerticalWrapMode::Overflow;
    TextLayoutResult all = TextLayout::Layout("a\nb\nc", settings);
    EXPECT_EQ(all.lineCount(), 3);
    EXPECT_FALSE(all.truncated);
    EXPECT_LT(all.quads.back().rect.y, 0);  // drawn below the rectangle

    settings.verticalOverflow = VerticalWrapMode::Truncate;
    // A line that fits only in part is dropped whole.
    settings.size.y = m.lineHeight * 0.5f;  // not even one line fits
    TextLayoutResult none = TextLayout::Layout("a", settings);
    EXPECT_EQ(none.lineCount(), 0);
    EXPECT_TRUE(none.quads.empty());
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestFittingSize) {
    const std::string text = "Park the truck in the bay before time runs out";
    settings.bestFit = true;
    settings.minSize = 6;
    settings.maxSize = 80;
    for (Vector2 size : {Vector2{200, 60}, Vector2{120, 200}, Vector2{400, 30}}) {
        settings.size = size;
        TextLayoutResult r = TextLayout::Layout(text, settings);
        // The pick must lie strictly between the limits; at maxSize, the check of one size larger
        // would leave the allowed range.
        ASSERT_GT(r.fontSize, settings.minSize);
        ASSERT_LT(r.fontSize, settings.maxSize);
        EXPECT_FALSE(r.truncated);
        // The pick fits without truncation; one size larger does not.
        TextSettings fixed = settings;
        // With best fit off, the height is measured at exactly the size given, which makes it an
        // independent check of the pick.
        fixed.bestFit = false;
        fixed.fontSize = r.fontSize;
        EXPECT_LE(TextLayout::PreferredHeight(text, fixed), size.y + 0.01f);
        fixed.fontSize = r.fontSize + 1;
        EXPECT_GT(TextLayout::PreferredHeight(text, fixed), size.y);
    }
    settings.size = {10, 5};  // nothing fits: the smallest size, truncated
    TextLayoutResult tiny = TextLayout::Layout(text, settings);
    EXPECT_EQ(tiny.fontSize, 6);
    settings.size = {2000, 2000};  // everything fits: the largest size
    EXPECT_EQ(TextLayout::Layout(text, settings).fontSize, 80);
}

TEST_F(TextLayoutTest, PreferredSizesGrowWithTheText) {
    // The height of 10 is less than one line. PreferredHeight wraps at the width but ignores this
    // height, so h1 is still a full line.
    settings.size = {150, 10};
    float w3 = TextLayout::PreferredWidth("abc", settings), w6 = TextLayout::PreferredWidth("abcdef", settings);
    EXPECT_GT(w3, 0);
    EXPECT_GT(w6, w3);
    // The longest line counts, unwrapped, without trailing blanks.
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth("ab\nabcdef  \nabc", settings), w6);

    float h1 = TextLayout::PreferredHeight("word", settings);
    float h2 = TextLayout::PreferredHeight("word word word word word word", settings);
    float h3 = TextLayout::PreferredHeight("word word word word word word word word word word word word", settings);
    EXPECT_NEAR(h1, font->Metrics(20).lineHeight, 1e-3);
    EXPECT_GT(h2, h1);
    EXPECT_GT(h3, h2);
    // Empty text has no lines at all, not one empty line.
    EXPECT_EQ(TextLayout::PreferredHeight("", settings), 0);

    // A rectangle sized from the preferred sizes shows the whole text on the same lines (content size fitter).
    const std::string text = "Daily bonus\nCollect 500 coins";
    TextLayoutResult loose = TextLayout::Layout(text, settings);
    // The width has to be set first, because PreferredHeight wraps at size.x. The preferred width
    // is right even though the height of 10 truncated this layout.
    settings.size = {loose.preferredWidth, 0};
    settings.size.y = TextLayout::PreferredHeight(text, settings);
    TextLayoutResult fitted = TextLayout::Layout(text, settings);
    EXPECT_FALSE(fitted.truncated);
    // The longest line must fit a rectangle of exactly its own width; a small rounding error in
    // the comparison would wrap it and give three lines.
    EXPECT_EQ(fitted.lineCount(), 2);
}

TEST_F(TextLayoutTest, LayoutReportsThePreferredSizesWhetherOrNotItWraps) {
    // The height of 10 truncates these layouts, yet the sizes they report must cover the whole
    // text, with the width measured unwrapped and the height wrapped at 150.
    settings.size = {150, 10};
    for (const char* text : {"", "word", "Daily bonus\nCollect", "trailing break\n",
                             "word word word word word word", "short\nword word word word word word"}) {
        TextLayoutResult r = TextLayout::Layout(text, settings);
        EXPECT_FLOAT_EQ(r.preferredWidth, TextLayout::PreferredWidth(text, settings)) << text;
        EXPECT_FLOAT_EQ(r.preferredHeight, TextLayout::PreferredHeight(text, settings)) << text;
    }
}

TEST_F(TextLayoutTest, InvalidUtf8AndMarkupShowLiterally) {
    // The literals are split after \xFF because 'b' is a hex digit and would be read as part of
    // the escape. The cut sequence E5 8D gives one replacement character for each of its two
    // bytes.
    EXPECT_EQ(TextLayout::DecodeUtf8("a\xFF" "b\xE5\x8D"), (std::u32string{'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD}));
    // Five bytes, none of them part of a valid sequence, give five replacement characters.
    EXPECT_EQ(TextLayout::DecodeUtf8("\xC0\xAF\xED\xA0\x80"), std::u32string(5, 0xFFFD));  // overlong, surrogate
    // The payload bits of F0 9F 9A 97 are 0, 1F, 1A and 17, which join as 0x1F000 + 0x680 + 0x17 =
    // 0x1F697.
    EXPECT_EQ(TextLayout::DecodeUtf8("卡车\xF0\x9F\x9A\x97"), (std::u32string{0x5361, 0x8F66, 0x1F697}));

    TextLayoutResult r = TextLayout::Layout("a\xFF" "b\xE5\x8D", settings);
    ASSERT_EQ(r.quads.size(), 5u);
    EXPECT_EQ(r.quads[1].codePoint, 0xFFFDu);

    TextLayoutResult markup = TextLayout::Layout("<b>x</b>", settings);
    // Three characters for the opening tag, one for x and four for the closing tag: each gets its
    // own quad.
    EXPECT_EQ(markup.quads.size(), 8u);
    EXPECT_EQ(markup.quads.front().codePoint, U'<');
}

TEST_F(TextLayoutTest, DegenerateSettingsLayOutSafely) {
    settings.fontSize = 0;
    EXPECT_TRUE(TextLayout::Layout("abc", settings).quads.empty());
    settings.fontSize = 20;
    settings.size = {0, 0};
    // Needed because a rectangle of zero height would truncate all the lines.
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    TextLayoutResult zero = TextLayout::Layout("ab cd", settings);
    // Five code points give four lines, as the blank stays at the end of the line with 'b' and
    // starts none of its own.
    EXPECT_EQ(zero.lineCount(), 4);  // one code point per line
    EXPECT_TRUE(TextLayout::Layout("", settings).lines.empty());
    // A negative spacing puts the second line above the first; with vertical overflow still on,
    // both are kept.
    settings.lineSpacing = -1;
    EXPECT_EQ(TextLayout::Layout("a\nb", settings).lineCount(), 2);
}

TEST_F(TextLayoutTest, AtlasPacksGlyphsOnDemandAndGrows) {
    // Starts 64 pixels wide and may grow to 256.
    GlyphAtlas atlas(AtlasFormat::Alpha8, 64, 256);
    std::uint64_t v0 = atlas.version();
    TextLayoutResult r = TextLayout::Layout("Hello", settings, &atlas);
    ASSERT_EQ(r.quads.size(), 5u);
    EXPECT_GT(atlas.version(), v0);
    EXPECT_EQ(atlas.glyphCount(), 4u);  // H e l o
    // Both l quads point to the same atlas entry, so a repeated letter is packed once.
    EXPECT_EQ(r.quads[2].atlasGlyph, r.quads[3].atlasGlyph);
    for (const GlyphQuad& q : r.quads) {
        EXPECT_GE(q.uv.x, 0);
        EXPECT_LE(q.uv.x + q.uv.width, 1);
        // UVs are fractions of the atlas, and multiplying back must give the size of the quad: one
        // atlas pixel for each screen pixel.
        EXPECT_NEAR(q.uv.width * atlas.width(), q.rect.width, 1e-3);
        EXPECT_NEAR(q.uv.height * atlas.height(), q.rect.height, 1e-3);
    }
    std::uint64_t v1 = atlas.version();
    TextLayout::Layout("Hello", settings, &atlas);
    EXPECT_EQ(atlas.version(), v1);  // nothing new to pack

    // The glyph's coverage is in the atlas where its UV says.
    const AtlasGlyph* h = r.quads[0].atlasGlyph;
    // h and this bitmap are used again after the atlas has grown, so entries must stay at the same
    // address while glyphs are added.
    GlyphBitmap bmp = font->Render('H', 20);
    int x = bmp.box.width() / 2, y = bmp.box.height() / 2;
    // The two indices differ in stride: atlas rows are as wide as the whole atlas, bitmap rows as
    // wide as the glyph box.
    EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>((h->origin.y + y) * atlas.width() + h->origin.x + x)],
              bmp.pixels[static_cast<std::size_t>(y * bmp.box.width() + x)]);

    // Many large glyphs: the atlas grows, old glyphs keep their pixels, UVs are refreshed on request.
    settings.fontSize = 40;
    // Large enough that no line is truncated and all 26 letters reach the atlas.
    settings.size = {2000, 2000};
    TextLayout::Layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ", settings, &atlas);
    EXPECT_GT(atlas.width() * atlas.height(), 64 * 64);
    EXPECT_NE(r.atlasSize, atlas.size());
    // The atlas width is read afresh here, as growth may change the row stride and the old pixels
    // must be laid out again to match.
    EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>((h->origin.y + y) * atlas.width() + h->origin.x + x)],
              bmp.pixels[static_cast<std::size_t>(y * bmp.box.width() + x)]);
    // The UVs still divide by the old atlas size. A glyph 16 pixels wide covers 0.25 of an atlas
    // 64 wide but 0.125 of one 128 wide, so they must be recomputed before drawing.
    r.RefreshUv(atlas);
    EXPECT_EQ(r.atlasSize, atlas.size());
    EXPECT_NEAR(r.quads[0].uv.width * atlas.width(), r.quads[0].rect.width, 1e-3);

    // At its maximum and full, a glyph is skipped with one error line, never a crash.
    LogCapture log;
    // Capitals at this size are about 88 pixels high, so three rows would need 264 of the 256
    // available, and the 18 letters cannot all fit.
    settings.fontSize = 120;
    TextLayoutResult big = TextLayout::Layout("WMQBDGHKNOPRSUVXYZ", settings, &atlas);
    EXPECT_EQ(atlas.width(), 256);
    EXPECT_EQ(atlas.height(), 256);
    EXPECT_LT(big.quads.size(), 18u);
    // However many glyphs are skipped, the message appears once.
    EXPECT_EQ(log.Count("GlyphAtlas: full"), 1);

    // Clearing also gives up the grown size and returns to the starting width of 64.
    atlas.Clear();
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_EQ(atlas.width(), 64);
}

TEST_F(TextLayoutTest, RgbaAtlasCarriesCoverageInAlpha) {
    // The starting size equals the maximum, so the width cannot change and the index below can use
    // 64 directly.
    GlyphAtlas atlas(AtlasFormat::Rgba32, 64, 64);
    EXPECT_EQ(atlas.bytesPerPixel(), 4);
    EXPECT_EQ(atlas.pixels().size(), 64u * 64u * 4u);
    const AtlasGlyph* g = atlas.Get(*font, 20, 'O');
    ASSERT_TRUE(g);
    GlyphBitmap bmp = font->Render('O', 20);
    std::size_t maxAlpha = 0;
    for (int y = 0; y < g->box.height(); ++y)
        for (int x = 0; x < g->box.width(); ++x) {
            // Four bytes per pixel: the colour bytes come first and alpha is at offset 3, so the
            // coverage sits there while red stays at 255.
            std::size_t at = (static_cast<std::size_t>(g->origin.y + y) * 64 + g->origin.x + x) * 4;
            EXPECT_EQ(atlas.pixels()[at + 3], bmp.pixels[static_cast<std::size_t>(y * g->box.width() + x)]);
            EXPECT_EQ(atlas.pixels()[at], 255);
            maxAlpha = std::max<std::size_t>(maxAlpha, atlas.pixels()[at + 3]);
        }
    // Two blank images would also match each other; this proves that the letter has at least one
    // fully covered pixel.
    EXPECT_EQ(maxAlpha, 255u);
    // A blank gets a real entry with an empty box, not a null pointer.
    EXPECT_TRUE(atlas.Get(*font, 20, ' ')->box.empty());
}

}  // namespace
}  // namespace engine
