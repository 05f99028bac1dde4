/*
 * Packs glyph bitmaps into one growing image, on shelves: rows of glyphs of similar height, filled
 * from left to right. Get() answers from the map of known glyphs or renders the glyph, finds it a
 * spot with Place(), calls Grow() until one exists or the maximum is reached, and copies the
 * coverage in. Pixel places survive growth, but Uv() divides by the current size, so its results
 * do not. Clear() also invalidates the pointers that Get() returned.
 */
#include "engine/font/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"

namespace engine {

namespace {
constexpr int kPadding = 1;  // empty pixels between glyphs so filtering never bleeds into a neighbour
}

GlyphAtlas::GlyphAtlas(AtlasFormat format, int initialSize, int maxSize)
    : format_(format), initialSize_(std::clamp(initialSize, 16, 16384)),
      maxSize_(std::max(std::clamp(maxSize, 16, 16384), std::clamp(initialSize, 16, 16384))) {
    Clear();
    version_ = 1;
}

void GlyphAtlas::Clear() {
    width_ = height_ = initialSize_;
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
    // The colour is white from the start, so Get() writes the alpha byte alone.
    if (format_ == AtlasFormat::Rgba32)
        for (std::size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
    shelves_.clear();
    glyphs_.clear();
    ++version_;
}

bool GlyphAtlas::Place(int w, int h, Vector2Int& at) {
    int pw = w + kPadding, ph = h + kPadding;
    // The lowest shelf that is tall enough and not much taller, with room left on it.
    Shelf* best = nullptr;
    // A shelf 20 px high takes heights of 14 to 20 px, padding included; 13 px would waste too
    // much of it and goes elsewhere.
    for (Shelf& s : shelves_)
        if (ph <= s.height && ph * 10 >= s.height * 7 && s.x + pw <= width_ && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (top + ph > height_ || pw > width_) return false;
        shelves_.push_back({top, ph, 0});
        best = &shelves_.back();
    }
    at = {best->x, best->y};
    best->x += pw;
    return true;
}

bool GlyphAtlas::Grow() {
    if (width_ >= maxSize_ && height_ >= maxSize_) return false;
    int newW = width_, newH = height_;
    // Doubles the shorter side, width first: 256x256 becomes 512x256, then 512x512. A side at the
    // maximum leaves the growth to the other.
    if ((width_ <= height_ && width_ < maxSize_) || height_ >= maxSize_)
        newW = std::min(width_ * 2, maxSize_);
    else
        newH = std::min(height_ * 2, maxSize_);
    int bpp = bytesPerPixel();
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(newW) * newH * bpp, 0);
    if (format_ == AtlasFormat::Rgba32)
        for (std::size_t i = 0; i < grown.size(); i += 4) grown[i] = grown[i + 1] = grown[i + 2] = 255;
    // Rows are copied one by one because a wider image moves the start of each row.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&grown[static_cast<std::size_t>(y) * newW * bpp], &pixels_[static_cast<std::size_t>(y) * width_ * bpp],
                    static_cast<std::size_t>(width_) * bpp);
    pixels_ = std::move(grown);
    width_ = newW;
    height_ = newH;
    ++version_;
    return true;
}

const AtlasGlyph* GlyphAtlas::Get(const Font& font, int pixelSize, char32_t codePoint) {
    Key key{font.id(), pixelSize, codePoint};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    // A glyph that could never fit is refused from its box, before its bitmap is made.
    const GlyphBox box = font.Box(codePoint, static_cast<float>(pixelSize));
    if (!box.empty() && (box.width() + kPadding > maxSize_ || box.height() + kPadding > maxSize_)) {
        LogErrorLimited("GlyphAtlas.Get", "GlyphAtlas: a glyph of '" + font.name() + "' at size " +
                                              std::to_string(pixelSize) + " is larger than the atlas; not drawn");
        return nullptr;
    }
    GlyphBitmap bmp = font.Render(codePoint, static_cast<float>(pixelSize));
    AtlasGlyph glyph;
    glyph.box = bmp.box;
    if (!bmp.box.empty()) {
        int w = bmp.box.width(), h = bmp.box.height();
        Vector2Int at;
        // Ends because each Grow() enlarges a side until both are at the maximum. Failure stores
        // no glyph, so a later call tries again.
        while (!Place(w, h, at))
            if (!Grow()) {
                LogErrorLimited("GlyphAtlas.Get", "GlyphAtlas: full at " + std::to_string(width_) + "x" +
                                                      std::to_string(height_) + "; a glyph of '" + font.name() +
                                                      "' at size " + std::to_string(pixelSize) + " is not drawn");
                return nullptr;
            }
        glyph.origin = at;
        int bpp = bytesPerPixel();
        for (int row = 0; row < h; ++row) {
            const std::uint8_t* src = &bmp.pixels[static_cast<std::size_t>(row) * w];
            // Worked out after the loop above, since Grow() replaces both pixels_ and width_.
            std::uint8_t* dst = &pixels_[(static_cast<std::size_t>(at.y + row) * width_ + at.x) * bpp];
            if (bpp == 1) {
                std::memcpy(dst, src, static_cast<std::size_t>(w));
            } else {
                for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
            }
        }
        ++version_;
    }
    // The map keeps its elements in place when it rehashes, so later additions leave this pointer
    // valid.
    return &glyphs_.emplace(key, glyph).first->second;
}

Rect GlyphAtlas::Uv(const AtlasGlyph& glyph) const {
    if (glyph.box.empty()) return {};
    // Origin x 64 is u 0.25 at width 256 and 0.125 once the width is 512.
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    return {glyph.origin.x / w, glyph.origin.y / h, glyph.box.width() / w, glyph.box.height() / h};
}

}  // namespace engine
