/*
 * Connects rewarded videos to item unlocks and level progress. The unlock window is one shared
 * object, found by Known and kept in sington, and each AddInfo call refills it. In the unlock form
 * the panel does the sale and reports back to UnlockSuccess; in the message form OnBuy and
 * OnRewardAdCompleted send the stored method names to messTarget. SkipLevelButton decides its
 * visibility in Update, starts the video in OnClick and changes level only in OnRewardAdCompleted.
 * It shares its next-level test with NextLevelIsUnlock.
 */
#include "metagame/watch_ad_unlock.h"

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/time_manager.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/scene/scenes.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/rewarded_ad_buttons.h"
#include "metagame/unlock_type_panel.h"
#include "services/analytics_event.h"
#include "ui/ui_tween.h"

ENGINE_COMPONENT(WatchAdToUnlockItem, SDKComponent)
ENGINE_COMPONENT(SkipLevelButton, SDKComponent)
ENGINE_COMPONENT(NextLevelIsUnlock, engine::Component)
ENGINE_COMPONENT(NoADAvailable, engine::Component)

using Varnel::Widget::UITween;

// ---- WatchAdToUnlockItem

void WatchAdToUnlockItem::Describe(engine::TypeBuilder<WatchAdToUnlockItem>& t) {
    t.Field("isUseAnalytics", &WatchAdToUnlockItem::isUseAnalytics);
    t.Field("analyticsKey", &WatchAdToUnlockItem::analyticsKey);
    t.Field("info", &WatchAdToUnlockItem::info);
    t.Field("body", &WatchAdToUnlockItem::body);
    t.Field("messTarget", &WatchAdToUnlockItem::messTarget);
    // The message form of AddInfo overwrites both method names; the unlock form leaves them as
    // they are.
    t.Field("buyFunction", &WatchAdToUnlockItem::buyFunction);
    t.Field("watchadFunction", &WatchAdToUnlockItem::watchadFunction);
    t.Field("itembuyText", &WatchAdToUnlockItem::itembuyText);
    t.Field("buttonimage", &WatchAdToUnlockItem::buttonimage);
    t.Field("noad", &WatchAdToUnlockItem::noad);
    t.Field("havead", &WatchAdToUnlockItem::havead);
    t.Field("imgaAnimation", &WatchAdToUnlockItem::imgaAnimation);
    t.Field("noadText", &WatchAdToUnlockItem::noadText);
    t.Field("unlockTypePanel", &WatchAdToUnlockItem::unlockTypePanel);
    t.Method("Close", &WatchAdToUnlockItem::Close);
    t.Method("OnBuy", &WatchAdToUnlockItem::OnBuy);
    t.Method("OnWatchAd", &WatchAdToUnlockItem::OnWatchAd);
}

void WatchAdToUnlockItem::Update() {
    // Readiness is polled because a video can become ready or be used up while the window is open.
    // The animation and the no-video text are always opposites.
    const bool ready = rewarded_ads::IsRewardAdReady();
    if (engine::ui::Image* image = buttonimage.Get()) image->sprite = ready ? havead : noad;
    // The component overload switches the whole object that carries the image, not just the image.
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(imgaAnimation.Get()), ready);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(noadText.Get()), !ready);
}

WatchAdToUnlockItem* WatchAdToUnlockItem::Known() {
    // The search runs only while the kept reference tests false, so later calls reuse the found
    // window. If nothing is found the result is null and the next call searches again.
    if (!sington) sington = engine::FindObjectOfType<WatchAdToUnlockItem>(true);
    return sington.Get();
}

void WatchAdToUnlockItem::Place() {
    transform()->SetLocalScale(engine::Vector3(1.0f));
    // Only a RectTransform has an anchored position; on any other transform the cast gives null
    // and just the scale is reset.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform())) rect->SetAnchoredPosition({0, 0});
}

