/*
 * Polls SDKManager for a ready video and turns the answer into button looks, taps into video
 * requests and finished videos into rewards. A tap passes an SDKComponent to the facade as the
 * payee, and the reward arrives later through that object's OnRewardAdCompleted, which raises an
 * event or calls the owner's callbacks. Where usage events are on, the click is logged at the tap
 * and the success after the reward handlers have run. WatchADsToSkipLevel shows the callback
 * route: it installs one function on a RewardWatchAdButton to start the video and another to move
 * on to the next level.
 */
#include "metagame/rewarded_ad_buttons.h"

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"
#include "services/analytics_event.h"
#include "services/sdk_manager.h"

ENGINE_COMPONENT(WatchAdGetRewardButtonEffect, engine::Component)
ENGINE_COMPONENT(WatchAdGetReward, SDKComponent)
ENGINE_COMPONENT(WatchADsGetRewardNoWait, SDKComponent)
ENGINE_COMPONENT(WatchAdButtonWithTwoStates, SDKComponent)
ENGINE_COMPONENT(WatchAdWitchTwoStates_FlyReward, SDKComponent)
ENGINE_COMPONENT(RewardWatchAdButton, SDKComponent)
ENGINE_COMPONENT(RewardWatchAdButtonItem, RewardWatchAdButton)
ENGINE_COMPONENT(WatchADsToSkipLevel, engine::Component)

namespace rewarded_ads {

bool IsRewardAdReady() {
    SDKManager* sdk = SDKManager::Instance();
    return sdk && sdk->IsRewardAdReady();
}

void WatchRewardAd(SDKComponent* target) {
    // Without a facade the tap has no effect, and no reward call follows from it.
    if (SDKManager* sdk = SDKManager::Instance()) sdk->WatchRewardAd(target);
}

void ShowNoAdTip(engine::GameObject* target) {
    InfoWindowsCtrl::AddInfo(target, InfoWindowsCtrl::notAdCheckinternet, "", true, "");
}

void LogWatchEvent(const std::string& analyticsKey, const char* what) {
    AnalyticsEvent::LogEventName({analyticsKey, AnalyticsEvent::_byWatchAd, what});
}

}  // namespace rewarded_ads

namespace {

using engine::ui::Button;

// The cast selects the Component form of the call, which also takes GameObjects elsewhere in this
// code; a null text stays null through the cast.
void ShowText(const engine::Ref<engine::ui::Text>& text, bool flag) {
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(text.Get()), flag);
}

}  // namespace

// ---- WatchAdGetRewardButtonEffect

void WatchAdGetRewardButtonEffect::Describe(engine::TypeBuilder<WatchAdGetRewardButtonEffect>& t) {
    t.Field("clickEffect", &WatchAdGetRewardButtonEffect::clickEffect);
    t.Field("IsAnimate", &WatchAdGetRewardButtonEffect::IsAnimate);
    t.Field("animteValue", &WatchAdGetRewardButtonEffect::animteValue);
    t.Field("clickvalue", &WatchAdGetRewardButtonEffect::clickvalue);
}

// Recomputes the wanted scale from the breathing value and the press state, then moves the real
// scale towards it, so presses and releases blend in without a jump. With nowValue 1.05,
// clickvalue 0.1 and the button held, the target is 1.05 * 1.1 = 1.155 on each axis.
void WatchAdGetRewardButtonEffect::Update() {
    const float dt = static_cast<float>(engine::Time::deltaTime);
    const float s = nowValue * (1 + clickvalue * static_cast<float>(clickDir));
    const engine::Vector3 target(s, s, s);
    const engine::Vector3 current = transform()->localScale();
    const engine::Vector3 d = target - current;
    const float dist = glm::length(d);
    // The step is measured along the 3D diagonal: going from 1 to 1.1 on all axes is a distance of
    // about 0.173, so at dt 0.02 each axis gains about 0.0115 and the move takes 9 frames. Taking
    // the target once it is within dt prevents overshoot and keeps a zero distance out of the
    // division. With dt 0 the scale holds still.
    transform()->SetLocalScale(dist <= dt || dist == 0 ? target : current + d * (dt / dist));
    if (IsAnimate) {
        nowValue += dt * static_cast<float>(nowDir) * 0.2f;
        // The direction is chosen by the bound that was passed and not simply flipped, so a value
        // still outside on the next frame keeps heading back. With animteValue 0.1 the rise from 1
        // to 1.1 takes half a second; the value can pass a bound by one frame's step.
        if (nowValue > 1 + animteValue || nowValue < 1) nowDir = nowValue < 1 ? 1 : -1;
    }
}

