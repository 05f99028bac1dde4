#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/data/temp_dir.h"
#include "engine/font/font.h"
#include "engine/font/glyph_atlas.h"

namespace engine {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input";

// Small fonts of our own with the shapes that once broke the rasteriser: each loads and draws its glyphs safely.
TEST(FontBadInput, UnusualOutlinesAndMapsLoadAndDrawSafely) {
    struct Case {
        const char* file;
        bool inkedA;  // 'A' has a visible bitmap
    } cases[] = {
        {"font_one_off_curve.ttf", true},   // a contour of one off-curve point
        {"font_point_match.ttf", true},     // a composite 'B' placed by point matching
        {"font_cmap10.ttf", true},          // only a format 10 character map
        {"font_huge_glyph.ttf", false},     // 'A' spans 2000 em: drawn as nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        std::string error;
        auto font = Font::Load(kFixtures / c.file, &error);
        ASSERT_TRUE(font) << error;
        EXPECT_TRUE(font->HasGlyph('A'));
        GlyphBitmap a = font->Render('A', 24);
        EXPECT_EQ(!a.box.empty(), c.inkedA);
        EXPECT_EQ(a.pixels.size(), a.box.empty() ? 0u : static_cast<std::size_t>(a.box.width() * a.box.height()));
        GlyphBitmap b = font->Render('B', 24);
        EXPECT_LE(b.box.width(), 4 * 24 + 4);
        GlyphAtlas atlas(AtlasFormat::Alpha8, 64, 256);
        for (char32_t ch : U"AB ?") atlas.Get(*font, 24, ch);
        EXPECT_LE(atlas.width(), 256);
    }
}

TEST(FontBadInput, AGlyphLargerThanTheAtlasIsRefusedBeforeItIsDrawn) {
    auto font = Font::Load(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets/fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    LogCapture log;
    GlyphAtlas atlas(AtlasFormat::Alpha8, 16, 64);
    EXPECT_EQ(atlas.Get(*font, 200, 'W'), nullptr);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "is larger than the atlas"));
    EXPECT_EQ(atlas.width(), 16);  // it never grew for it
}

}  // namespace
}  // namespace engine
