// Font bytes: loaded or refused; metrics, advances, kerning and glyphs of a loaded font are safe and bounded,
// and the atlas packs them or refuses them without rendering what cannot fit.
#include <cstdint>
#include <vector>

#include "engine/font/font.h"
#include "engine/font/glyph_atlas.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    std::string error;
    auto font = engine::Font::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), "fuzz.ttf", &error);
    if (!font) {
        fuzz::Require(error.find("'fuzz.ttf'") != std::string::npos, "a refused font is named");
        return 0;
    }
    engine::GlyphAtlas atlas(engine::AtlasFormat::Alpha8, 64, 512);
    (void)font->Metrics(24);
    for (char32_t c : U"Ag\u00e9\u5361?\uFFFD") {
        for (float px : {1.0f, 24.0f, 300.0f}) {
            (void)font->Advance(c, px);
            (void)font->Kerning('A', c, px);
            engine::GlyphBitmap g = font->Render(c, px);
            fuzz::Require(g.pixels.size() == static_cast<std::size_t>(g.box.empty() ? 0 : g.box.width() * g.box.height()),
                          "bitmap matches its box");
            fuzz::Require(g.box.width() <= 4 * static_cast<int>(px) + 6, "glyph box bounded");
        }
        atlas.Get(*font, 24, c);
    }
    return 0;
}