// ---- WatchAdGetReward

void WatchAdGetReward::Describe(engine::TypeBuilder<WatchAdGetReward>& t) {
    t.Field("isUseAnalytics", &WatchAdGetReward::isUseAnalytics);
    t.Field("analyticsKey", &WatchAdGetReward::analyticsKey);
    t.Field("keyWord", &WatchAdGetReward::keyWord);
    t.Field("text", &WatchAdGetReward::text);
    t.Field("watchTimes", &WatchAdGetReward::watchTimes);
    t.Field("waitTime", &WatchAdGetReward::waitTime);
    t.Field("watchAdButton", &WatchAdGetReward::watchAdButton);
    t.Field("waitAdButton", &WatchAdGetReward::waitAdButton);
    t.Field("noAdButton", &WatchAdGetReward::noAdButton);
    t.Field("wait", &WatchAdGetReward::wait);
    t.Field("autoAddWatchAdButtonEffect", &WatchAdGetReward::autoAddWatchAdButtonEffect);
    t.Property("OnReward", &WatchAdGetReward::OnRewardBinding, &WatchAdGetReward::SetOnRewardBinding);
    t.Method("OnWatchVideo", &WatchAdGetReward::OnWatchVideo);
    t.Method("NoAdDialog", &WatchAdGetReward::NoAdDialog);
}

void WatchAdGetReward::ToggleButton(Button* button, bool flag) {
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(button), flag);
}

void WatchAdGetReward::Start() {
    if (autoAddWatchAdButtonEffect) {
        for (Button* b : {watchAdButton.Get(), waitAdButton.Get(), noAdButton.Get()}) {
            if (!b) continue;
            auto* effect = b->gameObject()->AddComponent<WatchAdGetRewardButtonEffect>();
            // Only the watch button breathes; the wait and no-ad buttons keep just the press
            // effect.
            if (b != watchAdButton.Get()) effect->IsAnimate = false;
        }
    }
    // The listeners hold a Ref and test it at each tap instead of using a bare this, so they do
    // nothing once the Ref reads null. The wait button gets no listener.
    const engine::Ref<WatchAdGetReward> self(this);
    if (Button* b = watchAdButton.Get())
        b->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->OnWatchVideo();
        });
    if (Button* b = noAdButton.Get())
        b->onClick.AddListener([self] {
            if (auto* s = self.Get()) s->NoAdDialog();
        });
    // Readiness is read here so that the first look already fits it, before any Update has run.
    nowAdState = rewarded_ads::IsRewardAdReady();
    SetLooks();
}

// `wait` outranks readiness, so exactly one look applies: with wait set only the wait button
// shows, otherwise the watch button when a video is ready and the no-ad button when none is.
void WatchAdGetReward::SetLooks() {
    ToggleButton(watchAdButton.Get(), nowAdState && !wait);
    ToggleButton(noAdButton.Get(), !nowAdState && !wait);
    ToggleButton(waitAdButton.Get(), wait);
}

void WatchAdGetReward::Update() {
    nowAdState = rewarded_ads::IsRewardAdReady();
    SetLooks();
    // Unscaled time lets the reward guard run out while the game is paused. The value may end
    // slightly below 0, which is why the tests ask for > 0.
    if (keepTime > 0) keepTime -= static_cast<float>(engine::Time::unscaledDeltaTime);
}

