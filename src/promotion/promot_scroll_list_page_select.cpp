/*
 * Moves a scroll view's content page by page, draws one mark per page, and slides a limited window
 * over those marks when there are too many. The page selector polls the list's game count for the
 * number of pages, turns a drag into a page index, and eases the content to that page once the
 * drag ends. The page points read the count and current index from the selector and pool their
 * images. The point area in turn shifts the strip of points and hides those outside its two
 * boundary transforms. Data flows one way, from list to selector to points to area.
 */
#include "promotion/promot_scroll_list_page_select.h"

#include <algorithm>
#include <cmath>

#include "engine/base/smooth_damp.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "promotion/promot_debug.h"

namespace Quillet {

ENGINE_COMPONENT(PromotScrollListPageSelect, engine::Component)

void PromotScrollListPageSelect::Describe(engine::TypeBuilder<PromotScrollListPageSelect>& t) {
    // Registered through a getter and setter, unlike the plain fields below.
    t.Property("pageChangeEvent", &PromotScrollListPageSelect::pageChangeEventBinding,
               &PromotScrollListPageSelect::SetPageChangeEventBinding);
    t.Field("scrollList", &PromotScrollListPageSelect::scrollList);
    t.Field("_scrollRect", &PromotScrollListPageSelect::_scrollRect);
    t.Field("pageElementCount", &PromotScrollListPageSelect::pageElementCount);
    t.Field("_nowPage", &PromotScrollListPageSelect::_nowPage);
    t.Field("_maxPage", &PromotScrollListPageSelect::_maxPage);
    t.Field("pageOffset", &PromotScrollListPageSelect::pageOffset);
    t.Field("forceLinerMoveTime", &PromotScrollListPageSelect::forceLinerMoveTime);
    t.Field("smoothTime", &PromotScrollListPageSelect::smoothTime);
    t.Field("moveOffsetPageDirection", &PromotScrollListPageSelect::moveOffsetPageDirection);
    t.Field("moveOffsetValueDirection", &PromotScrollListPageSelect::moveOffsetValueDirection);
    t.Field("quickPageStepDuration", &PromotScrollListPageSelect::quickPageStepDuration);
    t.Field("quickPageStepMinOffset", &PromotScrollListPageSelect::quickPageStepMinOffset);
    t.Method("TriggerPageChangeEvent", &PromotScrollListPageSelect::TriggerPageChangeEvent);
    t.Method("FixToPagePosition", &PromotScrollListPageSelect::FixToPagePosition);
    // PageStep is overloaded, so the cast selects the version that takes one int.
    t.Method("PageStep", static_cast<void (PromotScrollListPageSelect::*)(int)>(&PromotScrollListPageSelect::PageStep));
    t.Method("SetAndClampNowPageIndex", static_cast<void (PromotScrollListPageSelect::*)(int)>(
                                            &PromotScrollListPageSelect::SetAndClampNowPageIndex));
}

namespace {
std::string Seconds() { return engine::text::FormatFloat(engine::Time::realtimeSinceStartup); }
}  // namespace

// Yields 0 for horizontal, 1 for vertical and -1 for neither or no scroll view. With both
// directions on, the error is logged and horizontal wins. On -1, position reads give 0 and writes
// do nothing.
int PromotScrollListPageSelect::Axis() const {
    const engine::ui::ScrollRect* s = _scrollRect.Get();
    if (!s) return -1;
    if (s->horizontal == s->vertical)
        PromotDebug::LogError(s->gameObject()->name() + "->  Error Scroll Direction Config! ->" + Seconds());
    if (s->horizontal) return 0;
    if (s->vertical) return 1;
    return -1;
}

float PromotScrollListPageSelect::ContentPosition() const {
    const engine::ui::ScrollRect* s = _scrollRect.Get();
    const engine::ui::RectTransform* c = s ? s->content.Get() : nullptr;
    const int axis = Axis();
    if (!c || axis < 0) return 0;
    return axis == 0 ? c->anchoredPosition().x : c->anchoredPosition().y;
}

// Changes only the scrolling axis and keeps the other coordinate, but resets z to 0 on each write.
void PromotScrollListPageSelect::SetContentPosition(float position) {
    engine::ui::ScrollRect* s = _scrollRect.Get();
    engine::ui::RectTransform* c = s ? s->content.Get() : nullptr;
    const int axis = Axis();
    if (!c || axis < 0) return;
    engine::Vector2 p = c->anchoredPosition();
    (axis == 0 ? p.x : p.y) = position;
    c->SetAnchoredPosition3D({p.x, p.y, 0});
}

// Stores the index unclamped and calls TriggerPageChangeEvent even when the page stays the same.
// Use SetAndClampNowPageIndex for an index that may be out of range.
void PromotScrollListPageSelect::nowPage(int value) {
    _nowPage = value;
    TriggerPageChangeEvent();
}

void PromotScrollListPageSelect::maxPage(int value) {
    // Update reaches this every frame through FreshMaxPage, so the early return keeps an unchanged
    // count from setting the page and raising the event again.
    if (value == _maxPage) return;
    _maxPage = std::max(1, value);
    // Fewer pages can leave the current index past the end: with index 4 and a new maximum of 3,
    // the clamp brings it to 2.
    SetAndClampNowPageIndex(_nowPage);
}

// Values are relative to initOffset, while the content's anchored position is absolute. With
// initOffset 20, a value of -300 puts the content at -280.
void PromotScrollListPageSelect::nowValue(float value) {
    _nowValue = value;
    SetContentPosition(value + initOffset);
}

void PromotScrollListPageSelect::SetAndClampNowPageIndex(int index, bool withoutTween) {
    // The inner max keeps the upper bound at 0 or more, because std::clamp needs its bounds in
    // order.
    nowPage(std::clamp(index, 0, std::max(0, _maxPage - 1)));
    if (withoutTween) FixToPagePosition();
}

void PromotScrollListPageSelect::FixToPagePosition() {
    // Drops the speed left over from smoothing, which would otherwise carry into the next
    // SmoothDamp move.
    velocity = 0;
    nowValue(NowPageValue());
    _inSnapingPosition = false;
}

void PromotScrollListPageSelect::SetMaxPage(int totalCount) {
    const int per = std::max(1, pageElementCount);
    // Division rounded up, with at least one page for an empty list. At 3 per page, 6 games give 5
    // / 3 + 1 = 2 pages and 7 games give 6 / 3 + 1 = 3.
    maxPage(totalCount <= 0 ? 1 : (totalCount - 1) / per + 1);
}

void PromotScrollListPageSelect::SetMaxPage(int totalCount, int countPerPage) {
    countPerPage = std::max(1, countPerPage);
    if (countPerPage != pageElementCount) pageElementCount = countPerPage;
    SetMaxPage(totalCount);
}

int PromotScrollListPageSelect::GetElementPageIndex(int elementIndex) const {
    return elementIndex / std::max(1, pageElementCount);
}

int PromotScrollListPageSelect::GetPageOffset(float value) const {
    if (pageOffset == 0) return 0;
    // Rounds to the nearest page, so the index changes about halfway through a drag. With
    // pageOffset 300, a move of 140 gives 0 and a move of 160 gives 1.
    return engine::text::RoundToInt(static_cast<double>(value) / pageOffset);
}

void PromotScrollListPageSelect::FreshMaxPage() {
    if (const PromotScrollList* list = scrollList.Get()) SetMaxPage(static_cast<int>(list->infos.size()));
}

// Runs once, on whichever comes first of Update and the first drag. The list's own scroll view
// takes precedence over an assigned one, and a search of the children is the last resort.
void PromotScrollListPageSelect::Init() {
    if (inited) return;
    if (const PromotScrollList* list = scrollList.Get(); list && list->scrollRect) _scrollRect = list->scrollRect;
    if (!_scrollRect) _scrollRect = GetComponentInChildren<engine::ui::ScrollRect>(true);
    if (engine::ui::ScrollRect* s = _scrollRect.Get()) {
        // Inertia and elastic movement make the scroll view move the content by itself after a
        // drag, which would compete with the easing in Update. Both are switched off here, with an
        // error in the log so that the scene setup can be corrected.
        if (s->inertia) {
            s->inertia = false;
            PromotDebug::LogError(s->gameObject()->name() + "->  ScrollRect.inertia should be false " + Seconds());
        }
        if (s->movementType == engine::ui::MovementType::Elastic) {
            s->movementType = engine::ui::MovementType::Unrestricted;
            PromotDebug::LogError(s->gameObject()->name() + "->  ScrollRect.movementType can't be Elastic " +
                                  Seconds());
        }
    }
    // The content's position at this moment becomes value 0, so it must be read before anything
    // here moves the content.
    initOffset = ContentPosition();
    _nowValue = 0;
    // Set before the event goes out, so that a handler leading back to Init returns at once.
    inited = true;
    TriggerPageChangeEvent();
    FreshMaxPage();
}

void PromotScrollListPageSelect::OnDrag(const engine::ui::PointerEventData&) {
    // Only the first event of a drag takes the snapshot below; Update then follows the content
    // until OnEndDrag clears the flag.
    if (dragging) return;
    Init();
    // oldValue is relative to initOffset, whereas oldPagePosition below keeps the absolute
    // position from which the drag distance is measured.
    oldValue = ContentPosition() - initOffset;
    _nowValue = oldValue;
    nowPointDownTime = 0;
    oldPage = _nowPage;
    oldPagePosition = ContentPosition();
    dragging = true;
}

void PromotScrollListPageSelect::OnEndDrag(const engine::ui::PointerEventData&) {
    if (!dragging) return;
    dragging = false;
    moveOffset = ContentPosition() - oldPagePosition;
    // A flick: the drag was too short to change the page by rounding, yet quick and long enough to
    // count as a step.
    if (_nowPage == oldPage && nowPointDownTime < quickPageStepDuration &&
        std::abs(moveOffset) >= quickPageStepMinOffset) {
        // The sign follows the same rule as the page index in Update. With pageOffset -300 and
        // direction 1, a move of -50 gives a positive product and so steps to the next page.
        PageStep(moveOffset * pageOffset * static_cast<float>(moveOffsetPageDirection) > 0 ? 1 : -1);
    }
    moveOffset = 0;
    oldValue = NowPageValue();
}

// While dragging, the page follows the content; otherwise the content follows the page, either at
// constant speed or by smoothing.
void PromotScrollListPageSelect::Update() {
    Init();
    FreshMaxPage();
    // Unscaled time keeps the paging moving when the game's time scale is lowered or zero.
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime);
    float next = 0;
    if (dragging) {
        nowPointDownTime += dt;
        moveOffset = ContentPosition() - oldPagePosition;
        // Counted from the page at the start of the drag, not from the current one, so repeated
        // frames don't add up the same offset.
        SetAndClampNowPageIndex(oldPage + moveOffsetPageDirection * GetPageOffset(moveOffset));
        // With moveOffsetValueDirection at 1 this equals the position the content already has,
        // relative to initOffset.
        next = oldValue + moveOffset * static_cast<float>(moveOffsetValueDirection);
    } else {
        const float target = NowPageValue();
        tempTargetValue = target;
        const float current = ContentPosition() - initOffset;
        // An exact comparison, because both ways of moving below end by assigning the target
        // itself instead of only approaching it.
        if (current == target) {
            _inSnapingPosition = false;
            return;
        }
        if (forceLinerMoveTime > 0) {
            // Constant speed of one page per forceLinerMoveTime seconds, so a jump over several
            // pages takes proportionally longer. With pageOffset 300, time 0.5 and a frame of 0.02
            // s, the step is 12; a remainder of 12 or less lands on the target.
            const float step = std::abs(pageOffset) / forceLinerMoveTime * dt;
            next = std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
        } else if (std::abs(current - target) > 0.1f) {
            next = engine::SmoothDamp(current, GetNearstTargetValue(current, target), velocity, smoothTime, dt);
        } else {
            // Within 0.1 of the target the smoothing is cut short, since it would only creep
            // closer.
            next = target;
        }
    }
    nowValue(next);
    // Also set while dragging; it is cleared on arrival at the target or by FixToPagePosition.
    _inSnapingPosition = true;
}

