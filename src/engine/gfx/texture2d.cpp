/*
 * Holds an image as bottom-up RGBA8 pixels in CPU memory and copies it to a GL texture when one is
 * asked for. Decoded images arrive with the top row first and are flipped on the way in;
 * ToRgbaTopDown flips them back for encoders. Pixel setters change the CPU array alone, while
 * Apply, LoadImage and Resize raise dirty flags. GlTexture reads those flags, together with the id
 * of the context that owns the GL name, to choose between creating, reallocating, updating or just
 * returning the texture.
 */
#include "engine/gfx/texture2d.h"

#include <cstring>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/gl_internal.h"
#include "engine/gfx/image_io.h"

namespace engine::gfx {
namespace {

// Clamps before scaling so the cast cannot wrap, then rounds to nearest: 0.5 gives 127.5 and so
// 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool SideOk(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide; }

// Row y of the result comes from source row h - 1 - y: with h = 3, row 0 reads source row 2. The
// caller must pass w * h * 4 bytes, as nothing is checked here.
std::vector<Color32> BottomUpFromTopDown(int w, int h, std::span<const std::uint8_t> rgba) {
    std::vector<Color32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = {
                src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]};
        }
    }
    return px;
}

}  // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Dividing by 255 makes 255 exactly 1.0, and From turns the result back into the same byte.
Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Texture2D::Texture2D(int width, int height) {
    if (!SideOk(width, height)) {
        LogError("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) + " clamped to 1.." +
                 std::to_string(kMaxImageSide));
    }
    // A side of 0 or less becomes 1, so pixels_ is never empty and the clamps in GetPixel32 have a
    // valid range.
    width_ = std::clamp(width, 1, kMaxImageSide);
    height_ = std::clamp(height, 1, kMaxImageSide);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{255, 255, 255, 255});
}

Texture2D::~Texture2D() { ReleaseGl(); }

// Deletes the name in the context that created it, since a GL name means nothing in an unrelated
// one. Zeroing tex_ makes a second call harmless and tells GlTexture to generate a new name.
void Texture2D::ReleaseGl() {
    if (tex_ == 0) return;
    const unsigned int tex = tex_;
    internal::RunInContext(contextId_, [&] { glDeleteTextures(1, &tex); });
    tex_ = 0;
}

std::unique_ptr<Texture2D> Texture2D::FromFile(const std::string& path) {
    auto img = LoadImageFile(path);
    if (!img) return nullptr;
    auto tex = FromRgbaTopDown(img->width, img->height, img->rgba);
    if (tex) tex->name = path;
    return tex;
}

// The source text does not affect decoding; it labels the error line and becomes the texture's
// name.
std::unique_ptr<Texture2D> Texture2D::FromMemory(std::span<const std::uint8_t> bytes, const std::string& source) {
    std::string why;
    auto img = DecodeImage(bytes, &why);
    if (!img) {
        LogError("Texture2D: image '" + source + "': " + why);
        return nullptr;
    }
    auto tex = FromRgbaTopDown(img->width, img->height, img->rgba);
    if (tex) tex->name = source;
    return tex;
}

