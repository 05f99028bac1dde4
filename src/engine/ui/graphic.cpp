/*
 * Supplies what drawn widgets share: mesh building for UiGeometry, the search for the owning
 * canvas, and the default quad that Populate emits unless a subclass overrides it.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

ENGINE_COMPONENT(Graphic, engine::Component)

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

// Corners go clockwise from the lower left (y up) as triangles 0 1 2 and 2 3 0. Indices are offset
// by the vertices already present, so a second quad uses 4 to 7.
void UiGeometry::AddQuad(Rect p, Rect t) {
    quad = false;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({{p.x, p.y}, {t.x, t.y}});
    vertices.push_back({{p.x, p.yMax()}, {t.x, t.yMax()}});
    vertices.push_back({{p.xMax(), p.yMax()}, {t.xMax(), t.yMax()}});
    vertices.push_back({{p.xMax(), p.y}, {t.xMax(), t.y}});
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
}

void UiGeometry::AddTriangle(UiVertex a, UiVertex b, UiVertex c) {
    quad = false;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (std::uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Starts at the graphic's own object; a disabled canvas is passed over and the search goes on
// upwards.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (auto* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Graphic::Populate(UiGeometry& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    out.quad = true;
    out.quadRect = rt->rect();
    out.uv = {0, 0, 1, 1};
    return true;
}

// Alpha takes three factors: 0.8 in color, 0.5 in tint_ and 0.5 in tintAlpha_ give 0.2.
Color Graphic::DrawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * tintAlpha_};
}

}  // namespace engine::ui