// ---------------------------------------------------------------- page points

ENGINE_COMPONENT(PromotScrollListPagePoint, engine::Component)

void PromotScrollListPagePoint::Describe(engine::TypeBuilder<PromotScrollListPagePoint>& t) {
    t.Field("scrollPageSelect", &PromotScrollListPagePoint::scrollPageSelect);
    t.Field("alwayFreshPointState", &PromotScrollListPagePoint::alwayFreshPointState);
    t.Field("spriteChangeState", &PromotScrollListPagePoint::spriteChangeState);
    t.Field("useNativeSize", &PromotScrollListPagePoint::useNativeSize);
    t.Field("spriteOn", &PromotScrollListPagePoint::spriteOn);
    t.Field("spriteOff", &PromotScrollListPagePoint::spriteOff);
    t.Field("colorChangeState", &PromotScrollListPagePoint::colorChangeState);
    t.Field("colorOn", &PromotScrollListPagePoint::colorOn);
    t.Field("colorOff", &PromotScrollListPagePoint::colorOff);
    t.Field("setPointPosiiton", &PromotScrollListPagePoint::setPointPosiiton);
    t.Field("alwaySetPointPosition", &PromotScrollListPagePoint::alwaySetPointPosition);
    t.Field("pointOffset", &PromotScrollListPagePoint::pointOffset);
    t.Field("positionAlignment", &PromotScrollListPagePoint::positionAlignment);
    t.Field("pointPrefab", &PromotScrollListPagePoint::pointPrefab);
    t.Field("pointParent", &PromotScrollListPagePoint::pointParent);
    t.Method("FreshPointIndex", static_cast<void (PromotScrollListPagePoint::*)()>(
                                    &PromotScrollListPagePoint::FreshPointIndex));
    t.Method("FreshPositions", &PromotScrollListPagePoint::FreshPositions);
}

