/*
 * Computes photo sizes and builds new textures from pixel arrays. The texture operations follow
 * one path: make a target with CreateTexture, fill a Color32 array, then hand it over with
 * SetPixels32 and Apply. CombineTexture joins the helpers: GetIndex places a logo pixel and
 * CaculateCombineColor mixes it in. There is no shared state, and source textures are only read.
 */
#include "services/texture_utility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/render_host.h"

ENGINE_COMPONENT(TextureUtility, engine::Component)

void TextureUtility::Describe(engine::TypeBuilder<TextureUtility>&) {}

using engine::gfx::Color32;
using engine::gfx::Texture2D;

engine::Vector2 TextureUtility::FitScreenshotSize(engine::Vector2 initSize, int screenWidth, int screenHeight) {
    float w = static_cast<float>(screenWidth);
    float h = static_cast<float>(screenHeight);
    const float m = std::max(w, h);
    const float t = std::max(initSize.x, initSize.y);
    // A screen that already fits is not enlarged; it goes straight to the cut to multiples of 8.
    if (m > t) {
        // The factor moves in steps of 0.05 and never grows past t / m.
        const float steps = (t / m) / 0.05f;  // single precision: 2400 x 1080 gives exactly 16 steps
        const float r = static_cast<float>(static_cast<int>(steps)) * 0.05f;
        w *= r;
        h *= r;
    }
    // Truncation rounds down to a multiple of 8, and a side under 8 becomes 0. For 2340 x 1080 and
    // a long side of 1600, 13.67 steps become 13, the factor is 0.65, and 1521 x 702 is cut to
    // 1520 x 696.
    w = static_cast<float>(static_cast<int>(w * 0.125f) * 8);
    h = static_cast<float>(static_cast<int>(h * 0.125f) * 8);
    return {w, h};
}

engine::Vector2 TextureUtility::GetFitScreenshotSize(engine::Vector2 initSize) {
    const int sw = engine::RenderHost::ScreenWidth();
    const int sh = engine::RenderHost::ScreenHeight();
    const engine::Vector2 size = FitScreenshotSize(initSize, sw, sh);
    engine::Log("Screen Size (" + std::to_string(sw) + ", " + std::to_string(sh) + "), Target Size (" +
                std::to_string(static_cast<int>(size.x)) + ", " + std::to_string(static_cast<int>(size.y)) + ")");
    return size;
}

TextureUtility::Texture TextureUtility::CreateTexture(int width, int height, int, bool) {
    return std::make_shared<Texture2D>(width, height);
}

TextureUtility::Texture TextureUtility::ScaleTexture(const Texture& source, int width, int height) {
    if (!source) return nullptr;
    auto out = CreateTexture(width, height);
    const int w = out->width(), h = out->height();
    std::vector<Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Dividing by the full size samples from 0 up to just below 1: a width of 4 reads u = 0, 0.25,
    // 0.5 and 0.75.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(LengthIndex(w, h, x, y))] = Color32::From(source->GetPixelBilinear(
                static_cast<float>(x) / static_cast<float>(w), static_cast<float>(y) / static_cast<float>(h)));
    out->SetPixels32(pixels);
    out->Apply();
    return out;
}

TextureUtility::Texture TextureUtility::ScaleTexture(const Texture& source, engine::Vector2 size) {
    return ScaleTexture(source, static_cast<int>(size.x), static_cast<int>(size.y));
}

// The anchor value is split into column a % 3 and row a / 3. With a 100 x 80 picture and a 20 x 10
// logo, value 8 gives (80 + x, y) and value 0 gives (x, 70 + y), since row 0 is the bottom. A logo
// larger than the picture makes the offsets negative, so the caller has to check the result.
std::pair<int, int> TextureUtility::GetIndex(engine::TextAnchor anchor, const Texture2D& logo, const Texture2D& picture,
                                             int x, int y) {
    const int a = static_cast<int>(anchor);
    const int dw = picture.width() - logo.width();
    const int dh = picture.height() - logo.height();
    int px = 0, py = 0;
    switch (a % 3) {
        case 0: px = x; break;
        case 1: px = x + dw / 2; break;
        default: px = dw + x; break;
    }
    switch (a / 3) {
        case 0: py = dh + y; break;      // upper
        case 1: py = y + dh / 2; break;  // middle
        default: py = y; break;          // lower
    }
    return {px, py};
}

// The base alpha is kept, so a stamp does not change the picture's transparency. Alpha 0.5 at
// strength 0.5 gives k = 0.25: red 1 over red 0.2 becomes 0.25 + 0.15 = 0.4.
engine::Color TextureUtility::CaculateCombineColor(engine::Color base, engine::Color addition, float strength) {
    const float k = addition.a * strength;
    return {addition.r * k + base.r * (1 - k), addition.g * k + base.g * (1 - k), addition.b * k + base.b * (1 - k),
            base.a};
}

float TextureUtility::CaculateCombineRGB(float c1, float, float c2, float a2) { return c2 * a2 + (1 - a2) * c1; }

TextureUtility::Texture TextureUtility::CombineTexture(const Texture& source, const Texture& logo,
                                                       engine::TextAnchor anchor, float logoAlpha) {
    // Hands back the same shared texture, not a copy, so a later write to the result would also
    // change the source.
    if (!logo) return source;
    if (!source) return nullptr;
    auto out = CreateTexture(source->width(), source->height());
    // A copy of the pixels: the blend writes into it and the source texture stays as it was.
    std::vector<Color32> s = source->GetPixels32();
    const std::vector<Color32>& l = logo->GetPixels32();
    const int sw = source->width(), sh = source->height(), lw = logo->width(), lh = logo->height();
    for (int x = 0; x < lw; ++x)
        for (int y = 0; y < lh; ++y) {
            const auto [px, py] = GetIndex(anchor, *logo, *source, x, y);
            // A logo larger than the picture: what falls outside is skipped rather than written past the array.
            if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
            Color32& dst = s[static_cast<std::size_t>(LengthIndex(sw, sh, px, py))];
            const engine::Color mixed = CaculateCombineColor(
                dst.ToColor(), l[static_cast<std::size_t>(LengthIndex(lw, lh, x, y))].ToColor(), logoAlpha);
            dst = Color32::From(mixed);
        }
    out->SetPixels32(s);
    out->Apply();
    return out;
}

TextureUtility::Texture TextureUtility::CreateColorTexture(engine::Color colour, int width, int height) {
    auto out = CreateTexture(width, height);
    engine::Color c = colour;
    // The colour's own alpha is dropped: (1, 0, 0, 0.2) fills the texture with opaque red.
    c.a = 1;
    std::vector<Color32> pixels(static_cast<std::size_t>(out->width()) * static_cast<std::size_t>(out->height()),
                                Color32::From(c));
    out->SetPixels32(pixels);
    out->Apply();
    return out;
}

TextureUtility::Texture TextureUtility::CreateColorTexture(engine::Color colour, engine::Vector2 size) {
    return CreateColorTexture(colour, static_cast<int>(size.x), static_cast<int>(size.y));
}

TextureUtility::Texture TextureUtility::InstanceTexture(const Texture& source) {
    if (!source) return nullptr;
    auto out = CreateTexture(source->width(), source->height());
    out->SetPixels32(source->GetPixels32());
    out->Apply();
    return out;
}