// Passes this component as the payee, which is what brings the reward back to its own
// OnRewardAdCompleted. Readiness is not asked again, since the watch button is shown only when the
// last poll found a video.
void WatchAdGetReward::OnWatchVideo() {
    rewarded_ads::WatchRewardAd(this);
    if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_clicked);
}

void WatchAdGetReward::NoAdDialog() { rewarded_ads::ShowNoAdTip(gameObject()); }

void WatchAdGetReward::OnRewardAdCompleted() {
    engine::Log(gameObject()->name() + "OnRewardAdCompleted");
    engine::Log(std::to_string(keepTime));
    // A dropped report neither raises OnReward nor logs a success, and it does not restart the
    // guard. After a reward at 0 s, a report at 0.3 s finds about 0.2 s left and is dropped, while
    // one at 0.6 s pays.
    if (keepTime > 0) return;
    // Set before OnReward is raised, so a second report made from inside a handler is dropped too.
    keepTime = static_cast<float>(rewarded_ads::kRewardGuardSeconds);
    nowAdState = rewarded_ads::IsRewardAdReady();
    SetLooks();
    engine::Log("invoke");
    OnReward.Invoke(this);
    if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_success);
}

// ---- WatchADsGetRewardNoWait

void WatchADsGetRewardNoWait::Describe(engine::TypeBuilder<WatchADsGetRewardNoWait>& t) {
    t.Field("isUseAnalytics", &WatchADsGetRewardNoWait::isUseAnalytics);
    t.Field("analyticsKey", &WatchADsGetRewardNoWait::analyticsKey);
    t.Field("keyWord", &WatchADsGetRewardNoWait::keyWord);
    t.Field("watchAdButton", &WatchADsGetRewardNoWait::watchAdButton);
    t.Field("noAdButton", &WatchADsGetRewardNoWait::noAdButton);
    t.Property("OnReward", &WatchADsGetRewardNoWait::OnRewardBinding, &WatchADsGetRewardNoWait::SetOnRewardBinding);
    t.Method("OnWatchVideo", &WatchADsGetRewardNoWait::OnWatchVideo);
    t.Method("OnNoAD", &WatchADsGetRewardNoWait::OnNoAD);
}

// Has no wait state and no Start, so the looks first follow readiness at the first Update.
void WatchADsGetRewardNoWait::Update() {
    nowAdState = rewarded_ads::IsRewardAdReady();
    WatchAdGetReward::ToggleButton(watchAdButton.Get(), nowAdState);
    WatchAdGetReward::ToggleButton(noAdButton.Get(), !nowAdState);
    if (keepTime > 0) keepTime -= static_cast<float>(engine::Time::unscaledDeltaTime);
}

void WatchADsGetRewardNoWait::OnWatchVideo() {
    rewarded_ads::WatchRewardAd(this);
    if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_clicked);
}

void WatchADsGetRewardNoWait::OnNoAD() { rewarded_ads::ShowNoAdTip(gameObject()); }

void WatchADsGetRewardNoWait::OnRewardAdCompleted() {
    if (keepTime > 0) return;
    // As in WatchAdGetReward, the guard must be running before the handlers are called.
    keepTime = static_cast<float>(rewarded_ads::kRewardGuardSeconds);
    // Switches to the no-video look without asking the facade, which keeps the watch button hidden
    // until the next Update.
    WatchAdGetReward::ToggleButton(watchAdButton.Get(), false);  // the next poll corrects it
    WatchAdGetReward::ToggleButton(noAdButton.Get(), true);
    OnReward.Invoke(this);
    if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_success);
}

// ---- WatchAdButtonWithTwoStates

