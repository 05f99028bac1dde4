#pragma once
// The buttons that offer a rewarded video. Each asks the services facade every frame whether a video can be
// shown and switches between its ready and no-video looks, starts the video when tapped and passes the reward
// on when the facade pays it (OnRewardAdCompleted). WatchAdGetReward and WatchADsGetRewardNoWait drop a second
// reward report within 0.5 s of real time. The RewardWatchAdButton kinds leave starting the video to their
// owner's callbacks; WatchADsToSkipLevel uses one to skip the current level.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"
#include "services/sdk_component.h"

namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

namespace rewarded_ads {
// The facade's readiness (false without a facade).
bool IsRewardAdReady();
// Starts a video paying target (the facade ignores the request when none is ready).
void WatchRewardAd(SDKComponent* target);
// The tip dialog "No Ad Available PLEASE CHECK YOUR INTERNET CONNECTION.".
void ShowNoAdTip(engine::GameObject* target);
// The usage event analyticsKey, "ByWatch Ad", what.
void LogWatchEvent(const std::string& analyticsKey, const char* what);
constexpr double kRewardGuardSeconds = 0.5;
}  // namespace rewarded_ads

// Press and breathing scale of a button: the base scale breathes between 1 and 1 + animteValue at 0.2 per
// second, a press grows it by clickvalue; the scale moves at most one unit per second (game time).
class WatchAdGetRewardButtonEffect : public engine::Component,
                                     public engine::ui::IPointerDownHandler,
                                     public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(WatchAdGetRewardButtonEffect)

    bool clickEffect = true;
    bool IsAnimate = true;
    float animteValue = 0.1f;
    float clickvalue = 0.1f;
    float nowValue = 1;
    int nowDir = 1;
    int clickDir = 0;

    void Update() override;
    void OnPointerDown(const engine::ui::PointerEventData&) override {
        if (clickEffect) clickDir = 1;
    }
    void OnPointerUp(const engine::ui::PointerEventData&) override {
        if (clickEffect) clickDir = 0;
    }
};

// Three looks: watch (video ready), no-ad, and waiting (while `wait`).
class WatchAdGetReward : public SDKComponent {
    ENGINE_TYPE(WatchAdGetReward)

    bool isUseAnalytics = false;
    std::string analyticsKey;
    std::string keyWord;
    engine::Ref<engine::ui::Text> text;
    int watchTimes = 3;
    float waitTime = 600;
    double lastTime = 0;
    engine::Ref<engine::ui::Button> watchAdButton, waitAdButton, noAdButton;
    bool nowAdState = false;
    bool wait = false;
    float keepTime = 0;
    engine::ui::UiEvent<> OnReward;
    bool autoAddWatchAdButtonEffect = true;
    // The reward event as templates bind it.
    engine::EventBinding OnRewardBinding() const { return OnReward.binding; }
    void SetOnRewardBinding(engine::EventBinding b) { OnReward.binding = std::move(b); }

    void Start() override;
    void Update() override;
    void OnWatchVideo();
    void NoAdDialog();
    void OnRewardAdCompleted() override;
    // Applies the looks for nowAdState and wait.
    void SetLooks();
    // Shows or hides a button's object only when its state differs.
    static void ToggleButton(engine::ui::Button* button, bool flag);
};

// Two looks (watch / no-ad), both set every frame.
class WatchADsGetRewardNoWait : public SDKComponent {
    ENGINE_TYPE(WatchADsGetRewardNoWait)

    bool isUseAnalytics = false;
    std::string analyticsKey;
    std::string keyWord;
    engine::Ref<engine::ui::Button> watchAdButton, noAdButton;
    bool nowAdState = false;
    float keepTime = 0;
    engine::ui::UiEvent<> OnReward;
    engine::EventBinding OnRewardBinding() const { return OnReward.binding; }
    void SetOnRewardBinding(engine::EventBinding b) { OnReward.binding = std::move(b); }

    void Update() override;
    void OnWatchVideo();
    void OnNoAD();
    void OnRewardAdCompleted() override;
};

// Two looks on scene objects, applied when readiness changes; the no-video tap shows the tip and raises
// onNoAvailable.
class WatchAdButtonWithTwoStates : public SDKComponent {
    ENGINE_TYPE(WatchAdButtonWithTwoStates)

