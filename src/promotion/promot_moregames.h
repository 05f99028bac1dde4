#pragma once
// The tabbed more-games window: a row of tab buttons and one window per tab, each holding a promotion scroll
// list (the active promoted games in one tab, the paged inactive games in another). Switching tabs slides the
// old window out to one side and the new one in from the other: forward (to a tab of a higher tapIndex) the old
// one leaves to the left and the new one enters from the right, backward the other way round. The promotion
// manager makes it from the template "PromotMoregames" on request; its close control destroys it.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_scroll_list.h"

namespace Quillet {

class PromotMoregameTapButton;

// One tab: its order for the slide direction, its button, its window and the list in it.
struct PromotMoregamesTap {
    int tapIndex = -1;
    bool disactiveInHide = true;
    engine::Ref<PromotMoregameTapButton> tapButton;
    engine::Ref<engine::ui::RectTransform> tapWindow;
    engine::Ref<PromotScrollList> scrollList;
    static void Describe(engine::RecordBuilder<PromotMoregamesTap>& r);

    void SetButtonStateView(bool on) const;
    // The first tab whose button is `button` (nullptr when none).
    static PromotMoregamesTap* GetTapByButton(std::vector<PromotMoregamesTap>& taps, const PromotMoregameTapButton* button);
};

class PromotMoregames : public engine::Component {
    ENGINE_TYPE(PromotMoregames)

public:
    bool destroyToClose = true;
    engine::tween::Ease hideTweenType = engine::tween::Ease::OutQuad;
    engine::tween::Ease showTweenType = engine::tween::Ease::OutQuad;
    float tweenDuration = 0.3f;
    engine::Ref<engine::ui::RectTransform> leftSideHideTransform;
    engine::Ref<engine::ui::RectTransform> centerShowTransform;
    engine::Ref<engine::ui::RectTransform> rightSideHideTransform;
    std::vector<engine::tween::TweenHandle> inTweeningTweens;
    PromotMoregamesTap currentTap;
    std::vector<PromotMoregamesTap> taps;

    void Start() override { InitTapWindows(); }

    void OnTapClick(PromotMoregameTapButton* button);
    void Close();
    void CaculateScrollContentSize();
    void InitTapWindows();
    void ChangeToTap(const PromotMoregamesTap* next, bool withoutTween);
    void FinishWindowTweening();
    static void TweenTap(std::vector<engine::tween::TweenHandle>& list, const PromotMoregamesTap* tab,
                         engine::Vector2 from, engine::Vector2 to, float duration, engine::tween::Ease ease,
                         bool deactivateAtEnd);

    // The tab shown (by its button; the first tab while none was chosen).
    const PromotMoregamesTap* CurrentTab() const;

private:
    engine::Vector2 Marker(const engine::Ref<engine::ui::RectTransform>& marker) const;
    bool started_ = false;
};

// A tab button: raises onClickEvent with itself (the template binds it to the window's OnTapClick through
// InvokeClickEvent) and shows its on or off look.
class PromotMoregameTapButton : public engine::Component {
    ENGINE_TYPE(PromotMoregameTapButton)

public:
    engine::ui::UiEvent<PromotMoregameTapButton*> onClickEvent;
    engine::Ref<engine::ui::Image> stateImage;
    std::shared_ptr<engine::ui::Sprite> onStateSprite;
    std::shared_ptr<engine::ui::Sprite> offStateSprite;
    engine::Ref<engine::ui::Text> stateLable;
    engine::Color onStateLableColor{1, 1, 1, 1};
    engine::Color offStateLableColor{1, 1, 1, 1};
    // The window this button switches (the template's binding of onClickEvent).
    engine::Ref<PromotMoregames> owner;

    void InvokeClickEvent();
    void SetButtonStateView(bool on);
    bool isOn() const { return on_; }

private:
    bool on_ = false;
};

}  // namespace Quillet
