/*
 * Keeps one EventSystem per engine in a static map and runs the hover, press and drag state of its
 * pointers. Process refreshes the canvases once, then sends touches through ProcessTouch, which
 * raycasts and passes the hit to HandleEnterExit, Press, Drag and Release. Those share the
 * pointer's entry in pointers_: Press picks pointerPress and pointerDrag, and Drag and Release
 * deliver to whatever is still stored there. Handlers may change or destroy objects, so targets
 * are kept as Ref and read again with Get between calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

std::unordered_map<Engine*, std::unique_ptr<EventSystem>>& Systems() {
    static std::unordered_map<Engine*, std::unique_ptr<EventSystem>> s;
    return s;
}

GameObject* ParentObject(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// Copies the matches into a list of Refs before a handler runs, so a handler that adds or removes
// components cannot upset a loop over components(). A null or inactive object yields an empty
// list, so HandlerUp passes over it.
template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    std::vector<Ref<Component>> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

template <class H, class F>
bool Execute(GameObject* go, const char* hook, F&& call) {
    auto handlers = HandlersOn<H>(go);
    for (auto& r : handlers) {
        Component* c = r.Get();
        // An earlier handler in the list may have destroyed or disabled this one since the list
        // was made.
        if (!c || !c->isActiveAndEnabled()) continue;
        H* h = dynamic_cast<H*>(c);
        Engine::SafeCall(c, hook, [&] { call(*h); });
    }
    return !handlers.empty();
}

template <class H>
GameObject* HandlerUp(GameObject* go) {
    for (GameObject* g = go; g; g = ParentObject(g))
        if (!HandlersOn<H>(g).empty()) return g;
    return nullptr;
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, const char* hook, F&& call) {
    GameObject* target = HandlerUp<H>(go);
    if (target) Execute<H>(target, hook, call);
    return target;
}

}  // namespace

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto it = Systems().find(e);
    return it == Systems().end() ? nullptr : it->second.get();
}

namespace detail {
void InstallEventSystem(Engine& e) { Systems()[&e] = std::make_unique<EventSystem>(); }
void UninstallEventSystem(Engine& e) { Systems().erase(&e); }
}  // namespace detail

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen, bool updateCanvases) {
    auto items = CollectCanvasItems(updateCanvases);
    std::vector<RaycastResult> out;
    // Items come in draw order, so walking from the back yields the topmost first. The signed
    // index lets the loop end at -1, and an empty list does not enter it.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const CanvasItem& it = items[static_cast<size_t>(i)];
        Graphic* g = it.graphic;
        // A hidden panel (its canvas groups fade it to nothing) takes no hit, as it draws nothing.
        if (!g->raycastTarget || !it.blocksRaycasts || !(it.alpha > 0)) continue;
        if (it.clipped && !it.clip.Contains(screen) && !(screen.x == it.clip.xMax() || screen.y == it.clip.yMax()))
            continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsScreenPoint(screen) || !g->IsRaycastLocationValid(screen)) continue;
        out.push_back({g->gameObject(), it.sortingOrder, i});
    }
    return out;
}

GameObject* EventSystem::RaycastTop(Vector2 screen, bool updateCanvases) {
    auto all = RaycastAll(screen, updateCanvases);
    return all.empty() ? nullptr : all.front().gameObject.Get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter;
}

// The result points into pointers_, so it dies when ProcessTouch erases a finished touch or
// CancelAll clears the map.
const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Going from A/B/C to A/D, common is A: C and B get exit, then D gets enter, and A hears nothing.
// Both lists run from the innermost object outwards. A null hit has no common ancestor, so the
// exits run up to the root.
void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* hit) {
    GameObject* old = p.pointerEnter.Get();
    if (old == hit) return;
    // The deepest common ancestor keeps its hover; everything below it on either side changes.
    GameObject* common = nullptr;
    for (GameObject* a = old; a && !common; a = ParentObject(a))
        for (GameObject* b = hit; b; b = ParentObject(b))
            if (a == b) { common = a; break; }
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* a = old; a && a != common; a = ParentObject(a)) exits.push_back(a);
    for (GameObject* b = hit; b && b != common; b = ParentObject(b)) enters.push_back(b);
    // Stored before the handlers run, so one that asks IsPointerOverGameObject gets the new state.
    p.pointerEnter = hit;
    for (auto& r : exits)
        if (GameObject* g = r.Get()) Execute<IPointerExitHandler>(g, "OnPointerExit", [&](auto& h) { h.OnPointerExit(p); });
    for (auto& r : enters)
        if (GameObject* g = r.Get()) Execute<IPointerEnterHandler>(g, "OnPointerEnter", [&](auto& h) { h.OnPointerEnter(p); });
}

void EventSystem::Press(PointerEventData& p, GameObject* hit) {
    p.eligibleForClick = true;
    p.delta = {0, 0};
    p.dragging = false;
    p.used = false;
    p.pressPosition = p.position;
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, "OnPointerDown", [&](auto& h) { h.OnPointerDown(p); });
    // Without a down handler the click handler becomes the press target, since Release clicks only
    // when the press target is also the click handler under the pointer.
    if (!pressed) pressed = HandlerUp<IPointerClickHandler>(hit);
    const double now = Time::unscaledTime;
    // Presses of pointer 0 on one object at 0.0, 0.2 and 0.6 s count 1, 2, 1 with the default 0.3
    // s, as the gap runs from the previous press. Testing pressed first keeps two presses on
    // nothing, both null, from forming a series.
    if (pressed && lastPress_[p.pointerId].Get() == pressed && now - p.clickTime < doubleClickTime) ++p.clickCount;
    else p.clickCount = 1;
    p.clickTime = now;
    lastPress_[p.pointerId] = pressed;
    p.pointerPress = pressed;
    p.rawPointerPress = hit;
    p.pointerDrag = HandlerUp<IDragHandler>(hit);
    if (GameObject* d = p.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(d, "OnInitializePotentialDrag",
                                                 [&](auto& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Release(PointerEventData& p, GameObject* hit, bool canceled) {
    if (GameObject* pr = p.pointerPress.Get())
        Execute<IPointerUpHandler>(pr, "OnPointerUp", [&](auto& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = HandlerUp<IPointerClickHandler>(hit);
    // Read again because OnPointerUp may have destroyed the object. Releasing over another click
    // handler, or over none, gives the up event but no click.
    if (GameObject* pr = p.pointerPress.Get(); !canceled && pr && pr == clickHandler && p.eligibleForClick)
        Execute<IPointerClickHandler>(pr, "OnPointerClick", [&](auto& h) { h.OnPointerClick(p); });
    if (GameObject* d = p.pointerDrag.Get(); d && p.dragging)
        Execute<IEndDragHandler>(d, "OnEndDrag", [&](auto& h) { h.OnEndDrag(p); });
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
    p.dragging = false;
}

void EventSystem::Drag(PointerEventData& p) {
    GameObject* d = p.pointerDrag.Get();
    if (!d) return;
    const bool moving = p.delta != Vector2(0, 0);
    // The distance is from the press, not the last frame: pressed at (100, 100) and now at (106,
    // 108) is exactly 10 and starts the drag at the default threshold. dragging turns true only
    // after OnBeginDrag returns.
    if (!p.dragging && glm::length(p.position - p.pressPosition) >= dragThreshold) {
        Execute<IBeginDragHandler>(d, "OnBeginDrag", [&](auto& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    if (!p.dragging || !moving) return;
    // Clearing pointerPress makes this happen once per drag. When press and drag share an object
    // the press stays, and can still end in a click.
    if (GameObject* pr = p.pointerPress.Get(); pr && pr != d) {
        Execute<IPointerUpHandler>(pr, "OnPointerUp", [&](auto& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    if (GameObject* dd = p.pointerDrag.Get()) Execute<IDragHandler>(dd, "OnDrag", [&](auto& h) { h.OnDrag(p); });
}

void EventSystem::ProcessTouch(int id, Vector2 position, int phase) {
    PointerEventData& p = pointers_[id];
    p.pointerId = id;
    p.button = 0;
    const auto ph = static_cast<TouchPhase>(phase);
    // Must come before position is overwritten. A new touch has no earlier point, so its delta is
    // zero rather than a jump from the stored position.
    p.delta = ph == TouchPhase::Began ? Vector2(0, 0) : position - p.position;
    p.position = position;
    GameObject* hit = RaycastTop(position, false);
    p.pointerCurrentRaycast = hit;
    if (ph == TouchPhase::Began) {
        HandleEnterExit(p, hit);
        Press(p, hit);
        return;
    }
    if (p.delta != Vector2(0, 0)) HandleEnterExit(p, hit);
    Drag(p);
    if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
        Release(p, hit, ph == TouchPhase::Canceled);
        // Pointer 0 stays so the mouse can go on hovering. For other ids p dangles after the erase
        // and must not be used.
        if (id != 0) {
            HandleEnterExit(p, nullptr);
            pointers_.erase(id);
        }
    }
}

void EventSystem::CancelAll() {
    for (auto& [id, p] : pointers_) {
        Release(p, nullptr, true);
        HandleEnterExit(p, nullptr);
    }
    pointers_.clear();
}

void EventSystem::Process() {
    if (!enabled) return;
    if (Input::pointerBlocked()) {
        if (!pointers_.empty()) CancelAll();
        return;
    }
    Canvas::ForceUpdateCanvases();  // layout is current for this frame's hit tests
    bool mouseTouch = false;
    const int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId < 0) continue;
        if (t.fingerId == 0) mouseTouch = true;
        ProcessTouch(t.fingerId, t.position, static_cast<int>(t.phase));
    }
    // The mouse hovers as pointer 0 while no button holds it.
    if (!mouseTouch) {
        PointerEventData& p = pointers_[0];
        const Vector2 pos = Input::mousePosition();
        p.delta = pos - p.position;
        p.position = pos;
        GameObject* hit = RaycastTop(pos, false);
        p.pointerCurrentRaycast = hit;
        HandleEnterExit(p, hit);
        // Touch 0 is gone yet a press is still stored, so no end was processed for it; it is
        // released as canceled, without a click.
        if (p.pointerPress || p.pointerDrag) Release(p, hit, true);
    }
    const Vector2 scroll = Input::mouseScrollDelta();
    if (scroll != Vector2(0, 0)) {
        PointerEventData& p = pointers_[0];
        p.scrollDelta = scroll;
        GameObject* hit = RaycastTop(Input::mousePosition(), false);
        ExecuteHierarchy<IScrollHandler>(hit, "OnScroll", [&](auto& h) { h.OnScroll(p); });
        p.scrollDelta = {0, 0};
    }
}

}  // namespace engine::ui
