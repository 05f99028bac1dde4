/*
 * Flattens the canvas items into draw commands, in the order CollectCanvasItems returns them. The
 * drawn texts are laid out in a pass of their own; then each drawn graphic fills a UiGeometry,
 * whose points go through the rect transform's matrix to screen space. Clip, alpha and sorting
 * order come from the item, while shape, UVs and texture come from the geometry.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace engine::ui {

std::vector<UiDrawCommand> BuildDrawList(int screenW, int screenH) {
    if (screenW != Screen::width() || screenH != Screen::height()) Screen::SetSize(screenW, screenH);
    auto items = CollectCanvasItems(true);
    // Lay out every text first so the atlas holds all glyphs before any UV is read.
    for (const CanvasItem& it : items)
        if (auto* t = dynamic_cast<Text*>(it.graphic); t && it.drawn && t->rectTransform()) t->Layout();
    std::vector<UiDrawCommand> out;
    out.reserve(items.size());
    for (const CanvasItem& it : items) {
        if (!it.drawn) continue;
        Graphic* g = it.graphic;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        UiGeometry geo;
        if (!g->Populate(geo)) continue;
        Color c = g->DrawColor();
        c.a *= it.alpha;
        // Negated so that a NaN alpha is skipped along with zero and negative ones.
        if (!(c.a > 0)) continue;
        const Matrix4x4& m = rt->localToWorldMatrix();
        auto toScreen = [&](Vector2 p) { return Vector2(m * Vector4(p.x, p.y, 0, 1)); };
        UiDrawCommand cmd;
        const Rect q = geo.quad ? geo.quadRect : rt->rect();
        cmd.corners = {toScreen({q.x, q.y}), toScreen({q.x, q.yMax()}), toScreen({q.xMax(), q.yMax()}),
                       toScreen({q.xMax(), q.y})};
        if (geo.quad) {
            cmd.uvRect = geo.uv;
        } else {
            // A command with no vertices means a plain quad to the renderer, so an empty mesh must
            // be dropped or its whole rect could be painted.
            if (geo.indices.empty()) continue;
            cmd.vertices.reserve(geo.vertices.size());
            for (const UiVertex& v : geo.vertices) cmd.vertices.push_back({toScreen(v.position), v.uv, v.tint});
            cmd.indices = std::move(geo.indices);
        }
        cmd.texture = std::move(geo.texture);
        cmd.color = c;
        cmd.clipped = it.clipped;
        cmd.clipRect = it.clip;
        cmd.alphaMaskText = geo.alphaMaskText;
        cmd.sortingOrder = it.sortingOrder;
        cmd.source = g;
        out.push_back(std::move(cmd));
    }
    return out;
}

}  // namespace engine::ui