std::unique_ptr<Texture2D> Texture2D::FromRgbaTopDown(int width, int height, std::span<const std::uint8_t> rgba) {
    // SideOk runs first, so a negative side never reaches the unsigned product. A 2x2 image needs
    // exactly 16 bytes.
    if (!SideOk(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        LogError("Texture2D: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) + "x" +
                 std::to_string(height) + " RGBA8 image");
        return nullptr;
    }
    // The new object starts with its dirty flags set, so replacing the white fill needs no Apply
    // before the first upload.
    auto tex = std::make_unique<Texture2D>(width, height);
    tex->pixels_ = BottomUpFromTopDown(width, height, rgba);
    return tex;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    std::string why;
    // Decoding finishes before any member changes, which is what keeps the old image intact on
    // failure.
    auto img = DecodeImage(bytes, &why);
    if (!img) {
        LogError("Texture2D '" + name + "': LoadImage: " + why);
        return false;
    }
    // Must compare before the sizes are overwritten. A new size needs new GL storage, while an
    // equal size can reuse it.
    if (img->width != width_ || img->height != height_) sizeDirty_ = true;
    width_ = img->width;
    height_ = img->height;
    pixels_ = BottomUpFromTopDown(width_, height_, img->rgba);
    pixelsDirty_ = true;
    return true;
}

// The old pixels are not kept, even when the size stays the same. The flags are set here, so the
// white image is uploaded at the next GlTexture without Apply.
bool Texture2D::Resize(int width, int height) {
    if (!SideOk(width, height)) {
        LogError("Texture2D '" + name + "': resize to " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused");
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{255, 255, 255, 255});
    sizeDirty_ = pixelsDirty_ = true;
    return true;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (const auto& p : pixels_) out.push_back(p.ToColor());
    return out;
}

// Sets no dirty flag, so several edits can be gathered into one upload by a single Apply.
bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) {
        LogError("Texture2D '" + name + "': SetPixels got " + std::to_string(pixels.size()) + " pixels, needs " +
                 std::to_string(pixels_.size()));
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    return true;
}

bool Texture2D::SetPixelsRgba(std::span<const std::uint8_t> rgbaBottomUp) {
    // The raw copy below relies on a Color32 being exactly its four bytes, in r, g, b, a order.
    static_assert(sizeof(Color32) == 4);
    if (rgbaBottomUp.size() != pixels_.size() * 4) {
        LogError("Texture2D '" + name + "': SetPixelsRgba got " + std::to_string(rgbaBottomUp.size()) +
                 " bytes, needs " + std::to_string(pixels_.size() * 4));
        return false;
    }
    std::memcpy(pixels_.data(), rgbaBottomUp.data(), rgbaBottomUp.size());
    return true;
}

// Converts first and leaves the count check to SetPixels32; channels outside 0..1 are clamped by
// the conversion.
bool Texture2D::SetPixels(std::span<const Color> pixels) {
    std::vector<Color32> px;
    px.reserve(pixels.size());
    for (const auto& c : pixels) px.push_back(Color32::From(c));
    return SetPixels32(px);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

// Blends the four nearest texels. With width 4, u = 0.5 gives fx = 1.5, so texels 1 and 2 mix
// equally. At u = 0, fx is -0.5 and x0 is -1; GetPixel32 clamps that to column 0, so both reads
// agree and the edge colour comes out unblended.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres sit at (i + 0.5) / size.
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(width_) - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(height_) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Color c00 = GetPixel32(x0, y0).ToColor(), c10 = GetPixel32(x0 + 1, y0).ToColor();
    const Color c01 = GetPixel32(x0, y0 + 1).ToColor(), c11 = GetPixel32(x0 + 1, y0 + 1).ToColor();
    return Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty);
}

std::vector<std::uint8_t> Texture2D::ToRgbaTopDown() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4;
        for (int x = 0; x < width_; ++x) {
            const Color32& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                       static_cast<std::size_t>(x)];
            dst[x * 4] = p.r;
            dst[x * 4 + 1] = p.g;
            dst[x * 4 + 2] = p.b;
            dst[x * 4 + 3] = p.a;
        }
    }
    return out;
}

void Texture2D::Apply() {
    pixelsDirty_ = true;
    // Uploads at once only when the owning context is current. Under another context the upload
    // waits, because calling GlTexture there would move the texture to that context. Before the
    // first GlTexture contextId_ is 0, so the flag alone is set.
    if (CurrentContextId() != 0 && CurrentContextId() == contextId_) GlTexture();
}

unsigned int Texture2D::GlTexture() {
    const std::uint64_t ctx = CurrentContextId();
    if (ctx == 0) return 0;
    if (ctx != contextId_) {
        // Must come before contextId_ changes, since ReleaseGl uses the old id to find where to
        // delete.
        ReleaseGl();
        contextId_ = ctx;
    }
    if (tex_ == 0) {
        glGenTextures(1, &tex_);
        // A fresh name has neither storage nor sampler state, so everything has to be sent.
        sizeDirty_ = pixelsDirty_ = samplerDirty_ = true;
    }
    // This early return binds nothing, whereas the path below leaves the texture bound; callers
    // should bind the returned name themselves.
    if (!sizeDirty_ && !pixelsDirty_ && !samplerDirty_) return tex_;
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL's first row is the bottom one, the order our pixel array keeps.
    if (sizeDirty_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // Only level 0 is supplied, so the level range is cut to it; otherwise a mipmapped filter
        // would find the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else if (pixelsDirty_) {
        // Overwrites the existing storage, which is valid only because the size has not changed
        // since it was allocated.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    if (samplerDirty_) ApplySamplerState();
    sizeDirty_ = pixelsDirty_ = samplerDirty_ = false;
    return tex_;
}

}  // namespace engine::gfx