int PromotScrollListPagePoint::pageCount() const {
    const PromotScrollListPageSelect* s = scrollPageSelect.Get();
    return s ? s->maxPage() : 0;
}

int PromotScrollListPagePoint::nowPageIndex() const {
    const PromotScrollListPageSelect* s = scrollPageSelect.Get();
    return s ? s->nowPage() : 0;
}

void PromotScrollListPagePoint::Start() {
    // Without a template, one is built from the "on" sprite at its native size. It never enters
    // pointList, and MakePoints hides it after copying.
    if (!pointPrefab && spriteChangeState && useNativeSize) {
        engine::GameObject* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("PagePoint",
                                                                                                    transform());
        auto* img = go->AddComponent<engine::ui::Image>();
        img->sprite = spriteOn;
        img->SetNativeSize();
        pointPrefab = img;
    }
    if (!pointParent) pointParent = GetComponent<engine::ui::RectTransform>();
    // Forced, so that the points get their count, look and positions whatever the stored previous
    // state says.
    FreshPointIndex(true);
}

void PromotScrollListPagePoint::Update() {
    if (alwayFreshPointState) FreshPointIndex(false);
    if (alwaySetPointPosition) FreshPositions();
}

// Brings the number of points up to date first, then marks the current one. With ignorePreState
// set, sprites and colours are written even if they already match.
void PromotScrollListPagePoint::FreshPointIndex(bool ignorePreState) {
    if (!scrollPageSelect) return;
    CheckPointCount(ignorePreState);
    const int now = nowPageIndex();
    bool lost = false;
    for (std::size_t i = 0; i < pointList.size(); ++i) {
        engine::ui::Image* p = pointList[i].Get();
        if (!p) {
            lost = true;
            continue;
        }
        SetPointState(p, static_cast<int>(i) == now, ignorePreState);
    }
    // Some points were destroyed elsewhere. The rebuild waits until the loop is over because
    // MakePoints erases from the list being walked; replacements get their on or off look at the
    // next call.
    if (lost) CheckPointCount(true);
}

