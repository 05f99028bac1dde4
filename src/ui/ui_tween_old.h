#pragma once
// The earlier form of the UI tween, still used by a few templates (the bus doors of the bus stop, an authoring
// gauge). It animates one property (position, scale, rotation, size or colour) between a show start, a show
// target and a hide state like Varnel::Widget::UITween, but has no registry: every by-name call searches the
// active older tweens of the loaded scenes, and ShowTween / HideTween play every match whatever its state. No
// root target, events or one-shot callback. Content names it "UITween_old.UITween". TweenSaver only holds a
// reference to one for authoring.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/curves.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Graphic;
class RectTransform;
}  // namespace engine::ui
namespace engine {
class SpriteRenderer;
}

namespace UITween_old {

class UITween : public engine::Component {
    ENGINE_TYPE(UITween)

    enum class UITweenType : std::int32_t { uiPosition = 0, uiScale = 1, uiRotate = 2, uiRectTransfrom = 3, uiColor = 4 };
    using Ease = engine::tween::Ease;
    using LoopType = engine::tween::LoopType;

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
    engine::Ref<UITween> saveInPlay;  // authoring reference; nothing reads it
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Graphic> image;

    void Awake() override;
    void Start() override;

    void Show();
    void Hide();
    // Jumps: stop the running tweens of the animated property (not completed) and set the values.
    void SetShow();    // show-start values; the state flags are left as they were
    void SetTarget();  // show-target values; shown
    void SetHide();    // hide values; hidden
    // End of a show or hide tween: not tweening any more, then chaining to the next group when configured.
    void TweenOver();
    void ShowOverPlayNextTween();
    void HideOverPlayNextTween();
    void ShowUIByName() { ShowTween(tweenName); }
    void HideUIByName() { HideTween(tweenName); }

    // By name: every active older tween of the loaded scenes whose tweenName equals tweenId (empty: nothing).
    static void ShowTween(std::string_view tweenId);
    static void HideTween(std::string_view tweenId);
    static void SetTweenShow(std::string_view tweenId);
    static void SetTweenTarget(std::string_view tweenId);
    static void SetTweenHide(std::string_view tweenId);
    static bool GetIsTweening(std::string_view tweenId);

private:
    void Play(bool show);
    void Jump(int which);
    bool ApplyValues(int which);
    engine::tween::TweenHandle MakeTween(bool show);
    engine::ui::RectTransform* Rect();
    engine::ui::Graphic* Graphic();
    engine::SpriteRenderer* Sprite();
    static void ForEachNamed(std::string_view name, const std::function<void(UITween&)>& fn);
};

// Holds a reference to one older tween for authoring; no behaviour.
class TweenSaver : public engine::Component {
    ENGINE_TYPE(TweenSaver)
    engine::Ref<UITween> tween;
};

}  // namespace UITween_old

ENGINE_ENUM_NAMES(UITween_old::UITween::UITweenType, "uiPosition", "uiScale", "uiRotate", "uiRectTransfrom",
                  "uiColor");