void WatchAdButtonWithTwoStates::Describe(engine::TypeBuilder<WatchAdButtonWithTwoStates>& t) {
    t.Field("isUseAnalytics", &WatchAdButtonWithTwoStates::isUseAnalytics);
    t.Field("analyticsKey", &WatchAdButtonWithTwoStates::analyticsKey);
    t.Field("availableObject", &WatchAdButtonWithTwoStates::availableObject);
    t.Field("noAvailableObject", &WatchAdButtonWithTwoStates::noAvailableObject);
    t.Property("onNoAvailable", &WatchAdButtonWithTwoStates::onNoAvailableBinding,
               &WatchAdButtonWithTwoStates::SetOnNoAvailableBinding);
    t.Property("OnReward", &WatchAdButtonWithTwoStates::OnRewardBinding, &WatchAdButtonWithTwoStates::SetOnRewardBinding);
    t.Method("OnClickWatchVideo", &WatchAdButtonWithTwoStates::OnClickWatchVideo);
    t.Method("NoAd", &WatchAdButtonWithTwoStates::NoAd);
    t.Method("CheckVidwoAdPreloadState", &WatchAdButtonWithTwoStates::CheckVidwoAdPreloadState);
}

void WatchAdButtonWithTwoStates::ToggleActive(engine::GameObject* target, bool flag) {
    UnlockTypePanel::ToggleOjectActive(target, flag);
}

void WatchAdButtonWithTwoStates::Awake() {
    // adStateFlag is still false here, so an enabled component starts with the no-video look and
    // changes over at the first check that finds a video.
    if (enabled()) SetAdState();
}

void WatchAdButtonWithTwoStates::SetAdState() {
    ToggleActive(availableObject.Get(), adStateFlag);
    ToggleActive(noAvailableObject.Get(), !adStateFlag);
    // Records what is now shown; CheckAdState compares against this, so each change of look must
    // pass through here.
    preAdStateFalg = adStateFlag;
}

// Touches the objects only on a change: when readiness goes from false to true the looks are
// switched once, and the following frames find both flags equal. Passing true applies the looks
// even without a change.
void WatchAdButtonWithTwoStates::CheckAdState(bool ignorePreState) {
    adStateFlag = rewarded_ads::IsRewardAdReady();
    if (ignorePreState || adStateFlag != preAdStateFalg) SetAdState();
}

void WatchAdButtonWithTwoStates::OnClickWatchVideo() {
    // Runs before the readiness test, so the owner hears of taps that find no video as well. The
    // test of the function is needed because calling an empty std::function throws.
    if (onClickWatchVideoAnalyticsAction) onClickWatchVideoAnalyticsAction();
    // Asks the facade afresh, since adStateFlag dates from the last check and the video may have
    // gone since.
    if (rewarded_ads::IsRewardAdReady()) {
        rewarded_ads::WatchRewardAd(this);
        if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_clicked);
    } else {
        NoAd();
        onNoAvailable.Invoke(this);
    }
}

void WatchAdButtonWithTwoStates::NoAd() { rewarded_ads::ShowNoAdTip(gameObject()); }

void WatchAdButtonWithTwoStates::OnRewardAdCompleted() {
    // The looks are brought up to date first, so reward handlers see the button in its current
    // state. There is no time guard in this class: each report raises OnReward.
    CheckAdState(false);
    OnReward.Invoke(this);
    if (isUseAnalytics) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_success);
}

// ---- WatchAdWitchTwoStates_FlyReward

