/*
 * Builds and runs a drop-down list. Init adjusts the pool of element objects to the list of
 * strings, lays them out, stores the value and folds the list. A click on an element passes its
 * index to OnElementToggle, which looks up the string and calls SetValue; that raises the change
 * event and then refreshes the header and check marks. ToggleFold reparents the menu through
 * SetSortOrder and animates the container's scale, its alpha and the arrow. The layout arithmetic
 * is a separate function without side effects, and its results are kept in fields that the folding
 * reads later.
 */
#include "dev/drop_down_item.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The names stand in the order of the enum's values, from Up = 0 to Right = 3.
ENGINE_ENUM_NAMES(devkit::DropDownDirction, "Up", "Down", "Left", "Right");

namespace devkit {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Axis;
using engine::ui::RectTransform;

ENGINE_COMPONENT(DropDownItemElement, engine::Component)

void DropDownItemElement::Describe(engine::TypeBuilder<DropDownItemElement>& t) {
    t.Field("checkImage", &DropDownItemElement::checkImage);
    t.Field("elementText", &DropDownItemElement::elementText);
    t.Field("_elementRect", &DropDownItemElement::_elementRect);
    t.Field("_isOn", &DropDownItemElement::_isOn);
    t.Method("Toggle", static_cast<void (DropDownItemElement::*)()>(&DropDownItemElement::Toggle));
}

RectTransform* DropDownItemElement::elementRect() {
    // Looked up on first use and then cached. The result is null when the object's transform is
    // not a RectTransform, so callers check it.
    if (!_elementRect && gameObject()) _elementRect = dynamic_cast<RectTransform*>(transform());
    return _elementRect.Get();
}

void DropDownItemElement::SetIsOn(bool on) {
    // Setting the state it already has raises no event, unlike Toggle(), which flips the state and
    // so raises one on each call.
    if (on == _isOn) return;
    _isOn = on;
    RaiseToggle();
}

void DropDownItemElement::Toggle() {
    _isOn = !_isOn;
    RaiseToggle();
}

void DropDownItemElement::SetToggleWithoutEvent(bool on) {
    // Used by the drop-down to update its elements in bulk, where an event from each one would be
    // unwanted.
    _isOn = on;
    if (engine::ui::Image* img = checkImage.Get()) img->SetEnabled(_isOn);
}

void DropDownItemElement::RaiseToggle() {
    // Listeners run before the check mark is drawn. The image then reads `_isOn` afresh, so it
    // also shows a change that a listener made.
    toggleEvent.Invoke(this);
    if (engine::ui::Image* img = checkImage.Get()) img->SetEnabled(_isOn);
}

std::string DropDownItemElement::text() const {
    const engine::ui::Text* t = elementText.Get();
    return t ? t->text() : std::string();
}

void DropDownItemElement::SetText(const std::string& t) {
    if (engine::ui::Text* label = elementText.Get()) label->SetText(t);
    if (gameObject()) gameObject()->SetName(t);
}

Vector2 DropDownItemElement::size() {
    RectTransform* r = elementRect();
    if (!r) return {0, 0};
    const engine::Rect rc = r->rect();
    return {rc.width, rc.height};
}

// ---- layout ----

DropDownLayout ComputeDropDownLayout(DropDownDirction direction, Vector2 h, Vector2 e, int count) {
    DropDownLayout l;
    // A negative count is treated as an empty list, which leaves the container at the header's
    // size.
    const auto n = static_cast<float>(std::max(count, 0));
    switch (direction) {
    case DropDownDirction::Up:
        l.offset = {0, h.y, 0};
        l.interval = {0, e.y, 0};
        l.foldScale = {1, 0, 1};
        l.anchor = {0.5f, 0};
        break;
    // The anchor is the top centre and y grows upward, so elements run to negative y. With a
    // header 40 high and three elements 30 high, they sit at -40, -70 and -100. Folding scales y
    // to 0, which collapses the list towards its top edge.
    case DropDownDirction::Down:
        l.offset = {0, -h.y, 0};
        l.interval = {0, -e.y, 0};
        l.foldScale = {1, 0, 1};
        l.anchor = {0.5f, 1};
        break;
    case DropDownDirction::Left:
        l.offset = {-h.x, 0, 0};
        l.interval = {-e.x, 0, 0};
        l.foldScale = {0, 1, 1};
        l.anchor = {1, 0.5f};
        break;
    case DropDownDirction::Right:
        l.offset = {h.x, 0, 0};
        l.interval = {e.x, 0, 0};
        l.foldScale = {0, 1, 1};
        l.anchor = {0, 0.5f};
        break;
    }
    const bool vertical = direction == DropDownDirction::Up || direction == DropDownDirction::Down;
    l.axis = vertical ? 1 : 0;
    // The size covers the header plus all elements, for example |-40 + 3 * -30| = 130. The
    // absolute value is needed because Down and Left count in negative steps.
    l.containerSize = vertical ? std::fabs(l.offset.y + n * l.interval.y) : std::fabs(l.offset.x + n * l.interval.x);
    return l;
}

// ---- the drop-down ----

ENGINE_COMPONENT(DropDownItem, engine::Component)

void DropDownItem::Describe(engine::TypeBuilder<DropDownItem>& t) {
    t.Field("alignElementWithContent", &DropDownItem::alignElementWithContent);
    t.Field("preAlignSizeValue", &DropDownItem::preAlignSizeValue);
    t.Field("AutoInit", &DropDownItem::AutoInit);
    t.Field("autoInitDelayTime", &DropDownItem::autoInitDelayTime);
    t.Field("foldFlag", &DropDownItem::foldFlag);
    t.Field("foldScale", &DropDownItem::foldScale);
    t.Field("unfoldScale", &DropDownItem::unfoldScale);
    t.Field("direction", &DropDownItem::direction);
    t.Field("foldArrowRotation", &DropDownItem::foldArrowRotation);
    t.Field("unfoldArrowRotation", &DropDownItem::unfoldArrowRotation);
    t.Field("foldArrowFlag", &DropDownItem::foldArrowFlag);
    t.Field("selectValue", &DropDownItem::selectValue);
    t.Field("itemPrefab", &DropDownItem::itemPrefab);
    t.Field("itemButtonRoot", &DropDownItem::itemButtonRoot);
    t.Field("menuBgMask", &DropDownItem::menuBgMask);
    t.Field("_menuRoot", &DropDownItem::_menuRoot);
    t.Field("offset", &DropDownItem::offset);
    t.Field("interval", &DropDownItem::interval);
    // Setting this property installs a new list object instead of editing the current one, so
    // other drop-downs that shared the old list keep it unchanged.
    t.Property("itemList", &DropDownItem::ItemListValue, &DropDownItem::SetItemListValue);
    t.Field("itemButtons", &DropDownItem::itemButtons);
    t.Field("oldSiblingIndex", &DropDownItem::oldSiblingIndex);
    t.Field("oldParent", &DropDownItem::oldParent);
    t.Property("_value", &DropDownItem::Value, &DropDownItem::SetStoredValue);
    t.Method("Init", static_cast<void (DropDownItem::*)()>(&DropDownItem::Init));
    t.Method("ToggleFold", static_cast<void (DropDownItem::*)()>(&DropDownItem::ToggleFold));
    t.Method("UpdateSizeInfo", static_cast<void (DropDownItem::*)()>(&DropDownItem::UpdateSizeInfo));
}

engine::Transform* DropDownItem::menuRoot() {
    // Without an assigned menu root, the drop-down's own object is what gets lifted and returned.
    if (!_menuRoot) _menuRoot = transform();
    return _menuRoot.Get();
}

engine::ui::Canvas* DropDownItem::rootCanvas() {
    if (_rootCanvas) return _rootCanvas.Get();
    engine::Transform* top = transform()->root();
    engine::ui::Canvas* c = top->gameObject()->GetComponent<engine::ui::Canvas>();
    // The topmost object is tried first, then its descendants, inactive ones included. A canvas
    // that was found is cached; a failed search is repeated on the next call.
    if (!c) c = top->gameObject()->GetComponentInChildren<engine::ui::Canvas>(true);
    _rootCanvas = c;
    return c;
}

void DropDownItem::SetValue(const std::string& v) {
    std::string value = v;
    // A value outside the list is logged and replaced by `emptyValue`, so the stored value after a
    // change is either a list entry or `emptyValue`.
    if (std::find(itemList->begin(), itemList->end(), v) == itemList->end()) {
        engine::LogError(gameObject()->name() + " didn't have a selection of Value(" + v + ")", this);
        value = emptyValue;
    }
    if (value == _value) return;
    // The value is stored before the event, so listeners that call Value() read the new one. The
    // display is refreshed afterwards and therefore also shows a value that a listener set in
    // turn.
    _value = value;
    ValueChangeEvent.Invoke(this, this);
    RefreshShown();
}

void DropDownItem::RefreshShown() {
    if (DropDownItemElement* header = selectValue.Get()) {
        // The label is written directly rather than through SetText, which would also rename the
        // header's object.
        if (engine::ui::Text* t = header->elementText.Get()) t->SetText(_value);
    }
    // Elements are matched by label text, so entries with the same string are all checked
    // together.
    for (auto& ref : itemButtons)
        if (DropDownItemElement* e = ref.Get()) e->SetToggleWithoutEvent(e->Equals(_value));
}

void DropDownItem::Init() { Init(itemList); }

void DropDownItem::Init(std::shared_ptr<std::vector<std::string>> targetList) {
    if (!targetList) targetList = std::make_shared<std::vector<std::string>>();
    // The current value is kept if the new list has it; otherwise the first entry takes over. With
    // "B" stored and the list A, C, the value becomes "A". An empty list leaves the value alone
    // here, and SetValue deals with it later.
    if (!targetList->empty() && std::find(targetList->begin(), targetList->end(), _value) == targetList->end())
        _value = targetList->front();
    const std::string current = _value;
    Init(std::move(targetList), current);
}

void DropDownItem::Init(const std::string& selectItem) { Init(itemList, selectItem); }

void DropDownItem::Init(std::shared_ptr<std::vector<std::string>> targetList, const std::string& selectItem) {
    if (!targetList) targetList = std::make_shared<std::vector<std::string>>();
    itemList = std::move(targetList);
    DropDownItemElement* prefab = itemPrefab.Get();
    // The prefab is only a template and stays hidden. UpdateSizeInfo activates the elements made
    // from it.
    if (prefab) prefab->gameObject()->SetActive(false);
    const size_t n = itemList->size();
    if (itemButtons.size() != n) {
        // Dead references go first so that the count covers living elements only, then the surplus
        // is destroyed from the end. Five entries with one dead and three wanted shrink to four,
        // then to three.
        std::erase_if(itemButtons, [](const engine::Ref<DropDownItemElement>& r) { return !r; });
        while (itemButtons.size() > n) {
            if (DropDownItemElement* e = itemButtons.back().Get()) engine::Destroy(e->gameObject());
            itemButtons.pop_back();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // Existing elements are reused and only get a new label. A copy is made just for positions
        // past the end of the pool.
        if (i >= itemButtons.size()) {
            if (!prefab) {
                engine::LogError(gameObject()->name() + ": no itemPrefab to copy list elements from", this);
                break;
            }
            engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), itemButtonRoot.Get());
            auto* el = copy ? copy->GetComponent<DropDownItemElement>() : nullptr;
            if (!el) break;
            el->SetToggleWithoutEvent(false);
            copy->transform()->SetLocalScale(prefab->transform()->localScale());
            if (auto* b = copy->GetComponent<engine::ui::Button>()) {
                // The click handler holds a reference that it checks before use, so a click after
                // the element is gone does nothing. It is attached only when the copy is made, so
                // repeated Init calls don't stack handlers on a reused element.
                engine::Ref<DropDownItemElement> ref(el);
                b->onClick.AddListener([this, ref] {
                    if (ref) OnElementToggle(ref.Get());
                });
            }
            itemButtons.emplace_back(el);
        }
        DropDownItemElement* el = itemButtons[i].Get();
        el->gameObject()->SetName((*itemList)[i]);
        el->SetText((*itemList)[i]);
    }
    AlignSizes();
    UpdateSizeInfo(direction);
    if (RectTransform* box = itemButtonRoot.Get()) {
        engine::tween::KillTweensOf(box);
        // The scale is set at once to match the current fold state, so the fold at the end
        // animates only if the list was open. If it was already folded, the distance is 0 and so
        // is the duration.
        box->SetLocalScale(foldFlag ? foldScale : unfoldScale);
    }
    // Storing the value first makes SetValue see no change for an entry that is in the list, so
    // Init raises no event for it. SetValue also returns before its refresh in that case, which is
    // why RefreshShown is called separately.
    _value = selectItem;
    SetValue(selectItem);
    RefreshShown();
    ToggleFold(true);
}