WatchAdToUnlockItem* WatchAdToUnlockItem::AddInfo(engine::GameObject* target, const std::string& text,
                                                  std::shared_ptr<UnLockItemRecord> unlockItem,
                                                  std::function<void()> onSuccess) {
    WatchAdToUnlockItem* w = Known();
    if (!w) {
        engine::LogError("WatchAdToUnlockItem: no unlock window in the loaded scenes");
        return nullptr;
    }
    // Reached only once a window exists, so a failed lookup starts no tween.
    UITween::SetTweenTarget(kTweenName);
    w->Place();
    if (engine::ui::Text* t = w->info.Get()) t->SetText(text);
    w->messTarget = target;
    w->SetUnlockType(std::move(unlockItem), std::move(onSuccess));
    return w;
}

WatchAdToUnlockItem* WatchAdToUnlockItem::AddInfo(engine::GameObject* target, const std::string& text,
                                                  const std::string& itemText, const std::string& buyMethod,
                                                  const std::string& watchMethod) {
    // Must be read before Known(), which fills sington itself; read afterwards, it would be true
    // for every window found. It tells a window kept from an earlier call from one found just now.
    const bool known = static_cast<bool>(sington);
    WatchAdToUnlockItem* w = Known();
    if (!w) {
        engine::LogError("WatchAdToUnlockItem: no unlock window in the loaded scenes");
        return nullptr;
    }
    if (known) UITween::ShowTween(kTweenName, true);
    w->Place();
    if (engine::ui::Text* t = w->info.Get()) t->SetText(text);
    if (engine::ui::Text* t = w->itembuyText.Get()) t->SetText(itemText);
    w->messTarget = target;
    w->buyFunction = buyMethod;
    w->watchadFunction = watchMethod;
    return w;
}

void WatchAdToUnlockItem::SetUnlockType(std::shared_ptr<UnLockItemRecord> unlockItem,
                                        std::function<void()> onSuccess) {
    // The window keeps the owner's callback and gives the panel a wrapper, so that a sale also
    // closes the window. Without a panel, only the callback is stored.
    successCallback = std::move(onSuccess);
    UnlockTypePanel* panel = unlockTypePanel.Get();
    if (!panel) return;
    const engine::Ref<WatchAdToUnlockItem> self(this);
    // The wrapper holds a Ref and checks it, so a sale reported after the window has gone does
    // nothing. Passing true still lets the panel cover a sold-out item, and the null last argument
    // clears any earlier after-success callback. A null item leaves the panel's previous one on
    // offer.
    panel->SetUnlockType(std::move(unlockItem), [self] {
        if (auto* w = self.Get()) w->UnlockSuccess();
    }, true, nullptr);
}

void WatchAdToUnlockItem::UnlockSuccess() {
    // The callback runs while the window is still open; closing is the last step. It stays stored
    // until the next SetUnlockType call.
    if (successCallback) successCallback();
    CloseInfo();
}

void WatchAdToUnlockItem::CloseInfo() {
    // Uses the kept reference without searching, so nothing happens before the window has first
    // been looked up.
    WatchAdToUnlockItem* w = sington.Get();
    if (!w) return;
    UITween* tween = w->GetComponent<UITween>();
    // Needs a UITween on the window's own object and skips one already hidden. Close, in contrast,
    // requests the hide without looking at the state.
    if (tween && !tween->isHide) UITween::HideTween(kTweenName, true);
}

void WatchAdToUnlockItem::Close() { UITween::HideTween(kTweenName, true); }