void WatchAdWitchTwoStates_FlyReward::Describe(engine::TypeBuilder<WatchAdWitchTwoStates_FlyReward>& t) {
    t.Field("availableObject", &WatchAdWitchTwoStates_FlyReward::availableObject);
    t.Field("noAvailableObject", &WatchAdWitchTwoStates_FlyReward::noAvailableObject);
    t.Method("OnClickWatchVideo", &WatchAdWitchTwoStates_FlyReward::OnClickWatchVideo);
    t.Method("CheckVidwoAdPreloadState", &WatchAdWitchTwoStates_FlyReward::CheckVidwoAdPreloadState);
    t.Property("OnReward", &WatchAdWitchTwoStates_FlyReward::OnRewardBinding,
               &WatchAdWitchTwoStates_FlyReward::SetOnRewardBinding);
    t.Property("onNoAvailable", &WatchAdWitchTwoStates_FlyReward::onNoAvailableBinding,
               &WatchAdWitchTwoStates_FlyReward::SetOnNoAvailableBinding);
}

// Stores the applied state for CheckVidwoAdPreloadState; Awake calls this with adStateFlag false,
// so the no-video look comes first.
void WatchAdWitchTwoStates_FlyReward::SetAdState() {
    WatchAdButtonWithTwoStates::ToggleActive(availableObject.Get(), adStateFlag);
    WatchAdButtonWithTwoStates::ToggleActive(noAvailableObject.Get(), !adStateFlag);
    preAdStateFalg = adStateFlag;
}

void WatchAdWitchTwoStates_FlyReward::CheckVidwoAdPreloadState() {
    adStateFlag = rewarded_ads::IsRewardAdReady();
    if (adStateFlag != preAdStateFalg) SetAdState();
}

void WatchAdWitchTwoStates_FlyReward::OnClickWatchVideo() {
    // When no video is ready the tap only raises onNoAvailable, and any message to the player is
    // left to its listeners.
    if (rewarded_ads::IsRewardAdReady())
        rewarded_ads::WatchRewardAd(this);
    else
        onNoAvailable.Invoke(this);
}

void WatchAdWitchTwoStates_FlyReward::OnRewardAdCompleted() {
    CheckVidwoAdPreloadState();
    OnReward.Invoke(this);
}

// ---- RewardWatchAdButton

void RewardWatchAdButton::Describe(engine::TypeBuilder<RewardWatchAdButton>& t) {
    t.Field("isUseAnalytics", &RewardWatchAdButton::isUseAnalytics);
    t.Field("analyticsKey", &RewardWatchAdButton::analyticsKey);
    t.Field("adStateAvailableText", &RewardWatchAdButton::adStateAvailableText);
    t.Field("adStateNoAvailableText", &RewardWatchAdButton::adStateNoAvailableText);
    t.Field("adStateImage", &RewardWatchAdButton::adStateImage);
    t.Field("availableSprite", &RewardWatchAdButton::availableSprite);
    t.Field("noAvailableSprite", &RewardWatchAdButton::noAvailableSprite);
    t.Field("showNoVailableAdDialog", &RewardWatchAdButton::showNoVailableAdDialog);
    t.Method("OnClickWatchVideo", &RewardWatchAdButton::OnClickWatchVideo);
    t.Method("OnClickNoAvailableVideo", &RewardWatchAdButton::OnClickNoAvailableVideo);
}

// Virtual, and reached from both Awake and Update, so an override such as the one in
// RewardWatchAdButtonItem takes part in each change of look. The override relies on this version
// for the sprite and for preAdStateFalg.
void RewardWatchAdButton::SetAdState() {
    ShowText(adStateAvailableText, adStateFlag);
    ShowText(adStateNoAvailableText, !adStateFlag);
    if (engine::ui::Image* image = adStateImage.Get()) image->sprite = adStateFlag ? availableSprite : noAvailableSprite;
    preAdStateFalg = adStateFlag;
}

void RewardWatchAdButton::Update() {
    adStateFlag = rewarded_ads::IsRewardAdReady();
    if (adStateFlag != preAdStateFalg) SetAdState();
}