void DropDownItem::AlignSizes() {
    if (!alignElementWithContent) return;
    DropDownItemElement* header = selectValue.Get();
    if (!header) return;
    const bool vertical = direction == DropDownDirction::Up || direction == DropDownDirction::Down;
    // Only the size across the list's direction is aligned. For a Down list under a header of 200
    // by 40, the container, the prefab and the elements all become 200 wide and keep their
    // heights.
    const float s = vertical ? header->size().x : header->size().y;
    if (s == preAlignSizeValue) return;
    const Axis axis = vertical ? Axis::Horizontal : Axis::Vertical;
    if (RectTransform* box = itemButtonRoot.Get()) box->SetSizeWithCurrentAnchors(axis, s);
    if (DropDownItemElement* p = itemPrefab.Get())
        if (RectTransform* r = p->elementRect()) r->SetSizeWithCurrentAnchors(axis, s);
    for (auto& ref : itemButtons)
        if (DropDownItemElement* e = ref.Get())
            if (RectTransform* r = e->elementRect()) r->SetSizeWithCurrentAnchors(axis, s);
}

void DropDownItem::UpdateSizeInfo() { UpdateSizeInfo(direction); }

void DropDownItem::UpdateSizeInfo(DropDownDirction dir) {
    // The direction is stored, so later calls without an argument and AlignSizes follow it.
    direction = dir;
    DropDownItemElement* header = selectValue.Get();
    DropDownItemElement* prefab = itemPrefab.Get();
    // A missing header or prefab counts as size zero. The number of elements comes from the pool,
    // not from `itemList`, so Init must fill the pool before calling this.
    const Vector2 h = header ? header->size() : Vector2(0, 0);
    const Vector2 e = prefab ? prefab->size() : Vector2(0, 0);
    const DropDownLayout l = ComputeDropDownLayout(dir, h, e, static_cast<int>(itemButtons.size()));
    offset = l.offset;
    interval = l.interval;
    // This overwrites any configured fold scale, because the axis that collapses must follow the
    // direction.
    foldScale = l.foldScale;
    // Anchors and pivot share one point, so position zero puts the container's near edge on the
    // same edge of its parent, and the elements' offsets count from there.
    auto place = [&](RectTransform* r, Vector3 pos) {
        if (!r) return;
        r->SetAnchorMin(l.anchor);
        r->SetAnchorMax(l.anchor);
        r->SetPivot(l.anchor);
        r->SetAnchoredPosition3D(pos);
    };
    if (RectTransform* box = itemButtonRoot.Get()) {
        box->SetSizeWithCurrentAnchors(l.axis == 0 ? Axis::Horizontal : Axis::Vertical, l.containerSize);
        place(box, {0, 0, 0});
    }
    if (prefab) place(prefab->elementRect(), {0, 0, 0});
    for (size_t i = 0; i < itemButtons.size(); ++i) {
        DropDownItemElement* el = itemButtons[i].Get();
        // A null entry is skipped but keeps its slot, since positions come from the index.
        if (!el) continue;
        place(el->elementRect(), l.ElementPosition(static_cast<int>(i)));
        el->gameObject()->SetActive(true);
    }
}

