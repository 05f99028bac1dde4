#pragma once
// UITween: animates one property of its own object between three configured states (show start, show target,
// hide) and is played by group name. Every enabled tween is in one registry, in enable order; the by-name calls
// act on the tweens of that name registered when the call begins (one registered, disabled or destroyed since
// is skipped). Showing or hiding sends "BRASKUIShow" / "BRASKUIHide" to the own object after the delay, raises
// TweenStartEvent (shows) and, at the end of the tween, runs the one-shot OverCallBack, raises TweenOverEvent and
// can chain to another group. Delayed calls and tweens are bound to the component and do nothing once it is gone.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/curves.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"
#include "engine/tween/tween.h"
#include "ui/tween_enum_names.h"

namespace engine {
class SpriteRenderer;
namespace ui {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace Varnel::Widget {

// The property a tween animates.
enum class UITweenType : std::int32_t {
    uiPosition = 0,       // anchored 3D position (local position when isTransfromPosition)
    uiScale = 1,          // local scale
    uiRotate = 2,         // local Euler angles, the short way
    uiRectTransfrom = 3,  // size delta
    uiColor = 4,          // graphic colour (sprite renderer when isSprite)
    CanvasGroupAlpha = 5, // canvas-group alpha
    FillAmount = 6,       // image fill amount
    uiColorGradient = 7,  // colorGradient evaluated at currentGradient
};

class UITween : public engine::Component {
    ENGINE_TYPE(UITween)

    using Ease = engine::tween::Ease;
    using LoopType = engine::tween::LoopType;
    using TweenList = std::vector<engine::Ref<UITween>>;

    static inline bool ShowDebug = true;  // debug switch; nothing reads it

    UITweenType tweenType = UITweenType::uiPosition;
    std::string tweenName;
    float showTime = 0.5f;
    float hideTime = 0.5f;
    float showDelayTime = 0;
    float hideDelayTime = 0;
    Ease showEase = Ease::Linear;
    bool useShowAnmation = false;
    bool useHideAnmation = false;
    engine::AnimationCurve showAnimationCurve;
    engine::AnimationCurve hideAnimationgCurve;
    Ease hideEase = Ease::Linear;
    bool ignoreTimeScale = true;
    int showLoopTime = 1;
    LoopType showLoopType = LoopType::Restart;
    int hideLoopTime = 1;
    LoopType hideLoopType = LoopType::Restart;
    bool autoPlay = false;
    bool autoPlayThisID = false;
    bool isTweening = false;
    bool isRelated = false;
    bool isHideFromTarget = true;
    bool isTransfromPosition = false;
    bool isSprite = false;
    bool isShow = false;
    bool isHide = false;
    bool useTweenOverCall = false;
    std::string ShowOverNextIDToPlayer;
    std::string HideOverNextIDToPlayer;
    float ShowOverNextIDToPlayerDelay = 0;
    float HideOverNextIDToPlayerDelay = 0;
    bool showOverIsUseShow = true;
    bool HideOverIsUseShow = true;
    engine::Vector3 showStartPosition{0, 0, 0}, showTargetPosition{0, 0, 0}, hidePosition{0, 0, 0};
    engine::Vector3 showStartAngle{0, 0, 0}, showTargetAngle{0, 0, 0}, hideAngle{0, 0, 0};
    engine::Vector3 showStartScale{0, 0, 0}, showTargetScale{0, 0, 0}, hideScale{0, 0, 0};
    engine::Vector2 showStartSize{0, 0}, showTargetSize{0, 0}, hideSize{0, 0};
    engine::Color showStartColor{0, 0, 0, 0}, showTargetColor{0, 0, 0, 0}, hideColor{0, 0, 0, 0};
    float startAlpha = 0, showTargetAlpha = 0, hideAlpha = 0;
    float startFillAmont = 0, showTargetFillAmont = 0, hideFillAmont = 0;
    engine::Gradient colorGradient;
    float currentGradient = 0;
    float showStartColorGradient = 0, showTargetColorGradient = 0, hideColorGradient = 0;
    bool hideActive = false;
    bool showActive = true;
    engine::Ref<engine::GameObject> rootTarget;
    engine::Ref<UITween> m_handler;  // returned by GetTweenHandler; nothing sets it
    std::function<void()> OverCallBack;  // one-shot: run at the end of the next show or hide tween, then cleared
    engine::EventBinding TweenStartEvent;
    engine::EventBinding TweenOverEvent;
    engine::tween::TweenHandle waitForDestroyTweener;  // the tween last made by Show or Hide