void PromotScrollListPagePoint::CheckPointCount(bool ignorePreState) {
    int count = pageCount();
    // A single page needs no marks, so it is treated as none.
    if (count == 1) count = 0;
    if (!ignorePreState && count == prePointCount) return;
    prePointCount = count;
    MakePoints(count);
    FreshPositions();
}

// Grows the pool but never shrinks it: surplus points are deactivated and reused when the page
// count rises again. Dead references go first, so the size counts only live points.
void PromotScrollListPagePoint::MakePoints(int count) {
    std::erase_if(pointList, [](const engine::Ref<engine::ui::Image>& r) { return !r.Get(); });
    engine::ui::Image* prefab = pointPrefab.Get();
    engine::Transform* parent = pointParent ? static_cast<engine::Transform*>(pointParent.Get()) : transform();
    while (prefab && static_cast<int>(pointList.size()) < count) {
        auto* copy = engine::Instantiate(prefab, parent);
        copy->transform()->SetLocalScale(prefab->transform()->localScale());
        pointList.emplace_back(copy);
    }
    // A template that sits in the scene is not itself a point.
    if (prefab && prefab->gameObject()->activeSelf()) prefab->gameObject()->SetActive(false);
    // Sets every point's active state explicitly, so it doesn't matter in which state a copy
    // starts out.
    for (std::size_t i = 0; i < pointList.size(); ++i) {
        engine::GameObject* go = pointList[i]->gameObject();
        const bool on = static_cast<int>(i) < count;
        if (go->activeSelf() != on) go->SetActive(on);
    }
}