// Does not request a video itself: an owner that sets neither availableAction nor
// availableActionButton gets a button that starts nothing. In each branch the plain callback runs
// before the one that receives the button.
void RewardWatchAdButton::OnClickWatchVideo() {
    if (rewarded_ads::IsRewardAdReady()) {
        if (availableAction) availableAction();
        if (availableActionButton) availableActionButton(this);
        // Asked through the virtual UsesAnalytics, so RewardWatchAdButtonItem logs nothing even
        // when isUseAnalytics is set.
        if (UsesAnalytics()) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_clicked);
    } else {
        if (noAvailableAction) noAvailableAction();
        if (noAvailableActionButton) noAvailableActionButton(this);
    }
}

// Runs only if the video was started with this button as the payee. The reward itself lies wholly
// in the two callbacks.
void RewardWatchAdButton::OnRewardAdCompleted() {
    if (finishWatchAdAction) finishWatchAdAction();
    if (finishWatchAdActionButton) finishWatchAdActionButton(this);
    if (UsesAnalytics()) rewarded_ads::LogWatchEvent(analyticsKey, AnalyticsEvent::_success);
}

void RewardWatchAdButtonItem::Describe(engine::TypeBuilder<RewardWatchAdButtonItem>& t) {
    t.Field("imageAnimation", &RewardWatchAdButtonItem::imageAnimation);
    t.Field("isSetNative", &RewardWatchAdButtonItem::isSetNative);
}

void RewardWatchAdButtonItem::SetAdState() {
    // Must come first, because it assigns the sprite whose size is used below.
    RewardWatchAdButton::SetAdState();
    UnlockTypePanel::ToggleOjectActive(imageAnimation.Get(), adStateFlag);
    // Ready and no-video sprites may differ in size, so the image is resized at each change of
    // look; a look without a sprite keeps the previous size.
    if (engine::ui::Image* image = adStateImage.Get())
        if (isSetNative && image->sprite) image->SetNativeSize();
}

// ---- WatchADsToSkipLevel

void WatchADsToSkipLevel::Describe(engine::TypeBuilder<WatchADsToSkipLevel>& t) {
    t.Field("watchADToSkipLevel", &WatchADsToSkipLevel::watchADToSkipLevel);
}

void WatchADsToSkipLevel::Start() {
    RewardWatchAdButton* button = watchADToSkipLevel.Get();
    if (!button) return;
    // Captures nothing and calls a static method, so the paid skip does not depend on this
    // component still existing when the video ends. The assignment replaces any callback set
    // earlier.
    button->finishWatchAdAction = [] { SuccessSkipLevel(); };
    const engine::Ref<WatchADsToSkipLevel> self(this);
    button->availableActionButton = [self](RewardWatchAdButton* b) {
        if (auto* s = self.Get()) s->OnClickWatchVideo(b);
    };
}

// Names the button, not this component, as the payee: its OnRewardAdCompleted then calls the
// finishWatchAdAction installed in Start.
void WatchADsToSkipLevel::OnClickWatchVideo(RewardWatchAdButton* button) { rewarded_ads::WatchRewardAd(button); }

void WatchADsToSkipLevel::SuccessSkipLevel() {
    Main* main = Main::Sington();
    const int next = main->nowlevel() + 1;
    // Level data for the next number decides whether there is a next level. If the keys end at
    // level 10, a skip there looks for 11, goes to "Cover" and leaves the current level at 10.
    if (!GameDataExtensions::ExistKey(main->GetLevelKey(next))) {
        Loading::LoadScene("Cover", "Loading");
        return;
    }
    // Sets the same flag that the level menu's unlock test reads, so the level reached by skipping
    // stays playable from there.
    main->GetNowLevelData(next)->isunlock = true;
    // The reload below uses the active scene's own name, so the new level is passed on only by
    // this stored number, which has to be set before the load.
    main->SetNowlevel(next);
    // Game time may still be slowed or stopped from the level being left, so it returns to normal
    // speed before the load.
    TimeManager::SetScale(1);
    engine::Scene* scene = engine::Scenes::ActiveScene();
    Loading::LoadScene(scene ? scene->name() : std::string(), "Loading");
}
