#pragma once
// An RGBA8 texture with a CPU pixel copy. Pixel arrays are row-major bottom-up (index 0 = lower-left), so uv (0, 0)
// is the lower-left corner. Pixel edits reach the GPU after Apply().
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const;
};

class Texture2D : public Texture {
public:
    // A width x height texture (each 1..kMaxImageSide; out-of-range sizes are clamped with an error line), filled
    // with opaque white.
    Texture2D(int width, int height);
    ~Texture2D() override;

    // Decoded from a PNG/JPG file or from bytes; nullptr and an error line naming the source on failure.
    static std::unique_ptr<Texture2D> FromFile(const std::string& path);
    static std::unique_ptr<Texture2D> FromMemory(std::span<const std::uint8_t> bytes, const std::string& source);
    // From RGBA8 bytes, rows top-down (as ReadPixels and image files give them); nullptr on a size mismatch.
    static std::unique_ptr<Texture2D> FromRgbaTopDown(int width, int height, std::span<const std::uint8_t> rgba);

    // Replaces size and pixels with a decoded image (PNG/JPG bytes); false and an error line on failure (unchanged).
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // Reallocates to a new size (pixels become white); false for sizes out of range.
    bool Resize(int width, int height);

    // All pixels, bottom-up rows.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    std::vector<Color> GetPixels() const;
    // Replaces all pixels (bottom-up rows); false and an error line when the count is not width * height.
    bool SetPixels32(std::span<const Color32> pixels);
    bool SetPixels(std::span<const Color> pixels);
    // Replaces all pixels from RGBA8 bytes in our bottom-up row order (a video frame); false and an error line when
    // the byte count is not width * height * 4.
    bool SetPixelsRgba(std::span<const std::uint8_t> rgbaBottomUp);
    // One pixel; coordinates outside the texture read clamped / are ignored when writing.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    // Bilinear sample at normalised (u, v), clamped to the edges.
    Color GetPixelBilinear(float u, float v) const;
    // RGBA8 bytes with rows top-down, for image encoders.
    std::vector<std::uint8_t> ToRgbaTopDown() const;

    // Sends the CPU pixels to the GPU (at the next use when no context is current).
    void Apply();

    unsigned int GlTexture() override;

private:
    void ReleaseGl();

    std::vector<Color32> pixels_;
    unsigned int tex_ = 0;
    std::uint64_t contextId_ = 0;
    bool pixelsDirty_ = true;
    bool sizeDirty_ = true;
};

}  // namespace engine::gfx
