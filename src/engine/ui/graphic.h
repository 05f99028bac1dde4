#pragma once
// Base of everything drawn on a canvas: a colour, whether it takes pointer raycasts, and the geometry it emits
// in its rect's local space. Widgets tint a graphic through CrossFadeColor / CrossFadeAlpha without touching
// its colour. Needs a RectTransform on its object.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/gfx/texture.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_draw_list.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// What a graphic draws, in its rect's local coordinates (BuildDrawList maps it to the screen).
struct UiGeometry {
    bool quad = true;            // a single quad over quadRect with uv
    Rect quadRect;
    Rect uv{0, 0, 1, 1};
    std::vector<UiVertex> vertices;  // when quad is false (local positions)
    std::vector<std::uint32_t> indices;
    std::shared_ptr<gfx::Texture> texture;
    bool alphaMaskText = false;
    // Appends a mesh quad (switches to mesh form).
    void AddQuad(Rect pos, Rect uvs);
    // Appends a triangle (switches to mesh form).
    void AddTriangle(UiVertex a, UiVertex b, UiVertex c);
};

class Graphic : public Component, public ILayoutElement {
    ENGINE_TYPE(Graphic)
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The canvas this graphic draws on (nearest enabled canvas above), or null.
    Canvas* canvas() const;
    // Fills the geometry; false when there is nothing to draw. The base draws an untextured quad over the rect.
    virtual bool Populate(UiGeometry& out);
    // Extra hit test for a screen point already inside the rect (default: true).
    virtual bool IsRaycastLocationValid(Vector2 /*screen*/) const { return true; }
    // Sizes the rect to the graphic's natural size (images: the sprite's pixels); base does nothing.
    virtual void SetNativeSize() {}

    // Widget tint multiplied with color (transitions), and a separate alpha multiplier (toggles).
    void CrossFadeColor(Color tint) { tint_ = tint; }
    void CrossFadeAlpha(float alpha) { tintAlpha_ = alpha; }
    Color tint() const { return tint_; }
    float tintAlpha() const { return tintAlpha_; }
    // color * tint, with the tint alpha applied.
    Color DrawColor() const;

    float GetMinSize(int) const override { return -1; }
    float GetPreferredSize(int) const override { return -1; }
    float GetFlexibleSize(int) const override { return -1; }

private:
    Color tint_ = Color::White();
    float tintAlpha_ = 1;
};

}  // namespace engine::ui
