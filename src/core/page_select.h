#pragma once
// Paged menus: PageSelect holds the page shown and the page count; SelectType1 is its drag swiper, which moves a
// content rectangle with the pointer and snaps it to whole pages. A quick last drag step that ends on the page
// the press began on flips one page; otherwise the page nearest the content's position wins.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/ui/event_data.h"

namespace engine::ui {
class RectTransform;
}

class PageSelect : public engine::Component {
    ENGINE_TYPE(PageSelect)

    int nowPage = 0;  // the page shown, from 0
    int maxPage = 5;  // the number of pages
};

class SelectType1 : public PageSelect,
                    public engine::ui::IDragHandler,
                    public engine::ui::IEndDragHandler,
                    public engine::ui::IPointerUpHandler,
                    public engine::ui::IPointerDownHandler {
    ENGINE_TYPE(SelectType1)

    bool draging = false;
    float moveScale = 3;                // content move per pointer pixel (times screenScale)
    float moveSpeed = 5;                // share of the remaining way covered per second when snapping
    float movePageByDragSpeed = 50;     // a last drag step beyond this flips a page
    engine::Ref<engine::ui::RectTransform> rectTransfrom;  // the content moved
    bool moveX = true;
    bool moveY = false;
    bool fixLimit = false;              // keep the content between the first and the last page
    float pageDistance = 1280;
    engine::Vector2 vec{0, 0};          // the last drag step
    engine::Vector2 oldAnchoredPosition{0, 0};  // the content's position at page 0
    int oldPage = 0;                    // the page when the press began
    float screenScale = 1;              // 800 / screen width

    // Moves nowPage by step (not clamped).
    void PageStep(int step);
    bool IsPrePageActionAble() const;
    bool IsNextPageActionAble() const;

    void Awake() override;
    void Update() override;

    virtual void OnDrag(const engine::ui::PointerEventData& e) override;
    virtual void OnEndDrag(const engine::ui::PointerEventData& e) override;
    virtual void OnPointerUp(const engine::ui::PointerEventData& e) override;
    virtual void OnPointerDown(const engine::ui::PointerEventData& e) override;

private:
    void ClampPage();
};
