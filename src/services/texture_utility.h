#pragma once
// The picture work of the photo mode: the photo size fitted to the screen, bilinear scaling, the logo stamp and
// the small colour sums behind it. Pixel arrays are row-major with row 0 at the bottom (as Texture2D holds them).
#include <memory>
#include <utility>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/font/text_layout.h"
#include "engine/gfx/texture2d.h"

// A component shell without state; the work is in the static operations.
class TextureUtility : public engine::Component {
    ENGINE_TYPE(TextureUtility)
    using Texture = std::shared_ptr<engine::gfx::Texture2D>;

    // The photo size for the current screen: the screen scaled down in steps of 0.05 until its long side fits the
    // long side of initSize, each side then cut to a multiple of 8 (single precision; orientation kept). Logged.
    static engine::Vector2 GetFitScreenshotSize(engine::Vector2 initSize);
    // The same for a given screen size (what the one above uses), without the log line.
    static engine::Vector2 FitScreenshotSize(engine::Vector2 initSize, int screenWidth, int screenHeight);

    // A new texture of that size (every texture is RGBA8 here; the format and mipmap flags are not kept).
    static Texture CreateTexture(int width, int height, int format = 0, bool mipmap = false);
    // Pixel (x, y) of the result is the source's bilinear sample at (x / width, y / height).
    static Texture ScaleTexture(const Texture& source, int width, int height);
    static Texture ScaleTexture(const Texture& source, engine::Vector2 size);
    // The source with the logo blended in at the anchor; the source itself when there is no logo. Logo pixels
    // that fall outside the picture are skipped.
    static Texture CombineTexture(const Texture& source, const Texture& logo, engine::TextAnchor anchor,
                                  float logoAlpha);
    // Where logo pixel (x, y) falls in the picture.
    static std::pair<int, int> GetIndex(engine::TextAnchor anchor, const engine::gfx::Texture2D& logo,
                                        const engine::gfx::Texture2D& picture, int x, int y);
    static int LengthIndex(int width, int /*height*/, int x, int y) { return x + width * y; }
    // k = addition alpha x strength; colour = addition x k + base x (1 - k); alpha = base alpha.
    static engine::Color CaculateCombineColor(engine::Color base, engine::Color addition, float strength);
    static float CaculateCombineAlpha(float a1, float a2) { return a1 + a2 - a1 * a2; }
    static float CaculateCombineRGB(float c1, float a1, float c2, float a2);
    // A new opaque texture filled with the colour.
    static Texture CreateColorTexture(engine::Color colour, int width, int height);
    static Texture CreateColorTexture(engine::Color colour, engine::Vector2 size);
    // A copy of the source's pixels.
    static Texture InstanceTexture(const Texture& source);
};