    // Cached components of the own object, each looked up on first use.
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Graphic> image;
    engine::Ref<engine::ui::Image> _uiImage;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    // The registry: every enabled tween, in enable order (destroyed entries read null until pruned).
    static TweenList& totalTweenList();

    // --- Lifecycle
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- Playing and jumps
    // Plays the show tween from the show-start values (see the file note).
    void Show();
    // Plays the hide tween (from the show target when isHideFromTarget).
    void Hide();
    // Jumps to the show-start values; the state counts as hidden. Raises TweenStartEvent.
    void SetShow();
    // Jumps to the show-target values; shown.
    void SetTarget();
    // Jumps to the hide values; hidden. Raises TweenOverEvent.
    void SetHide();
    // End of a show or hide tween: OverCallBack, TweenOverEvent, root target, chaining.
    void TweenOver();
    // Applies the root target's active state for the current state flags.
    void SetActive();

    // --- Group calls on the own name (bound to buttons and animation events)
    void ShowAllThisName();    // when not shown: ShowTween(own name, true)
    void HideAllThisName();    // when not hidden: HideTween(own name, true)
    void ShowUIByName();       // ShowTween(own name, true)
    void HideUIByName();       // HideTween(own name, true)
    void SetUIShowByName();    // SetTweenShow(own name)
    void SetUITargetByName();  // SetTweenTarget(own name)
    void SetUIHideByName();    // SetTweenHide(own name)
    // The chained calls: show (or hide) the group named by ShowOverNextIDToPlayer / HideOverNextIDToPlayer.
    void ShowOverPlayNextTween();
    void HideOverPlayNextTween();
    // Plays Hide; the callback is not used.
    void PerformOnHideTweens(std::function<void()> callBack);
    UITween* GetTweenHandler() const { return m_handler.Get(); }

    // --- Authoring helpers
    // Adds a canvas group to the own object when it has none.
    void CheckAndAddCanvasGroup();
    // Colours the graphic (or sprite renderer) with colorGradient at currentGradient.
    void UpdateCurrentGradientColorValue();
    // Store the property's current value as the show-start / show-target / hide value of the kind.
    void UpdateShowStartValue();
    void UpdateTargetValue();
    void UpdateHideValue();
    // Copies the configuration of `source` onto `target` (not the fill amounts and gradient settings); a source
    // whose root target is its own object gives the copy its own object.
    static void CopyTweenSetting(const UITween& source, UITween& target);

    // --- Value properties of the kind's property (read or write the live component)
    engine::Vector3 GetPositionValue();  // local position when isTransfromPosition, else anchored position
    void SetPositionValue(engine::Vector3 v);
    engine::Vector3 GetRotationValue();  // local Euler angles
    void SetRotationValue(engine::Vector3 v);
    engine::Vector3 GetScaleValue();
    void SetScaleValue(engine::Vector3 v);
    engine::Vector2 GetUiRectSizeValue();
    void SetUiRectSizeValue(engine::Vector2 v);
    engine::Color GetColorValue();  // sprite renderer colour when isSprite, else graphic colour
    void SetColorValue(engine::Color v);
    engine::Color uIComponentColor() { return GetColorValue(); }
    void SetUIComponentColor(engine::Color v) { SetColorValue(v); }
    float AlphaValue();
    void SetAlphaValue(float v);
    float FillAmountValue();
    void SetFillAmountValue(float v);
    // Writes currentGradient and re-colours at once.
    void SetGradientValue(float v);

