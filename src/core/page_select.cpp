/*
 * Pages a UI strip by dragging: the pointer moves the rect, nowPage follows from its offset, and
 * Update eases the rect to that page's resting place once the drag is over. Offsets count from
 * oldAnchoredPosition, taken in Awake as the place of page 0. OnPointerDown stores oldPage so that
 * OnEndDrag can tell whether the drag itself already changed the page.
 */
#include "core/page_select.h"

#include <algorithm>
#include <cmath>

#include "core/main.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

ENGINE_COMPONENT(PageSelect, engine::Component)

void PageSelect::Describe(engine::TypeBuilder<PageSelect>& t) {
    t.Field("nowPage", &PageSelect::nowPage);
    t.Field("maxPage", &PageSelect::maxPage);
}

ENGINE_COMPONENT(SelectType1, PageSelect)

void SelectType1::Describe(engine::TypeBuilder<SelectType1>& t) {
    t.Field("draging", &SelectType1::draging);
    t.Field("moveScale", &SelectType1::moveScale);
    t.Field("moveSpeed", &SelectType1::moveSpeed);
    t.Field("movePageByDragSpeed", &SelectType1::movePageByDragSpeed);
    t.Field("rectTransfrom", &SelectType1::rectTransfrom);
    t.Field("moveX", &SelectType1::moveX);
    t.Field("moveY", &SelectType1::moveY);
    t.Field("fixLimit", &SelectType1::fixLimit);
    t.Field("pageDistance", &SelectType1::pageDistance);
    t.Method("PageStep", &SelectType1::PageStep);
}

void SelectType1::PageStep(int step) { nowPage += step; }
bool SelectType1::IsPrePageActionAble() const { return nowPage > 0; }
bool SelectType1::IsNextPageActionAble() const { return nowPage < maxPage - 1; }

// The inner max keeps the upper bound at 0 when maxPage is 0, because std::clamp needs a low bound
// no greater than the high one.
void SelectType1::ClampPage() { nowPage = std::clamp(nowPage, 0, std::max(0, maxPage - 1)); }

void SelectType1::Awake() {
    // A factor for drag deltas: a screen 1600 wide gives 0.5. The max prevents a division by zero.
    screenScale = 800.0f / static_cast<float>(std::max(1, engine::ui::Screen::width()));
    if (engine::ui::RectTransform* rect = rectTransfrom.Get()) oldAnchoredPosition = rect->anchoredPosition();
    // Ten levels a page until the level list sets its own page; never a page the swiper does not have.
    nowPage = (Main::Sington()->nowlevel() - 1) / 10;
    ClampPage();
}

void SelectType1::OnPointerDown(const engine::ui::PointerEventData&) { oldPage = nowPage; }

void SelectType1::OnPointerUp(const engine::ui::PointerEventData&) {}

void SelectType1::OnDrag(const engine::ui::PointerEventData& e) {
    engine::ui::RectTransform* rect = rectTransfrom.Get();
    if (!rect) return;
    engine::Vector2 position = rect->anchoredPosition();
    if (pageDistance != 0 && std::isfinite(pageDistance)) {
        const engine::Vector2 offset = position - oldAnchoredPosition;
        const float along = moveY ? offset.y : offset.x;
        if (moveX || moveY) {
            // Higher pages lie at negative offsets, hence the minus: with pageDistance 800, an
            // offset of -500 is -0.625, which rounds to -1 and selects page 1.
            nowPage = -engine::text::RoundToInt(static_cast<double>(along) / static_cast<double>(pageDistance));
            ClampPage();
        }
    }
    const engine::Vector2 step = e.delta * moveScale * screenScale;
    if (moveX) position.x += step.x;
    if (moveY) position.y += step.y;
    if (fixLimit) {
        // With pageDistance 800 and 3 pages, low is -1600 and the offset stays between -1600 and
        // 0. The min and max below keep the bounds in order for a negative distance too.
        const float low = -pageDistance * static_cast<float>(std::max(0, maxPage - 1));
        if (moveX) position.x = oldAnchoredPosition.x + std::clamp(position.x - oldAnchoredPosition.x, std::min(low, 0.0f), std::max(low, 0.0f));
        if (moveY) position.y = oldAnchoredPosition.y + std::clamp(position.y - oldAnchoredPosition.y, std::min(low, 0.0f), std::max(low, 0.0f));
    }
    rect->SetAnchoredPosition(position);
    draging = e.dragging;
    vec = e.delta;
}

void SelectType1::OnEndDrag(const engine::ui::PointerEventData&) {
    draging = false;
    // Only a drag that ended on its starting page is judged by its last delta: with a threshold of
    // 5, a final x of -8 moves one page on.
    if (nowPage == oldPage) {
        if (moveX) {
            if (vec.x > movePageByDragSpeed) nowPage -= 1;
            else if (vec.x < -movePageByDragSpeed) nowPage += 1;
        }
        if (moveY) {
            if (vec.y > movePageByDragSpeed) nowPage -= 1;
            else if (vec.y < -movePageByDragSpeed) nowPage += 1;
        }
    }
    ClampPage();
}

void SelectType1::Update() {
    // The pointer owns the position during a drag; easing then would pull against it.
    if (draging) return;
    engine::ui::RectTransform* rect = rectTransfrom.Get();
    if (!rect) return;
    const float page = pageDistance * static_cast<float>(nowPage);
    engine::Vector2 target = oldAnchoredPosition;
    if (moveX) target.x -= page;
    else if (moveY) target.y -= page;
    else return;
    // Capped at 1 so a long frame lands on the target instead of passing it: speed 10 over 0.02
    // seconds covers 0.2 of the remaining way.
    const float share = std::min(1.0f, moveSpeed * static_cast<float>(engine::Time::unscaledDeltaTime));
    rect->SetAnchoredPosition(rect->anchoredPosition() + (target - rect->anchoredPosition()) * share);
}