void DropDownItem::ToggleFold() { ToggleFold(!foldFlag); }

void DropDownItem::ToggleFold(bool flag) {
    AlignSizes();
    // Opening lifts the menu before it grows, and folding puts it back before the shrinking
    // animation starts.
    SetSortOrder(!flag);
    foldFlag = flag;
    if (RectTransform* box = itemButtonRoot.Get()) {
        engine::tween::KillTweensOf(box);
        const Vector3 target = flag ? foldScale : unfoldScale;
        // The time follows the distance still to go, so the speed is constant. From scale y = 1 to
        // 0 the distance is 1 and takes 0.5 s; if reversed at 0.4 on the way to open, the way back
        // takes 0.2 s.
        const float d = glm::length(box->localScale() - target);
        engine::tween::Scale(box, target, d * foldTweenTime).SetEase(engine::tween::Ease::Linear).SetUpdate(true);
        if (auto* group = box->gameObject()->GetComponent<engine::ui::CanvasGroup>()) {
            const float alphaTarget = flag ? 0.0f : 1.0f;
            // The tween's setter checks this reference on each step, so it writes nothing once the
            // group is gone.
            engine::Ref<engine::ui::CanvasGroup> g(group);
            engine::tween::Float(group->alpha, alphaTarget, std::fabs(group->alpha - alphaTarget) * foldTweenTime,
                                 [g](float a) {
                                     if (g) g->alpha = a;
                                 },
                                 box)
                .SetTarget(box->gameObject())
                .SetEase(engine::tween::Ease::Linear)
                .SetUpdate(true);
        }
    }
    if (RectTransform* arrow = foldArrowFlag.Get()) {
        engine::tween::KillTweensOf(arrow);
        const Vector3 target = flag ? foldArrowRotation : unfoldArrowRotation;
        const float full = glm::length(foldArrowRotation - unfoldArrowRotation);
        // The arrow's time is its share of the full turn. With rotations of 90 and 0 degrees, an
        // arrow at 45 heading for 90 needs 45 / 90 * 0.5 = 0.25 s.
        const float d = glm::length(arrow->localEulerAngles() - target);
        // Equal fold and unfold rotations: nothing to turn.
        const float time = full > 0 ? d / full * foldTweenTime : 0.0f;
        engine::tween::LocalRotate(arrow, target, time).SetEase(engine::tween::Ease::Linear).SetUpdate(true);
    }
}