void PromotScrollListPagePoint::SetPointState(engine::ui::Image* point, bool on, bool ignorePreState) {
    if (!point) return;
    if (spriteChangeState) {
        const auto& s = on ? spriteOn : spriteOff;
        if (ignorePreState || point->sprite != s) {
            point->sprite = s;
            if (useNativeSize) point->SetNativeSize();
        }
    }
    if (colorChangeState) {
        const engine::Color c = on ? colorOn : colorOff;
        const engine::Color d = point->color;
        const float dist = (c.r - d.r) * (c.r - d.r) + (c.g - d.g) * (c.g - d.g) + (c.b - d.b) * (c.b - d.b) +
                           (c.a - d.a) * (c.a - d.a);
        // The distance is squared, so 1e-10 stands for a difference of about 0.00001; smaller ones
        // are ignored to spare needless colour writes.
        if (ignorePreState || dist >= 1e-10f) point->color = c;
    }
}

void PromotScrollListPagePoint::FreshPositions() {
    if (!scrollPageSelect || !setPointPosiiton) return;
    // The number of gaps between points, one less than the number of pages.
    const float a = static_cast<float>(pageCount() - 1);
    const int col = static_cast<int>(positionAlignment) % 3;  // left, centre, right
    const int row = static_cast<int>(positionAlignment) / 3;  // upper, middle, lower
    const float ox = pointOffset.x, oy = pointOffset.y;
    // Places the first point so that the whole row fits the alignment. With 5 pages and an x
    // offset of 20, centring starts at -20 * 4 / 2 = -40 and the points land on -40, -20, 0, 20
    // and 40; right alignment starts at -80 and ends at 0.
    pointInitPosition.x = col == 0 ? 0 : col == 1 ? -ox * a / 2 : -ox * a;
    pointInitPosition.y = row == 0 ? -oy * a : row == 1 ? -oy * a / 2 : 0;
    for (std::size_t i = 0; i < pointList.size(); ++i) {
        engine::ui::Image* p = pointList[i].Get();
        if (!p) continue;
        auto* rt = p->GetComponent<engine::ui::RectTransform>();
        if (!rt) continue;
        const float k = static_cast<float>(i);
        rt->SetAnchoredPosition(pointInitPosition + pointOffset * k);
    }
}

// ---------------------------------------------------------------- point window

ENGINE_COMPONENT(PromotScrollListPagePointArea, engine::Component)

void PromotScrollListPagePointArea::Describe(engine::TypeBuilder<PromotScrollListPagePointArea>& t) {
    t.Field("displayCount", &PromotScrollListPagePointArea::displayCount);
    t.Field("minArrowFlag", &PromotScrollListPagePointArea::minArrowFlag);
    t.Field("maxArrowFlag", &PromotScrollListPagePointArea::maxArrowFlag);
    t.Field("minHidePoint", &PromotScrollListPagePointArea::minHidePoint);
    t.Field("maxHidePoint", &PromotScrollListPagePointArea::maxHidePoint);
    t.Field("pagePoint", &PromotScrollListPagePointArea::pagePoint);
    t.Field("pageRect", &PromotScrollListPagePointArea::pageRect);
}

void PromotScrollListPagePointArea::ToggleItem(engine::GameObject* item, bool on) {
    if (item && item->activeSelf() != on) item->SetActive(on);
}