    bool isUseAnalytics = false;
    std::string analyticsKey;
    bool adStateFlag = false;
    bool preAdStateFalg = true;
    engine::Ref<engine::GameObject> availableObject, noAvailableObject;
    std::function<void()> onClickWatchVideoAnalyticsAction;
    engine::ui::UiEvent<> onNoAvailable;
    engine::ui::UiEvent<> OnReward;
    // The two events as templates bind them.
    engine::EventBinding onNoAvailableBinding() const { return onNoAvailable.binding; }
    void SetOnNoAvailableBinding(engine::EventBinding b) { onNoAvailable.binding = std::move(b); }
    engine::EventBinding OnRewardBinding() const { return OnReward.binding; }
    void SetOnRewardBinding(engine::EventBinding b) { OnReward.binding = std::move(b); }

    void Awake() override;
    void Update() override { CheckAdState(false); }
    void CheckVidwoAdPreloadState() { CheckAdState(false); }
    void CheckAdState(bool ignorePreState);
    void SetAdState();
    void OnClickWatchVideo();
    void NoAd();
    void OnRewardAdCompleted() override;
    static void ToggleActive(engine::GameObject* target, bool flag);
};

// As WatchAdButtonWithTwoStates without dialog and usage events.
class WatchAdWitchTwoStates_FlyReward : public SDKComponent {
    ENGINE_TYPE(WatchAdWitchTwoStates_FlyReward)

    bool adStateFlag = false;
    bool preAdStateFalg = true;
    engine::Ref<engine::GameObject> availableObject, noAvailableObject;
    engine::ui::UiEvent<> onNoAvailable;
    engine::ui::UiEvent<> OnReward;

    void Awake() override { SetAdState(); }
    void Update() override { CheckVidwoAdPreloadState(); }
    // The template-bound calls of the two events.
    engine::EventBinding OnRewardBinding() const { return OnReward.binding; }
    void SetOnRewardBinding(engine::EventBinding b) { OnReward.binding = std::move(b); }
    engine::EventBinding onNoAvailableBinding() const { return onNoAvailable.binding; }
    void SetOnNoAvailableBinding(engine::EventBinding b) { onNoAvailable.binding = std::move(b); }
    void CheckVidwoAdPreloadState();
    void SetAdState();
    void OnClickWatchVideo();
    void OnRewardAdCompleted() override;
};

// Texts and a sprite for the two looks; taps only call the owner's callbacks (which may start the video).
class RewardWatchAdButton : public SDKComponent {
    ENGINE_TYPE(RewardWatchAdButton)

    bool isUseAnalytics = false;
    std::string analyticsKey;
    bool adStateFlag = false;
    bool preAdStateFalg = true;
    engine::Ref<engine::ui::Text> adStateAvailableText, adStateNoAvailableText;
    engine::Ref<engine::ui::Image> adStateImage;
    std::shared_ptr<engine::ui::Sprite> availableSprite, noAvailableSprite;
    std::function<void()> availableAction, noAvailableAction, finishWatchAdAction;
    std::function<void(RewardWatchAdButton*)> availableActionButton, noAvailableActionButton, finishWatchAdActionButton;
    bool showNoVailableAdDialog = true;

    void Awake() override { SetAdState(); }
    void Update() override;
    virtual void SetAdState();
    void OnClickWatchVideo();
    void OnClickNoAvailableVideo() {}
    void OnRewardAdCompleted() override;

protected:
    virtual bool UsesAnalytics() const { return isUseAnalytics; }
};

// RewardWatchAdButton with a ready-only animation and the image at native size; no usage events.
class RewardWatchAdButtonItem : public RewardWatchAdButton {
    ENGINE_TYPE(RewardWatchAdButtonItem)

    engine::Ref<engine::Component> imageAnimation;
    bool isSetNative = true;

    void SetAdState() override;

protected:
    bool UsesAnalytics() const override { return false; }
};

// Makes a RewardWatchAdButton skip the current level once its video has paid.
class WatchADsToSkipLevel : public engine::Component {
    ENGINE_TYPE(WatchADsToSkipLevel)

    engine::Ref<RewardWatchAdButton> watchADToSkipLevel;

    void Start() override;
    void OnClickWatchVideo(RewardWatchAdButton* button);
    // Unlocks and enters the next level and reloads the scene through "Loading"; without one loads "Cover".
    static void SuccessSkipLevel();
};
