/*
 * Flattens the active overlay canvases into one list of graphics in draw order.
 * CollectCanvasItems() opens a group for each root canvas, and Walk() descends depth first, adding
 * a further group for each nested canvas that overrides sorting. Inherited state is passed by
 * value, so what one branch changes never reaches its siblings. At the end the groups are sorted
 * by order and joined.
 */
#include "engine/ui/canvas_walk.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

struct Inherited {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

struct Group {
    int order;
    std::vector<CanvasItem> items;
};

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that do not overlap give a size of zero instead of a negative one: spans 0 to 10 and
    // 20 to 30 give a width of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The group is passed as an index because adding a group can reallocate the vector and leave a
// reference dangling.
void Walk(Transform& t, Canvas* canvas, int order, Inherited in, std::vector<Group>& groups, size_t groupIndex,
          bool isGroupRoot) {
    GameObject* go = t.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    // A nested canvas that overrides sorting starts a group of its own.
    if (!isGroupRoot)
        for (auto* c : go->GetComponents<Canvas>())
            if (c->enabled() && c->overrideSorting) {
                groups.push_back({c->sortingOrder, {}});
                // Alpha, flags and clip still carry over; only the sorting is separate. Passing
                // true stops the same object from opening a group again without end.
                Walk(t, c, c->sortingOrder, in, groups, groups.size() - 1, true);
                return;
            }
    for (auto* cg : go->GetComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        // Resets before this group's own values are applied, so those still count. The mask clip
        // is left as it was.
        if (cg->ignoreParentGroups) in.alpha = 1, in.interactable = true, in.blocks = true;
        in.alpha *= cg->alpha;
        in.interactable = in.interactable && cg->interactable;
        in.blocks = in.blocks && cg->blocksRaycasts;
    }
    bool hideOwn = false;
    Rect ownClip;
    bool addsClip = false;
    for (auto& c : go->components()) {
        if (!c->enabled()) continue;
        if (auto* m = dynamic_cast<Mask*>(c.get())) {
            addsClip = true;
            if (!m->showMaskGraphic) hideOwn = true;
        } else if (dynamic_cast<RectMask2D*>(c.get())) {
            addsClip = true;
        }
    }
    if (addsClip)
        if (auto* rt = dynamic_cast<RectTransform*>(&t)) ownClip = rt->ScreenRect();
    for (auto* g : go->GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        CanvasItem item;
        item.graphic = g;
        item.canvas = canvas;
        item.sortingOrder = order;
        item.alpha = in.alpha;
        item.interactable = in.interactable;
        item.blocksRaycasts = in.blocks;
        item.clipped = in.clipped;
        item.clip = in.clip;
        // A hidden mask graphic stays in the list, marked as not drawn.
        item.drawn = !hideOwn;
        // A mask's own graphic is clipped to itself too (it is its rect anyway).
        groups[groupIndex].items.push_back(item);
    }
    // Narrowed only after this object's own items were added, so the new clip affects the children
    // alone.
    if (addsClip) {
        in.clip = in.clipped ? Intersect(in.clip, ownClip) : ownClip;
        in.clipped = true;
    }
    auto kids = t.children();
    for (Transform* c : kids) Walk(*c, canvas, order, in, groups, groupIndex, false);
}

}  // namespace

std::vector<CanvasItem> CollectCanvasItems(bool update) {
    if (update) Canvas::ForceUpdateCanvases();
    std::vector<Group> groups;
    for (Canvas* root : Canvas::RootCanvasesInOrder()) {
        groups.push_back({root->sortingOrder, {}});
        Inherited in;
        // Groups above the root canvas still count.
        if (Transform* p = root->transform()->parent()) {
            // Starts at the parent because Walk() reads the groups on the canvas object itself;
            // counting them here too would turn an alpha of 0.5 into 0.25.
            auto st = CanvasGroup::Combined(p->gameObject());
            in.alpha = st.alpha;
            in.interactable = st.interactable;
            in.blocks = st.blocksRaycasts;
        }
        Walk(*root->transform(), root, root->sortingOrder, in, groups, groups.size() - 1, true);
    }
    // Being stable, the sort places a nested canvas with the same order as its root after all of
    // the root's own items.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.order < b.order; });
    std::vector<CanvasItem> out;
    for (auto& g : groups) out.insert(out.end(), g.items.begin(), g.items.end());
    return out;
}

}  // namespace engine::ui