    // --- By name: act on the registered tweens whose tweenName equals the name (empty name: nothing)
    // Show on each that is not shown, or on all when ingorePreState.
    static void ShowTween(std::string_view tweenId, bool ingorePreState);
    // Hide on each that is not hidden, or on all when ingorePreState.
    static void HideTween(std::string_view tweenId, bool ingorePreState);
    static void SetTweenShow(std::string_view tweenId);
    static void SetTweenTarget(std::string_view tweenId);
    static void SetTweenHide(std::string_view tweenId);
    // showFlag: SetTweenTarget when withoutTween, else ShowTween; else SetTweenHide or HideTween.
    static void ToggleToState(std::string_view tweenName, bool showFlag, bool ingorePreState, bool withoutTween);
    // True when a registered tween of that name is tweening; false for an empty name.
    static bool GetIsTweening(std::string_view tweenId);
    // The by-name calls for each name in order.
    static void ShowTween(const std::vector<std::string>& tweenIds, bool ingorePreState);
    static void HideTween(const std::vector<std::string>& tweenIds, bool ingorePreState);
    static void SetTweenShow(const std::vector<std::string>& tweenIds);
    static void SetTweenTarget(const std::vector<std::string>& tweenIds);
    static void SetTweenHide(const std::vector<std::string>& tweenIds);

    // --- One component (null: error "Target Item is null. --> " + game time)
    static void ShowTween(UITween* item, bool ingorePreState);
    static void HideTween(UITween* item, bool ingorePreState);
    static void SetTweenShow(UITween* item);
    static void SetTweenTarget(UITween* item);
    static void SetTweenHide(UITween* item);

    // --- Collections (null and destroyed entries skipped)
    static void ShowTween(const TweenList& items, bool ingorePreState);
    static void HideTween(const TweenList& items, bool ingorePreState);
    static void ShowTween(bool ingorePreState, const TweenList& items);
    static void HideTween(bool ingorePreState, const TweenList& items);
    static void SetTweenShow(const TweenList& items);
    static void SetTweenTarget(const TweenList& items);
    static void SetTweenHide(const TweenList& items);
    static void ToggleToState(const TweenList& items, bool showFlag, bool ingorePreState, bool withoutTween);
    static void UpdateShowStartValue(const TweenList& items);
    static void UpdateTargetValue(const TweenList& items);
    static void UpdateHideValue(const TweenList& items);
    static void UpdateCurrentGradientColorValue(const TweenList& items);

private:
    enum class Phase { Show, Hide };
    // Show and Hide share one shape; `phase` selects the fields.
    void Play(Phase phase);
    // The library tween of the kind towards `end` values of `phase`; empty when the kind has no component.
    engine::tween::TweenHandle MakeTween(Phase phase);
    // Writes the show-start / show-target / hide values of the kind (false when the kind has no component).
    bool ApplyValues(int which);
    // Stops the running library tweens of the animated component without completing them.
    void KillKindTweens();
    // Whether the kind has the component it animates (logs once per call for content faults).
    bool HasKindComponent(bool logMissing);
    void Jump(int which, bool show, bool hide, engine::EventBinding* event);
    void CaptureValue(int which);

    engine::ui::RectTransform* Rect();
    engine::ui::Graphic* GraphicComponent();
    engine::ui::Image* ImageComponent();
    engine::ui::CanvasGroup* CanvasGroupComponent();
    engine::SpriteRenderer* SpriteComponent();

    // Calls fn on each registered tween of that name, as registered when the call begins.
    static void ForEachNamed(std::string_view name, const std::function<void(UITween&)>& fn);

    bool registered_ = false;
};

}  // namespace Varnel::Widget

ENGINE_ENUM_NAMES(Varnel::Widget::UITweenType, "uiPosition", "uiScale", "uiRotate", "uiRectTransfrom", "uiColor",
                  "CanvasGroupAlpha", "FillAmount", "uiColorGradient");