// Must run before FreshPointState, which relies on the page rect, axis and spacing set here.
// Boundary transforms that aren't assigned default to the arrows themselves.
void PromotScrollListPagePointArea::InitPointRange() {
    PromotScrollListPagePoint* pp = pagePoint.Get();
    if (!pp) return;
    if (!pageRect) pageRect = pp->GetComponent<engine::ui::RectTransform>();
    if (!minHidePoint && minArrowFlag) minHidePoint = minArrowFlag->transform();
    if (!maxHidePoint && maxArrowFlag) maxHidePoint = maxArrowFlag->transform();
    // The window arithmetic in FreshPointState assumes a row centred on its parent, so any other
    // alignment is replaced and the points are laid out again.
    if (pp->positionAlignment != engine::TextAnchor::MiddleCenter) {
        pp->positionAlignment = engine::TextAnchor::MiddleCenter;
        pp->FreshPositions();
        if (auto* r = pageRect.Get()) r->SetPivot({0.5f, 0.5f});
    }
    const engine::Vector2 o = pp->pointOffset;
    axisDirection = o.x > o.y ? engine::ui::Axis::Horizontal : engine::ui::Axis::Vertical;
    pointOffset = std::max(o.x, o.y);
    if (auto* own = GetComponent<engine::ui::RectTransform>())
        own->SetSizeWithCurrentAnchors(axisDirection, pointOffset * static_cast<float>(displayCount));
}

// Shifts the strip just far enough to keep the current point inside the window, then hides the
// points beyond the boundaries and shows an arrow on each side where something is hidden.
void PromotScrollListPagePointArea::FreshPointState() {
    PromotScrollListPagePoint* pp = pagePoint.Get();
    engine::ui::RectTransform* rect = pageRect.Get();
    if (!pp || !rect) return;
    const bool horizontal = axisDirection == engine::ui::Axis::Horizontal;
    const int n = pp->pageCount();
    countOffset = n - displayCount;
    // The strip's position when the window shows the first points. With 9 pages, 5 shown and
    // spacing 20, countOffset is 4 and this is 40; the last points show at -40.
    maxOffset = pointOffset * static_cast<float>(countOffset) / 2;
    engine::Vector2 pos = rect->anchoredPosition();
    localOffset = horizontal ? pos.x : pos.y;
    if (countOffset > 0 && pointOffset != 0) {
        const int p = pp->nowPageIndex();
        // The two limits between which the current point stays visible. Continuing the example,
        // page 6 gives 40 - 20 * 4 = -40 and 40 - 20 * 2 = 0, so a strip at 40 moves to 0 and
        // point 6 becomes the last one shown.
        minLocalPosition = maxOffset - pointOffset * static_cast<float>(std::clamp(p, 0, countOffset));
        maxLocalPosition = maxOffset - pointOffset * static_cast<float>(std::clamp(p + 1 - displayCount, 0,
                                                                                    countOffset));
        // Aligns the strip to whole steps from maxOffset, rounding towards it: in the example, a
        // strip at 10 gives -30 / 20 = -1.5, cut to -1, and so lands on 20.
        float snapped = maxOffset + pointOffset * std::trunc((localOffset - maxOffset) / pointOffset);
        snapped = std::clamp(snapped, std::min(minLocalPosition, maxLocalPosition),
                             std::max(minLocalPosition, maxLocalPosition));
        (horizontal ? pos.x : pos.y) = snapped;
        rect->SetAnchoredPosition(pos);
    }
    if (!minArrowFlag || !maxArrowFlag) return;
    engine::Transform* lo = minHidePoint ? minHidePoint.Get() : minArrowFlag->transform();
    engine::Transform* hi = maxHidePoint ? maxHidePoint.Get() : maxArrowFlag->transform();
    // World positions, because the boundaries and the points may have different parents.
    minPosition = lo->position();
    maxPosition = hi->position();
    const float minW = horizontal ? minPosition.x : minPosition.y;
    const float maxW = horizontal ? maxPosition.x : maxPosition.y;
    bool hiddenBefore = false, hiddenBeyond = false;
    // Stops at the page count, since the pool may hold further, inactive points.
    for (int i = 0; i < n && i < static_cast<int>(pp->pointList.size()); ++i) {
        engine::ui::Image* img = pp->pointList[static_cast<std::size_t>(i)].Get();
        if (!img) continue;
        const engine::Vector3 w = img->transform()->position();
        const float v = horizontal ? w.x : w.y;
        bool show = true;
        if (v < minW) {
            show = false;
            hiddenBefore = true;
        } else if (v > maxW) {
            show = false;
            hiddenBeyond = true;
        }
        // Disables the image rather than the object, whose active state MakePoints uses for the
        // page count. A point exactly on a boundary stays visible.
        if (img->enabled() != show) img->SetEnabled(show);
    }
    ToggleItem(minArrowFlag.Get(), hiddenBefore);
    ToggleItem(maxArrowFlag.Get(), hiddenBeyond);
}

}  // namespace Quillet