void WatchAdToUnlockItem::OnBuy() {
    // No money is handled here; the receiver of the message does the buying. A target that has
    // gone, or has no such method, is no error, and the window closes either way.
    if (engine::GameObject* target = messTarget.Get())
        target->SendMessage(buyFunction, engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
    Close();
}

void WatchAdToUnlockItem::OnWatchAd() {
    // Without a method name there would be nobody to reward, so no video is started and no dialog
    // is shown.
    if (watchadFunction.empty()) return;
    if (!rewarded_ads::IsRewardAdReady()) {
        InfoWindowsCtrl::AddInfo(gameObject(), InfoWindowsCtrl::notAdCheckinternet, "", true, "");
        return;
    }
    rewarded_ads::WatchRewardAd(this);
    // Logged only after the video was requested, so a click without a ready video leaves no event.
    if (isUseAnalytics) AnalyticsEvent::LogEventName({analyticsKey, AnalyticsEvent::_byWatchAd, AnalyticsEvent::_clicked});
}

void WatchAdToUnlockItem::OnRewardAdCompleted() {
    // Target and method name are read when the video ends, not when it starts. If the target went
    // away meanwhile, the window just closes.
    if (engine::GameObject* target = messTarget.Get())
        target->SendMessage(watchadFunction, engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
    Close();
    if (isUseAnalytics) AnalyticsEvent::LogEventName({analyticsKey, AnalyticsEvent::_byWatchAd, AnalyticsEvent::_clicked});
}

// ---- SkipLevelButton

void SkipLevelButton::Describe(engine::TypeBuilder<SkipLevelButton>& t) {
    t.Field("isUseAnalytics", &SkipLevelButton::isUseAnalytics);
    t.Field("analyticsKey", &SkipLevelButton::analyticsKey);
    t.Method("OnClick", &SkipLevelButton::OnClick);
}

bool SkipLevelButton::HasNextLevel() {
    Main* main = Main::Sington();
    // With level 4 current, this looks up the key built for level 5 and is false if no such key
    // exists. Main::Sington() must already exist, as its result is used directly.
    return GameDataExtensions::ExistKey(main->GetLevelKey(main->nowlevel() + 1));
}

void SkipLevelButton::Update() {
    const bool shown = rewarded_ads::IsRewardAdReady() && HasNextLevel();
    // Hiding by scale leaves the object active, so this check goes on running and can bring the
    // button back once a video is ready.
    transform()->SetLocalScale(engine::Vector3(shown ? 1.0f : 0.0f));
}

void SkipLevelButton::OnClick() {
    // No readiness test is made here, since Update leaves the button visible only while a video is
    // ready and a next level exists.
    rewarded_ads::WatchRewardAd(this);
    if (isUseAnalytics) AnalyticsEvent::LogEventName({analyticsKey, AnalyticsEvent::_byWatchAd, AnalyticsEvent::_clicked});
}

void SkipLevelButton::OnRewardAdCompleted() {
    if (!HasNextLevel()) {
        // The level list ended while the video ran: nothing to unlock, back to the cover.
        Loading::LoadScene("Cover", "Loading");
        return;
    }
    Main* main = Main::Sington();
    // Taken once, before SetNowlevel moves the current level. From level 4, next is 5: level 5 is
    // marked unlocked and then becomes current. Computing it again after the switch would give 6.
    const int next = main->nowlevel() + 1;
    main->GetNowLevelData(next)->isunlock = true;
    main->SetNowlevel(next);
    engine::audio::Sounds::StopAll();
    // Time scale is a global setting, so a pause or slow motion from the old level would otherwise
    // carry over into the new one.
    TimeManager::SetScale(1);
    engine::Scene* scene = engine::Scenes::ActiveScene();
    // The active scene is loaded again under the same name; the change of level lies in the
    // current level number, which therefore has to be set before this call.
    Loading::LoadScene(scene ? scene->name() : std::string(), "Loading");
    if (isUseAnalytics) AnalyticsEvent::LogEventName({analyticsKey, AnalyticsEvent::_byWatchAd, AnalyticsEvent::_success});
}

// ---- NextLevelIsUnlock, NoADAvailable

void NextLevelIsUnlock::Describe(engine::TypeBuilder<NextLevelIsUnlock>&) {}

void NextLevelIsUnlock::Start() {
    Main* main = Main::Sington();
    const int next = main->nowlevel() + 1;
    // The order of the tests matters: level data for next is read only once that level is known to
    // exist. The object stays visible only when there is a next level and it is still locked. This
    // is checked once at start, so a later unlock does not hide it.
    if (!SkipLevelButton::HasNextLevel() || main->GetNowLevelData(next)->isunlock.Get()) gameObject()->SetActive(false);
}

void NoADAvailable::Describe(engine::TypeBuilder<NoADAvailable>& t) { t.Method("OnClick", &NoADAvailable::OnClick); }

void NoADAvailable::OnClick() {
    // Shows the same message as WatchAdToUnlockItem::OnWatchAd when no video is ready, but without
    // testing readiness itself.
    InfoWindowsCtrl::AddInfo(gameObject(), InfoWindowsCtrl::notAdCheckinternet, "", true, "");
}
