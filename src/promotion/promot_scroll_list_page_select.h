#pragma once
// A paged carousel over a scroll view of promotion items. PromotScrollListPageSelect snaps the content to whole
// pages: while the player drags, the page follows the drag (halves round to even); on release a short quick flick
// steps one page; then the content glides to the page, smoothly (critically damped) or at one page per
// forceLinerMoveTime. It sits on the scroll view's object and takes the view's drag events. PromotScrollListPagePoint
// shows one point per page and marks the current one; PromotScrollListPagePointArea shows a window of the points,
// moves it with the current page and shows arrows on the sides where points are hidden. With a promotion scroll
// list set, the page count follows the list's games every frame and its scroll view is the one paged.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/font/text_layout.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_scroll_list.h"

namespace Quillet {

class PromotScrollListPageSelect : public engine::Component,
                                   public engine::ui::IDragHandler,
                                   public engine::ui::IEndDragHandler {
    ENGINE_TYPE(PromotScrollListPageSelect)

public:
    engine::ui::UiEvent<> pageChangeEvent;
    engine::Ref<PromotScrollList> scrollList;
    engine::EventBinding pageChangeEventBinding() const { return pageChangeEvent.binding; }
    void SetPageChangeEventBinding(engine::EventBinding b) { pageChangeEvent.binding = std::move(b); }
    engine::Ref<engine::ui::ScrollRect> _scrollRect;
    int pageElementCount = 1;
    int _nowPage = 0;
    int _maxPage = 5;
    float pageOffset = 100;
    bool dragging = false;
    bool _inSnapingPosition = false;
    float forceLinerMoveTime = -1;
    float smoothTime = 0.2f;
    float velocity = 0;
    float moveOffset = 0;
    int moveOffsetPageDirection = 1;
    int moveOffsetValueDirection = 1;
    float oldPagePosition = 0;
    float quickPageStepDuration = 0.25f;
    float quickPageStepMinOffset = 30;
    float nowPointDownTime = 0;
    int oldPage = 0;
    bool inited = false;
    float initOffset = 0;
    float oldValue = 0;
    float tempTargetValue = 0;
    float _nowValue = 0;

    int nowPage() const { return _nowPage; }
    void nowPage(int value);
    int maxPage() const { return _maxPage; }
    void maxPage(int value);
    bool inSnapingPosition() const { return _inSnapingPosition; }
    float nowValue() const { return _nowValue; }
    void nowValue(float value);
    engine::ui::ScrollRect* scrollRect() const { return _scrollRect.Get(); }

    void SetAndClampNowPageIndex(int index, bool withoutTween);
    void SetAndClampNowPageIndex(int index) { SetAndClampNowPageIndex(index, false); }
    void PageStep(int step, bool withoutTween) { SetAndClampNowPageIndex(nowPage() + step, withoutTween); }
    void PageStep(int step) { PageStep(step, false); }
    void SetMaxPage(int totalCount);
    void SetMaxPage(int totalCount, int countPerPage);
    int GetElementPageIndex(int elementIndex) const;
    float PageValue(int page) const { return static_cast<float>(page) * pageOffset; }
    float NowPageValue() const { return PageValue(_nowPage); }
    float GetMoveOffset() const { return ContentPosition() - oldPagePosition; }
    int GetPageOffset(float value) const;
    static float GetNearstTargetValue(float /*current*/, float target) { return target; }
    void TriggerPageChangeEvent() { pageChangeEvent.Invoke(this); }
    void FixToPagePosition();
    void Init();
    void FreshMaxPage();

    // The content's anchored position along the scroll axis, and writing it (the other coordinate kept).
    float ContentPosition() const;
    void SetContentPosition(float position);

    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
    void Start() override { Init(); }
    void Update() override;

private:
    int Axis() const;  // 0 x, 1 y, -1 none
};

class PromotScrollListPagePoint : public engine::Component {
    ENGINE_TYPE(PromotScrollListPagePoint)

public:
    engine::Ref<PromotScrollListPageSelect> scrollPageSelect;
    bool alwayFreshPointState = false;
    bool spriteChangeState = true;
    bool useNativeSize = true;
    std::shared_ptr<engine::ui::Sprite> spriteOn;
    std::shared_ptr<engine::ui::Sprite> spriteOff;
    bool colorChangeState = false;
    engine::Color colorOn = engine::Color::White();
    engine::Color colorOff = engine::Color::White();
    bool setPointPosiiton = true;
    bool alwaySetPointPosition = false;
    engine::Vector2 pointInitPosition{0, 0};
    engine::Vector2 pointOffset{50, 0};
    engine::TextAnchor positionAlignment = engine::TextAnchor::MiddleCenter;
    engine::Ref<engine::ui::Image> pointPrefab;
    engine::Ref<engine::ui::RectTransform> pointParent;
    std::vector<engine::Ref<engine::ui::Image>> pointList;
    int prePointCount = -1;

    int pageCount() const;
    int nowPageIndex() const;
    void FreshPointIndex() { FreshPointIndex(false); }
    void FreshPointIndex(bool ignorePreState);
    void FreshPositions();
    void CheckPointCount(bool ignorePreState);
    void SetPointState(engine::ui::Image* point, bool on, bool ignorePreState);
    void MakePoints(int count);

    void Start() override;
    void Update() override;
};

class PromotScrollListPagePointArea : public engine::Component {
    ENGINE_TYPE(PromotScrollListPagePointArea)

public:
    int displayCount = 6;
    engine::Ref<engine::GameObject> minArrowFlag;
    engine::Ref<engine::GameObject> maxArrowFlag;
    engine::Ref<engine::Transform> minHidePoint;
    engine::Ref<engine::Transform> maxHidePoint;
    engine::Ref<PromotScrollListPagePoint> pagePoint;
    engine::Ref<engine::ui::RectTransform> pageRect;
    engine::ui::Axis axisDirection = engine::ui::Axis::Horizontal;
    float pointOffset = 0;
    float maxOffset = 0;
    float localOffset = 0;
    int countOffset = 0;
    float minLocalPosition = 0;
    float maxLocalPosition = 0;
    engine::Vector3 minPosition{0, 0, 0};
    engine::Vector3 maxPosition{0, 0, 0};

    void InitPointRange();
    void FreshPointState();
    static void ToggleItem(engine::GameObject* item, bool on);

    void Start() override { InitPointRange(); }
    void Update() override { FreshPointState(); }
};

}  // namespace Quillet