void DropDownItem::SetSortOrder(bool topFlag) {
    engine::Transform* root = menuRoot();
    RectTransform* mask = menuBgMask.Get();
    // Recorded once, while the index is still -1 and before anything is moved. Recording again
    // while the menu is lifted would save the canvas as its home.
    if (oldSiblingIndex < 0) {
        // Where the lifted part returns: the menu root's own place (its parent, or the drop-down when that parent
        // is the background mask it was lifted with).
        oldSiblingIndex = root->GetSiblingIndex();
        engine::Transform* p = root->parent();
        oldParent = (mask && p == mask) ? transform() : p;
    }
    if (mask) mask->gameObject()->SetActive(topFlag);
    engine::ui::Canvas* canvas = rootCanvas();
    if (topFlag) {
        // Nothing is lifted when no canvas was found or when the menu root is the canvas object
        // itself, which cannot become its own child.
        if (canvas && canvas->transform() != root) {
            // The mask is made the last child first and the menu root after it. Later siblings
            // draw on top, so the list ends up above the mask; the reverse order would cover it.
            if (mask) {
                mask->SetParent(canvas->transform(), true);
                mask->SetSiblingIndex(mask->parent()->childCount() - 1);
            }
            root->SetParent(canvas->transform(), true);
            root->SetSiblingIndex(root->parent()->childCount() - 1);
        }
    } else {
        // The mask returns under the drop-down as first sibling, so it draws behind the other
        // children. It is left alone when it is the menu root itself, which the step below
        // handles.
        if (mask && mask->parent() != transform() && root != mask) {
            mask->SetParent(transform(), true);
            mask->SetAsFirstSibling();
        }
        engine::Transform* back = oldParent.Get();
        // If the root is already under its old parent, it is not moved, so folding an already
        // folded list keeps the sibling order.
        if (back && back != root && root->parent() != back) {
            root->SetParent(back, true);
            root->SetSiblingIndex(oldSiblingIndex);
        }
    }
    // Anchors at opposite corners with zero offsets stretch the mask over its current parent. This
    // is repeated on each call because that parent may just have changed.
    if (mask) {
        mask->SetAnchorMin({0, 0});
        mask->SetAnchorMax({1, 1});
        mask->SetOffsetMin({0, 0});
        mask->SetOffsetMax({0, 0});
        mask->SetAnchoredPosition({0, 0});
    }
}

