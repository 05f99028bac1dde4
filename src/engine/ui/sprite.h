#pragma once
// A region of a texture drawn by Image: the rect in texture pixels (origin bottom-left), a pivot, a border for
// sliced drawing (left, bottom, right, top in pixels) and pixels per unit (100 = one texture pixel per canvas
// unit). Resources::Load<Sprite>("Icon/coin") loads assets/resources/Icon/coin.png as a whole-texture sprite,
// so {"$asset": "Icon/coin"} on a sprite field works in templates.
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/gfx/texture2d.h"

namespace engine::ui {

class Sprite {
public:
    // A sprite over a texture region; the rect is clamped to the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<gfx::Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          Vector4 border = {0, 0, 0, 0});
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<gfx::Texture2D> texture);

    std::string name;
    const std::shared_ptr<gfx::Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rect in normalised texture coordinates (bottom-up, as Texture2D).
    Rect uvRect() const;
    // Rect size in canvas units at reference pixels-per-unit 100.
    Vector2 NativeSize() const;

private:
    std::shared_ptr<gfx::Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    Vector4 border_{0, 0, 0, 0};
    float pixelsPerUnit_ = 100;
};

}  // namespace engine::ui
