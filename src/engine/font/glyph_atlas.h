#pragma once
// An alpha atlas that packs glyph bitmaps per (font, pixel size, code point) on demand. It starts small and
// doubles (to a maximum) when full; glyphs keep their pixel place when it grows, but their UVs change, so
// users recompute UVs when size() changes. version() rises on every change of pixels or size, so a
// renderer re-uploads the texture when it differs from the version it last uploaded.
//
// Pixel layout: rows top to bottom, row 0 first (uploaded first, texture v = 0); v grows downward.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "engine/font/font.h"

namespace engine {

enum class AtlasFormat {
    Alpha8,  // one coverage byte per pixel
    Rgba32,  // white RGB with coverage in alpha, four bytes per pixel
};

// A glyph packed in the atlas.
struct AtlasGlyph {
    GlyphBox box;        // placement relative to the pen at the baseline (pixels, y up)
    Vector2Int origin;   // top-left pixel of the bitmap in the atlas (x right, y down); unused when box is empty
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(AtlasFormat format = AtlasFormat::Alpha8, int initialSize = 256, int maxSize = 4096);

    // The glyph, rendered and packed on first use; null (logged once per second) when the atlas is at its
    // maximum size and full. Empty glyphs (space) take no atlas space.
    const AtlasGlyph* Get(const Font& font, int pixelSize, char32_t codePoint);
    // The glyph's rectangle in normalised texture coordinates at the atlas's current size:
    // x, y = u, v of its top-left pixel corner; width, height in u and v (v downward).
    Rect Uv(const AtlasGlyph& glyph) const;

    AtlasFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == AtlasFormat::Alpha8 ? 1 : 4; }
    Vector2Int size() const { return {width_, height_}; }
    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * bytesPerPixel bytes, rows top first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rises whenever pixels or size change.
    std::uint64_t version() const { return version_; }
    // Number of glyphs known (empty ones included).
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Forgets every glyph and shrinks back to the initial size (version rises).
    void Clear();

private:
    struct Key {
        std::uint64_t font;
        int size;
        char32_t codePoint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = k.font * 0x9E3779B97F4A7C15ull;
            h ^= (std::uint64_t(std::uint32_t(k.size)) << 32 | k.codePoint) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    struct Shelf {
        int y, height, x;
    };
    bool Place(int w, int h, Vector2Int& at);
    bool Grow();

    AtlasFormat format_;
    int initialSize_, maxSize_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