void DropDownItem::OnElementToggle(DropDownItemElement* clickItem) {
    int index = -1;
    for (size_t i = 0; i < itemButtons.size(); ++i)
        if (itemButtons[i].Get() == clickItem) index = static_cast<int>(i);
    // The marks are set here because SetValue returns early when the chosen value is already the
    // current one. This method does not fold the list itself.
    for (size_t i = 0; i < itemButtons.size(); ++i)
        if (DropDownItemElement* e = itemButtons[i].Get()) e->SetToggleWithoutEvent(static_cast<int>(i) == index);
    // The index is checked against the list because `itemList` can be replaced without rebuilding
    // the elements. An element that is not in the pool leaves the index at -1 and selects
    // `emptyValue`.
    if (index >= 0 && static_cast<size_t>(index) < itemList->size()) SetValue((*itemList)[static_cast<size_t>(index)]);
    else SetValue(emptyValue);
}

void DropDownItem::Init(const std::vector<std::string>& list, const std::string& selectItem,
                        const std::vector<DropDownItem*>& items) {
    // The strings are copied once, so later changes to the caller's vector don't reach the
    // drop-downs.
    auto shared = std::make_shared<std::vector<std::string>>(list);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            engine::LogError("Init items Null Element Item At Index " + std::to_string(i) + " -> " +
                             engine::text::FormatFloat(static_cast<float>(engine::Time::unscaledTime)));
            continue;
        }
        items[i]->Init(shared, selectItem);
    }
}

void DropDownItem::AddListener(std::function<void(DropDownItem*)> listener, const std::vector<DropDownItem*>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            engine::LogError("AddListener items Null Element Item At Index " + std::to_string(i) + " -> " +
                             engine::text::FormatFloat(static_cast<float>(engine::Time::unscaledTime)));
            continue;
        }
        // Each drop-down gets the same listener, which can tell them apart by the pointer it
        // receives.
        items[i]->ValueChangeEvent.AddListener(listener);
    }
}

void DropDownItem::Start() {
    // Without AutoInit, the elements are not built until other code calls Init.
    if (!AutoInit) return;
    engine::tween::DelayedCall(autoInitDelayTime, [this] { Init(); }, true, this);
}

}  // namespace devkit
