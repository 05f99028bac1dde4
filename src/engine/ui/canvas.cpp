// Canvas, CanvasScaler and CanvasGroup.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

#include <unordered_map>

namespace engine::ui {

namespace {

// The enabled canvases of each engine, in the order they were switched on (test worlds may nest).
std::unordered_map<const Engine*, std::vector<Ref<Canvas>>>& LiveCanvases() {
    static std::unordered_map<const Engine*, std::vector<Ref<Canvas>>> lists;
    return lists;
}

}  // namespace

ENGINE_COMPONENT(Canvas, engine::Component)
ENGINE_COMPONENT(CanvasScaler, engine::Component)
ENGINE_COMPONENT(CanvasGroup, engine::Component)

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
    t.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    // Registered as a property, so writes pass the check in SetScaleFactor().
    t.Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void Canvas::SetScaleFactor(float s) {
    // Written as !(s > 0) so that NaN is refused as well; on any refusal the previous factor stays
    // in place.
    if (!(s > 0) || !std::isfinite(s)) {
        LogError("Canvas scale factor must be a positive number on " + name(), this);
        return;
    }
    scaleFactor_ = s;
}

// The search starts at the parent, so a second canvas on the same object does not count, and
// disabled canvases are passed over.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (auto* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // The loop keeps overwriting root on its way up, so the topmost enabled canvas wins rather
    // than the nearest one.
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (auto* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

// Climbs from canvas to canvas until one overrides sorting or is a root. Under a root of order 5,
// a nested canvas with sortingOrder 9 and no override reports 5.
int Canvas::renderOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (auto* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c->renderOrder();
    return sortingOrder;
}

void Canvas::OnEnable() {
    auto& list = LiveCanvases()[Engine::Current()];
    // The check keeps a canvas from being listed twice, which would make it show up twice in
    // EnabledCanvases().
    if (std::find(list.begin(), list.end(), Ref<Canvas>(this)) == list.end()) list.emplace_back(this);
}

void Canvas::OnDisable() {
    auto it = LiveCanvases().find(Engine::Current());
    if (it == LiveCanvases().end()) return;
    auto& list = it->second;
    // Also sweeps out references whose canvas is already gone.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; }),
               list.end());
}

// Returns a fresh vector, so a caller can switch canvases on or off while looping without
// disturbing its own iteration.
std::vector<Canvas*> Canvas::EnabledCanvases() {
    std::vector<Canvas*> out;
    auto it = LiveCanvases().find(Engine::Current());
    if (it == LiveCanvases().end()) return out;
    out.reserve(it->second.size());
    for (const Ref<Canvas>& r : it->second)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// The lists are keyed by address, so a later engine created at the same address would otherwise
// take over the old entries.
void Canvas::ForgetEngine(const Engine* engine) { LiveCanvases().erase(engine); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : EnabledCanvases())
        if (c->isRootCanvas()) roots.push_back(c);
    // The sort must be stable: canvases with equal sortingOrder keep the order in which they were
    // switched on.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void Canvas::UpdateRootRect() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) {
        LogErrorLimited("Canvas.rect", "Canvas needs a RectTransform on " + name(), this);
        return;
    }
    const int w = Screen::width(), h = Screen::height();
    float s = scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) s = scaler->ComputeScale(w, h);
    // A screen of zero size can make ComputeScale() give 0 or NaN; falling back to 1 keeps the
    // divisions below valid.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    // The scaler's result is stored, so scaleFactor() reports it, and it remains in force if the
    // scaler is later disabled.
    scaleFactor_ = s;
    // A 1600 x 900 screen at scale 2 gives a rect of 800 x 450, which the local scale of 2 brings
    // back to full screen size.
    const Vector2 size{w / s, h / s};
    // Each setter is called only when its value differs, so an unchanged screen causes no writes
    // to the transform.
    if (rt->anchorMin() != Vector2(0, 0)) rt->SetAnchorMin({0, 0});
    if (rt->anchorMax() != Vector2(0, 0)) rt->SetAnchorMax({0, 0});
    if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (rt->localScale() != Vector3(s, s, 1)) rt->SetLocalScale({s, s, 1});
    if (rt->localRotation() != Quaternion(1, 0, 0, 0)) rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
    // A root canvas under a plain transform still covers the screen: place it in world space.
    const Vector3 centre{w * 0.5f, h * 0.5f, 0};
    if (rt->parent()) {
        if (rt->position() != centre) rt->SetPosition(centre);
    } else if (rt->anchoredPosition3D() != centre) {
        rt->SetAnchoredPosition3D(centre);
    }
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvasesInOrder()) {
        // Tells after the resize whether the canvas still exists, before its transform is used for
        // layout.
        Ref<Canvas> keep(c);
        c->UpdateRootRect();
        if (!keep) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(c->transform())) LayoutUtility::RunLayout(*rt);
    }
}

float CanvasScaler::ComputeScale(int screenWidth, int screenHeight) const {
    // A constant factor that is zero, negative or not finite counts as 1.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) {
        LogErrorLimited("CanvasScaler.reference", "CanvasScaler reference resolution must be positive on " + name(), this);
        return 1;
    }
    // For a reference of 800 x 600 on a 1600 x 900 screen the factors are 2 and 1.5, and 1.5 is
    // used.
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
    const float logW = std::log2(screenWidth / referenceResolution.x);
    const float logH = std::log2(screenHeight / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes doubling and halving cancel out: factors 2 and 0.5 with m = 0.5
    // give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

// Climbs from go to the top of the hierarchy, so alphas of 0.5 on an object and on its parent give
// 0.25. A null go yields the default state.
CanvasGroup::State CanvasGroup::Combined(const GameObject* go) {
    State s;
    for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        bool stop = false;
        for (auto* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            s.alpha *= cg->alpha;
            s.interactable = s.interactable && cg->interactable;
            s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
            // Only noted here, so the remaining groups on this object are still combined before
            // the climb ends.
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine::ui
