/*
 * Runs the ad flow of a single live component: Awake claims the static instance and starts a chain
 * of callbacks, each stage launching the next through a handle that may have gone empty by then. A
 * full-screen request passes the position check, then a fixed order of preference, and ends in
 * ShowInterstitialAds, where the local switch is tested again. Banners are handled by polling:
 * Update compares the paid banner's state, the registered holder and the locks each frame, and
 * shows or hides the house banner to match. Nearly every path looks up AdManager and the promotion
 * manager afresh and tolerates either being null.
 */
#include "services/sdk_manager.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "services/ad_manager.h"
#include "services/analytics_backend.h"
#include "services/analytics_event.h"
#include "services/app_infos.h"
#include "services/permission_manager.h"
#include "services/sdk_components.h"
#include "platform/device/device.h"
#include "promotion/promot_more_games_list.h"
#include "promotion/quillet_managers.h"

ENGINE_COMPONENT(SDKManager, engine::Component)

void SDKManager::Describe(engine::TypeBuilder<SDKManager>& t) {
    // The strings are registered separately from the C++ identifiers, so renaming a member here
    // does not rename what is registered for it.
    t.Field("showHouseAdWhileNoInterstitialAds", &SDKManager::showHouseAdWhileNoInterstitialAds);
    t.Field("isBannerOpen", &SDKManager::isBannerOpen);
    t.Field("isInterstitialOpen", &SDKManager::isInterstitialOpen);
    t.Method("CloseBannerAllTheTime", &SDKManager::CloseBannerAllTheTime);
    t.Method("OpenBannerAllTheTime", &SDKManager::OpenBannerAllTheTime);
    t.Method("CloseInterstitialAllTheTime", &SDKManager::CloseInterstitialAllTheTime);
    t.Method("OpenInterstitialAllTheTime", &SDKManager::OpenInterstitialAllTheTime);
    t.Method("FreashSDKComponents", &SDKManager::FreashSDKComponents);
    t.Method("InitAdFinish", &SDKManager::InitAdFinish);
    t.Method("CheckPermissionFinish", &SDKManager::CheckPermissionFinish);
}

const std::vector<std::string> SDKManager::requirePermissions = {
    "android.permission.INTERNET", "android.permission.WRITE_EXTERNAL_STORAGE",
    "android.permission.READ_EXTERNAL_STORAGE"};

namespace {
std::string Seconds(double s) { return engine::text::FormatFloat(s); }
std::string Flag(bool b) { return engine::text::BoolText(b); }
// Reads the current promotion manager and may return null, so callers test the result before using
// it. Awake and CheckPermissionFinish go through QuilletManagers::Instance() instead.
Quillet::QuilletManagers* Promotion() { return Quillet::QuilletManagers::instance.Get(); }
std::string BannerText(const BannerShowOptions& o) {
    return "{Position:" + engine::text::FormatInt(o.Position) + ", Size:" + PromotBannerTypeName(o.Size) + "}";
}
// A missing manager counts as disabled here, so house ads and the game list stay closed until a
// manager exists and reports promotion on.
bool PromotionEnabled() {
    Quillet::QuilletManagers* q = Promotion();
    return q && q->enablePromot();
}
}  // namespace

// ---- creation ----

SDKManager* SDKManager::Instance() {
    // The usual path: once Awake has filled the handle, no scene search is made.
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    if (SDKManager* found = engine::FindObjectOfType<SDKManager>()) {
        // A duplicate marked by Awake, or an object already waiting for destruction, must not be
        // adopted: the handle would soon point at a dead facade.
        if (!found->willDestroy_ && !found->IsDestroyPending()) {
            instance = found;
            return found;
        }
    }
    // Creation is a one-time right. After the facade has been destroyed, late callers get null
    // instead of bringing up a new one, which is why callers such as
    // ShowInterstitialAdWithoutAdPosition test the result.
    if (!firstInit) return nullptr;
    // Cleared before anything is created, so a nested call to Instance during the construction
    // below cannot start a second one.
    firstInit = false;
    engine::GameObject* go = nullptr;
    // A template resource named "SDKManager" is preferred, since it can carry its own field
    // values; a bare object is the fallback when it is absent or fails to load.
    if (engine::Resources::Exists<engine::Template>("SDKManager"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("SDKManager")) go = engine::Instantiate(tmpl);
    if (!go) go = engine::GameObject::Create("SDKManager");
    go->SetName("SDKManager");
    // Added only when the template did not bring the component, which avoids a second facade on
    // the same object.
    if (!go->GetComponent<SDKManager>()) go->AddComponent<SDKManager>();
    // Nothing in this function stores the new component; the result depends on its Awake having
    // set the handle by now.
    return instance.Get();
}

void SDKManager::Awake() {
    if (instance && instance.Get() != this) {
        // Set before the destroy request so that Instance can recognise and skip this duplicate
        // while it still exists.
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // A facade placed in a scene uses up the creation right too, so Instance will not build
    // another after this one is gone.
    firstInit = false;
    gameObject()->SetName("SDKManager");
    engine::Engine* e = engine::Engine::Current();
    if (e) e->KeepAcrossLoads(gameObject());
    // Added only if missing, so components supplied by a template keep their values. The rate-me,
    // store and publisher methods below look for these two on this same object.
    if (!gameObject()->GetComponent<AppInfos>()) gameObject()->AddComponent<AppInfos>();
    if (!gameObject()->GetComponent<PublisherInfos>()) gameObject()->AddComponent<PublisherInfos>();
    // The callback holds a handle instead of a bare this, so a completion that arrives after the
    // facade is destroyed does nothing.
    engine::Ref<SDKManager> self(this);
    if (AdManager* ads = AdManager::Instance())
        ads->InitAdSDK({[self] {
                            if (SDKManager* m = self.Get()) m->InitAdFinish();
                        },
                        "InitAdFinish"});
    // The field's current value serves as the default, so a missing key keeps what the object was
    // set up with. With the field true and no key, the read gives 1 and the switch stays on; a
    // stored 0 turns it off.
    isBannerOpen = engine::Prefs::GetInt(kBannerOpenKey, isBannerOpen ? 1 : 0) != 0;
    isInterstitialOpen = engine::Prefs::GetInt(kInterstitialOpenKey, isInterstitialOpen ? 1 : 0) != 0;
    Quillet::QuilletManagers::Instance();
    // The version component gets an object of its own, which must be kept across loads separately
    // from the facade's.
    engine::GameObject* versions = engine::GameObject::Create("AppVersionAction");
    versions->AddComponent<AppVersionAction>();
    if (e) e->KeepAcrossLoads(versions);
}

// Second stage of the start chain. The analytics wrapper is requested before the permission check
// starts, so it comes ahead of everything the permission callback triggers.
void SDKManager::InitAdFinish() {
    engine::Log("SDKManager.InitAdFinish, time:(" + Seconds(engine::Time::realtimeSinceStartup) + ")", this);
    AnalyticsBackend::Sington();
    PermissionManager* pm = gameObject()->GetComponent<PermissionManager>();
    // An existing PermissionManager is reused, so running this stage again does not stack a second
    // one on the object.
    if (!pm) pm = gameObject()->AddComponent<PermissionManager>();
    engine::Ref<SDKManager> self(this);
    pm->CheckPermission(requirePermissions, {[self] {
                                                 if (SDKManager* m = self.Get()) m->CheckPermissionFinish();
                                             },
                                             "CheckPermissionFinish"});
}

// Last stage of the chain. Zone and language are read here, at the moment they are handed to the
// promotion manager's Init, and not cached in the facade.
void SDKManager::CheckPermissionFinish() {
    const std::string zone = DeviceInfo::GetLocationZoneName();
    const std::string language = DeviceInfo::GetLanguage();
    engine::Log("SDKManager.CheckPermissionFinish. zone:(" + zone + "), language:(" + language + "), time:(" +
                    Seconds(engine::Time::realtimeSinceStartup) + ")",
                this);
    if (Quillet::QuilletManagers* q = Quillet::QuilletManagers::Instance()) q->Init(zone, language);
}

void SDKManager::OnDestroy() {
    // Only the registered facade clears the handle. A duplicate being destroyed passes through
    // here as well and must leave the live one in place.
    if (instance.Get() == this) instance = engine::Ref<SDKManager>();
}

void SDKManager::Update() {
    // Keeps a duplicate awaiting destruction from driving the banner state alongside the live
    // facade.
    if (instance.Get() != this) return;
    CheckPromotBannerState(specialPromotBannerOptionBanenr.Get());
}

// ---- switches ----

void SDKManager::CloseBannerAllTheTime() {
    engine::Log("SDKManager - CloseBannerAllTheTime() Fired", this);
    isBannerOpen = false;
    engine::Prefs::SetInt(kBannerOpenKey, 0);
    // "Remove ads" takes the banner off the screen now, not only from the next screen on.
    if (AdManager* ads = AdManager::instance.Get()) ads->HideBannerAd();
    // Comes after the field and the stored key have changed, so a component that reads the switch
    // in FreashData sees it already off.
    FreashSDKComponents();
}

// Only lifts the block on LoadBannerAd and ShowBannerAd; no paid banner is requested here. The
// house banner can return by itself through the check in Update.
void SDKManager::OpenBannerAllTheTime() {
    engine::Log("SDKManager - OpenBannerAllTheTime() Fired", this);
    isBannerOpen = true;
    engine::Prefs::SetInt(kBannerOpenKey, 1);
}

// Acts on later requests only: the show paths test the field when they are called, and nothing
// already on screen is closed here.
void SDKManager::CloseInterstitialAllTheTime() {
    engine::Log("SDKManager - CloseInterstitialAllTheTime() Fired", this);
    isInterstitialOpen = false;
    engine::Prefs::SetInt(kInterstitialOpenKey, 0);
}

void SDKManager::OpenInterstitialAllTheTime() {
    engine::Log("SDKManager - OpenInterstitialAllTheTime() Fired", this);
    isInterstitialOpen = true;
    engine::Prefs::SetInt(kInterstitialOpenKey, 1);
}

void SDKManager::FreashSDKComponents() {
    // Handles are collected first because a FreashData call may destroy or disable other
    // components. Each one is resolved and tested again just before its turn, so those are
    // skipped.
    std::vector<engine::Ref<SDKComponent>> all;
    for (SDKComponent* c : engine::FindObjectsOfType<SDKComponent>()) all.emplace_back(c);
    for (auto& r : all)
        if (SDKComponent* c = r.Get(); c && c->isActiveAndEnabled())
            engine::Engine::SafeCall(c, "FreashData", [c] { c->FreashData(); });
}

// Without a manager the switches read as an absent flag gives them.
bool SDKManager::CheckIfEnableCashAd_Banner() const { return !Promotion() || Promotion()->enableCashAd_Banner(); }
bool SDKManager::CheckIfEnableCashAd_Interstitial() const {
    return !Promotion() || Promotion()->enableCashAd_Interstitial();
}
bool SDKManager::CheckIfEnableCashAd_RewardVideo() const {
    return !Promotion() || Promotion()->enableCashAd_RewardVideo();
}
bool SDKManager::CheckIfEnableMoregameInterstitial() const {
    return Promotion() && Promotion()->enableMoreGameInterstitial();
}
bool SDKManager::CheckIfEnableRewardAdInterstitial() const {
    return Promotion() && Promotion()->enableRewardAdInterstitial();
}
bool SDKManager::CheckAllowInterstitialAd(InterstitialAdPosition position) {
    return !Promotion() || Promotion()->CheckAllowInterstitialAd(position);
}

// ---- interstitials ----

void SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition position, bool ignoreMoreGameList) {
    // The position matters only for this permission and for the analytics name; the choice of ad
    // that follows does not depend on it.
    if (!CheckAllowInterstitialAd(position)) return;
    ShowInterstitialAdWithoutAdPosition(ignoreMoreGameList, Quillet::InterstitialAdPositionName(position));
}

void SDKManager::ShowInterstitialAdWithoutAdPosition(bool ignoreMoreGameList, const std::string& menuAnalyticsName) {
    SDKManager* m = Instance();
    if (!m) return;
    engine::Log("ShowInterstitialAdByCheckAllAdTypes:\n  isInterstitialOpen: " + Flag(m->isInterstitialOpen) +
                    "\n  enableRewardAdInterstitial: " + Flag(m->CheckIfEnableRewardAdInterstitial()) +
                    "\n  IsRewardAdReady: " + Flag(m->IsRewardAdReady()) +
                    "\n  IsInterstitialAdReady: " + Flag(m->IsInterstitialAdReady()) +
                    "\n  enableCashAd_Interstitial: " + Flag(m->CheckIfEnableCashAd_Interstitial()) +
                    "\n  ignoreMoreGameList: " + Flag(ignoreMoreGameList) +
                    "\n  enableMoreGameInterstitial: " + Flag(m->CheckIfEnableMoregameInterstitial()) +
                    "\n  IsInterstitialHouseAdReady: " + Flag(m->IsInterstitialHouseAdReady()) +
                    "\n  IsFullScreenInterstitialHouseAdReady: " + Flag(m->IsFullScreenInterstitialHouseAdReady()) +
                    "\n  time: " + Seconds(engine::Time::realtimeSinceStartup),
                m);
    // The local interstitial switch is tested here because WatchRewardAd does not look at it;
    // without the test a player with interstitials off would still get the video.
    if (m->isInterstitialOpen && m->CheckIfEnableRewardAdInterstitial() && m->IsRewardAdReady()) {
        // The null target replaces any remembered one, so when the video completes
        // WatchRewardAdComplete finds nobody to pay and only logs.
        m->WatchRewardAd(nullptr);
        return;
    }
    // A ready paid ad ends the choice even with the local switch off: ShowInterstitialAds then
    // logs and shows nothing, and the house options below are not tried.
    if (m->IsInterstitialAdReady()) {
        // Counted only when it will be shown: the local switch off shows nothing.
        if (m->isInterstitialOpen) AnalyticsEvent::LogEventCount(menuAnalyticsName, "interstitial popup times {0}");
        // Detection is switched off because readiness was tested just above; re-choosing could
        // replace the kind that was counted.
        m->ShowInterstitialAds(InterstitialAdsType::InterstitialAd, false);
        return;
    }
    // The list is opened directly and not through ShowInterstitialAds, so the local switch has to
    // be part of this condition.
    if (!ignoreMoreGameList && m->CheckIfEnableMoregameInterstitial() && m->isInterstitialOpen) {
        Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::Instance();
        // A list that is not ready falls through to the house interstitials instead of ending the
        // choice.
        if (list && list->readyToShow()) {
            AnalyticsEvent::LogEventCount(menuAnalyticsName, "house-ad page popup times {0}");
            list->ShowAndCheckRightNow({}, {}, false);
            return;
        }
    }
    const bool house = m->IsInterstitialHouseAdReady();
    const bool fullScreen = m->IsFullScreenInterstitialHouseAdReady();
    if (house || fullScreen) {
        if (m->isInterstitialOpen)
            AnalyticsEvent::LogEventCount(menuAnalyticsName, "house interstitial popup times {0}");
        // Only a starting value. With just the full-screen kind ready, CheckRandomHouseAdType
        // moves to it whatever it draws; with both ready, the draw decides.
        InterstitialAdsType type = InterstitialAdsType::InterstitialHouseAd;
        CheckRandomHouseAdType(type, house, fullScreen);
        m->ShowInterstitialAds(type, false);
    }
}

void SDKManager::ShowInterstitialAds(InterstitialAdsType type) {
    ShowInterstitialAds(type, showHouseAdWhileNoInterstitialAds);
}

void SDKManager::ShowInterstitialAds(InterstitialAdsType type, bool autoDetectAdStateAndChangeType) {
    engine::Log("ShowInterstitialAds : " + Flag(isInterstitialOpen) + " --> ad type :" +
                    engine::text::FormatInt(static_cast<int>(type)) + ", interstital Ad State: " +
                    Flag(IsInterstitialAdReady()) + ", autoDetectAdStateAndChangeType:" +
                    Flag(autoDetectAdStateAndChangeType) + ", --> Time : " +
                    Seconds(engine::Time::realtimeSinceStartup),
                this);
    // Tested before any re-choosing, so with the switch off no random draw is made and no ad is
    // requested.
    if (!isInterstitialOpen) return;
    const bool promotionEnabled = PromotionEnabled();
    const bool isHouse = type != InterstitialAdsType::InterstitialAd;
    // Besides an explicit request, the kind is re-chosen when its own source is off: a paid
    // request with the server switch off may become a house ad, and a house request with promotion
    // off may become a paid one.
    if (autoDetectAdStateAndChangeType || (!isHouse && !CheckIfEnableCashAd_Interstitial()) ||
        (isHouse && !promotionEnabled))
        type = DetectTargetAdType(type);
    // The server switch is checked again because detection returns the requested kind when nothing
    // is ready, so a paid type can arrive here while paid ads are off.
    if (type == InterstitialAdsType::InterstitialAd && CheckIfEnableCashAd_Interstitial()) {
        if (AdManager* ads = AdManager::instance.Get()) ads->ShowInterstitialAds();
    }
    // House kinds show only while promotion is enabled.
    if (!promotionEnabled) return;
    if (type == InterstitialAdsType::InterstitialHouseAd) Promotion()->ShowInterstitialAds();
    else if (type == InterstitialAdsType::FullScreenInterstitialHouseAd) Promotion()->ShowFullScreenInterstitialAds();
}

// Readiness is sampled once and used for the whole decision. Paid falls back to house, then
// full-screen; each house kind tries the other house kind before paid. With nothing ready the
// source is returned unchanged, so a result does not prove that an ad is available.
SDKManager::InterstitialAdsType SDKManager::DetectTargetAdType(InterstitialAdsType source) {
    const bool p = IsInterstitialAdReady();
    const bool h = IsInterstitialHouseAdReady();
    const bool f = IsFullScreenInterstitialHouseAdReady();
    InterstitialAdsType target = source;
    switch (source) {
        case InterstitialAdsType::InterstitialAd:
            if (!p) target = h ? InterstitialAdsType::InterstitialHouseAd
                               : f ? InterstitialAdsType::FullScreenInterstitialHouseAd : source;
            break;
        case InterstitialAdsType::InterstitialHouseAd:
            if (!h) target = f ? InterstitialAdsType::FullScreenInterstitialHouseAd
                               : p ? InterstitialAdsType::InterstitialAd : source;
            break;
        case InterstitialAdsType::FullScreenInterstitialHouseAd:
            if (!f) target = h ? InterstitialAdsType::InterstitialHouseAd
                               : p ? InterstitialAdsType::InterstitialAd : source;
            break;
    }
    // Runs even when the requested house kind was ready, so the result can differ from the source.
    // For a paid source with only the two house kinds ready, the target is first the plain house
    // ad; a draw of 30 then changes it to full-screen, while 80 leaves it.
    CheckRandomHouseAdType(target, h, f);
    engine::Log("DetectTargetAdType: Ad State " + Flag(p) + ", " + Flag(h) + ", " + Flag(f) + ", SourceType" +
                    engine::text::FormatInt(static_cast<int>(source)) + ", TargetType " +
                    engine::text::FormatInt(static_cast<int>(target)) + " -- -> Time : " +
                    Seconds(engine::Time::realtimeSinceStartup),
                this);
    return target;
}

// Changes type in place. It never picks a kind that is not ready in place of the given one, but it
// leaves the given one standing when neither is ready.
void SDKManager::CheckRandomHouseAdType(InterstitialAdsType& type, bool houseReady, bool fullScreenReady) {
    if (type == InterstitialAdsType::InterstitialAd) return;
    const int r = engine::Random::Range(0, 100);
    const bool isHouse = type == InterstitialAdsType::InterstitialHouseAd;
    const bool ownReady = isHouse ? houseReady : fullScreenReady;
    const bool otherReady = isHouse ? fullScreenReady : houseReady;
    const InterstitialAdsType other =
        isHouse ? InterstitialAdsType::FullScreenInterstitialHouseAd : InterstitialAdsType::InterstitialHouseAd;
    // A low draw swaps to the other kind whenever that one is ready; a high draw swaps only if the
    // current kind is not. With both ready, a draw of 50 swaps and 51 keeps the current kind.
    if (r <= 50) {
        if (otherReady) type = other;
    } else if (!ownReady && otherReady) {
        type = other;
    }
}

bool SDKManager::IsInterstitialAdReady() const {
    return CheckIfEnableCashAd_Interstitial() && AdManager::IsInterstitialAdReady();
}

bool SDKManager::IsInterstitialHouseAdReady() const { return Promotion() && Promotion()->IsPromotInterstitialReady(); }
bool SDKManager::IsFullScreenInterstitialHouseAdReady() const {
    return Promotion() && Promotion()->IsPromotFullScreenInterstitialReady();
}

// Either pointer may be null. Strings that are passed in come back empty, so old contents cannot
// be taken for a result.
bool SDKManager::GetPreLoadInterstitialAdsInfo(std::string* picture, std::string* link) {
    if (picture) picture->clear();
    if (link) link->clear();
    return false;
}

// ---- rewarded videos ----

bool SDKManager::IsRewardAdReady() const { return CheckIfEnableCashAd_RewardVideo() && AdManager::IsRewardAdReady(); }

void SDKManager::WatchRewardAd(SDKComponent* target) {
    // Refused before the target is stored, so an ignored request leaves the previously remembered
    // component in place.
    if (!IsRewardAdReady()) {
        engine::Log("ignore WatchRewardAd action while reward ad didn't ready yet.", this);
        return;
    }
    // Must be stored before the ad is requested, because the completion callback carries no target
    // and reads this field.
    rewardResultMessTarget = target;
    engine::Ref<SDKManager> self(this);
    if (AdManager* ads = AdManager::instance.Get())
        ads->ShowRewardAd({[self] {
                               if (SDKManager* m = self.Get()) m->WatchRewardAdComplete();
                           },
                           "WatchRewardAdComplete"});
}

void SDKManager::WatchRewardAdComplete() {
    // The component may have been destroyed while the video played; the handle then resolves to
    // null and the completion is only logged.
    if (SDKComponent* target = rewardResultMessTarget.Get()) {
        engine::Engine::SafeCall(target, "OnRewardAdCompleted", [target] { target->OnRewardAdCompleted(); });
        return;
    }
    engine::Log("Ignore Null rewardResultMessTarget" + Seconds(engine::Time::time), this);
}

// AppInfos answers when present because it has a preference key of its own; the direct read with
// the default key covers an object without that component. ResetRateme splits the same way, so
// both act on the same place.
bool SDKManager::IsRatemeDisabled() const {
    if (const AppInfos* a = gameObject()->GetComponent<AppInfos>()) return a->IsRatemeDisabled();
    return engine::Prefs::GetInt(kRatemePrefsKey, 0) == 1;
}

void SDKManager::ResetRateme() {
    if (AppInfos* a = gameObject()->GetComponent<AppInfos>()) a->ResetRateme();
    else engine::Prefs::SetInt(kRatemePrefsKey, 0);
}

// ---- banners ----

void SDKManager::LoadBannerAd(const BannerShowOptions& options, bool hide) {
    engine::Log("LoadBannerAd : " + BannerText(options) + " --> Hide : " + Flag(hide) + " --> Time :" +
                    Seconds(engine::Time::realtimeSinceStartup),
                this);
    // Tested after the log line, so requests refused by the local switch still show up in the log.
    if (!isBannerOpen) return;
    if (AdManager* ads = AdManager::instance.Get()) ads->LoadBanner(options, hide);
}

void SDKManager::ShowBannerAd(const BannerShowOptions& options) {
    engine::Log("ShowBannerAd : " + BannerText(options) + " --> Time :" +
                    Seconds(engine::Time::realtimeSinceStartup),
                this);
    if (!isBannerOpen) return;
    if (AdManager* ads = AdManager::instance.Get()) ads->ShowBannerAd(options);
}

// Does not look at the banner switch, and neither does DestroyBannerAd, so a banner can be taken
// away after the switch has gone off.
void SDKManager::HideBannerAd() {
    engine::Log("HideBannerAd --> Time :" + Seconds(engine::Time::realtimeSinceStartup), this);
    if (AdManager* ads = AdManager::instance.Get()) ads->HideBannerAd();
}

void SDKManager::DestroyBannerAd() {
    engine::Log("DestroyBannerAd --> Time :" + Seconds(engine::Time::realtimeSinceStartup), this);
    if (AdManager* ads = AdManager::instance.Get()) ads->DestroyBannerAd();
}

bool SDKManager::IsBannerAdReady(const BannerShowOptions& options) const {
    return CheckIfEnableCashAd_Banner() && AdManager::IsBannerAdReady(options);
}

bool SDKManager::IsBannerAdReady() const { return CheckIfEnableCashAd_Banner() && AdManager::IsBannerAdReady(); }

void SDKManager::LockBanner(engine::GameObject* item) {
    // Static, so it may be called before the facade or AdManager exists or after either is gone;
    // the lock is then simply not taken.
    if (!instance || !AdManager::instance) return;
    AdManager::LockBanner(item);
    if (Quillet::QuilletManagers* q = Promotion()) q->HideBannerAd();
}

// Releases the lock only. The house banner hidden by LockBanner is not brought back here; the
// per-frame check in Update decides that.
void SDKManager::UnLockBanner(engine::GameObject* item) {
    if (!instance || !AdManager::instance) return;
    AdManager::UnLockBanner(item);
}

void SDKManager::AddSpecialPromotBannerOptionComponent(SDKBannerAdComponent* target) {
    engine::Log("AddSpecialPromotBannerOptionComponent", this);
    // A component with no promotion option asks for nothing special, so it neither becomes the
    // holder nor takes a lock.
    if (!target || target->promotBannerOption == PromotBannerOption::None) return;
    specialPromotBannerOptionBanenr = target->gameObject();
    LockBanner(target->gameObject());
}

void SDKManager::RemoveSpecialPromotBannerOptionComponent(SDKBannerAdComponent* target) {
    engine::Log("RemoveSpecialPromotBannerOptionComponent", this);
    if (!target) return;
    engine::GameObject* holder = specialPromotBannerOptionBanenr.Get();
    // Only the current holder can unregister. A component that never registered, or was replaced
    // by a later one, leaves the holder and its lock alone.
    if (holder && holder == target->gameObject()) {
        UnLockBanner(holder);
        specialPromotBannerOptionBanenr = engine::Ref<engine::GameObject>();
    }
}

bool SDKManager::CheckBannerOptions() {
    // Every bottom anchor (left, centre, right) puts the house banner at the bottom.
    const int pos = AdManager::preBannerPosition();
    // Anchor 7 gives the bottom position; 4 or any other value outside 6 to 8 gives the top.
    const Quillet::PromotBannerPosition position =
        pos >= 6 && pos <= 8 ? Quillet::PromotBannerPosition::Botton : Quillet::PromotBannerPosition::Top;
    auto& options = Quillet::QuilletManagers::preBannerShowOptions;
    // Has to be computed before the two assignments below, which would otherwise make the
    // comparison true every time. If the house banner was at the top and the paid anchor becomes
    // 7, this call returns false and the next one, with nothing else changed, returns true.
    const bool same = options.Position == position && options.Size == AdManager::preBannerSize();
    options.Position = position;
    options.Size = AdManager::preBannerSize();
    return same;
}

// Runs every frame, so each outcome has to be repeatable: hide acts only on a visible banner, and
// show leaves a visible one with unchanged options alone. The tests go from strongest to weakest,
// and the first that applies decides.
void SDKManager::CheckPromotBannerState(engine::GameObject* holder) {
    SDKManager* m = instance.Get();
    AdManager* ads = AdManager::instance.Get();
    Quillet::QuilletManagers* q = Promotion();
    if (!m || !ads || !q) return;
    auto hide = [q] {
        if (q->IsInShowingBanner()) q->HideBannerAd();
    };
    auto show = [q] {
        const bool same = CheckBannerOptions();
        if (same && q->IsInShowingBanner()) return;
        // A house banner that is not ready is not an error: nothing is shown now and the next
        // frame tries again.
        if (q->IsPromotBannerReady()) q->ShowBannerAd(Quillet::QuilletManagers::preBannerShowOptions);
    };
    if (!m->isBannerOpen || !AdManager::IsWantShowShowBanner()) return hide();
    // Comes before the holder test, because standing in for a loading paid banner needs no holder.
    if (AdManager::IsWaitingLoadingBanner()) return show();
    if (!holder) return hide();
    // With no house banner to offer and paid banners allowed, the holder gives up its lock so the
    // paid banner is not held back for nothing. With paid banners off on the server, the lock
    // stays.
    if (!q->IsPromotBannerReady() && m->CheckIfEnableCashAd_Banner()) {
        UnLockBanner(holder);
        return hide();
    }
    ads->CheckIsLockBanner();
    // Reached without a lock when an earlier frame released it above; once the house banner is
    // ready the holder takes it back.
    if (!AdManager::HasLockByItems()) {
        // The lock must come before show, since LockBanner hides the house banner; in the reverse
        // order it would remove the one just shown.
        LockBanner(holder);
        return show();
    }
    // The holder's own lock still allows the house banner. A lock from anything else means the
    // banner area should be empty, so the code falls through to hide.
    if (ads->CheckIsOnlyLockBySpecialItem(holder)) return show();
    hide();
}

// ---- more games, store and social pages ----

bool SDKManager::CheckMoreGameHadLoadPromot(MoreGameDialogType type) {
    // The splash list has its own readiness; any other type depends on whether the manager has
    // loaded its game list.
    if (type == MoreGameDialogType::SplashMoreGameList) {
        Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::Instance();
        return list && list->readyToShow();
    }
    Quillet::QuilletManagers* q = Promotion();
    return q && q->hasLoadPromotGameList();
}

void SDKManager::OpenMoreGames(bool publisherPageFlag, MoreGameDialogType type, const std::string& keyWrod) {
    if (!keyWrod.empty()) AnalyticsEvent::LogEventCount(keyWrod + " tap times {0}");
    Quillet::QuilletManagers* q = Promotion();
    // The publisher page is both the explicit choice and the fallback, so a tap leads somewhere
    // even before a game list has loaded.
    if (publisherPageFlag || !q || !q->hasLoadPromotGameList()) GoToPublisherPage();
    else OpenGameList(type);
}

void SDKManager::OpenGameList(MoreGameDialogType type) {
    engine::Log("OpenGameList", this);
    if (!PromotionEnabled()) return;
    if (type == MoreGameDialogType::TapSperatorMoreGame) {
        Promotion()->OpenPromotMoreGames(false);
        return;
    }
    if (Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::Instance()) {
        engine::Ref<SDKManager> self(this);
        // The callback gives the list a way to the publisher page, through a handle because the
        // facade may be gone by the time it is called.
        list->ShowAndCheck({}, {[self] { if (SDKManager* m = self.Get()) m->GoToPublisherPage(); }, "GoToPublisherPage"},
                           false, false, false);
    }
}

void SDKManager::GoToPublisherPage() {
    Quillet::QuilletManagers* q = Promotion();
    // The promotion manager's page is used only when it exists, is enabled and has an account
    // address; otherwise the locally configured PublisherInfos handles the request.
    if (!q || !q->enablePromot() || q->promotFlag.account_url.empty()) {
        if (PublisherInfos* p = gameObject()->GetComponent<PublisherInfos>()) p->GoToPublisherPage();
        return;
    }
    q->OpenPromotMoreGames(true);
}

void SDKManager::OpenTwitter() {
    AnalyticsEvent::LogEventName("OpenTwitterWebsite");
    if (PublisherInfos* p = gameObject()->GetComponent<PublisherInfos>()) platform::device::OpenLink(p->twitterWebsiteLink);
}

void SDKManager::OpenFacebook() {
    AnalyticsEvent::LogEventName("OpenFacebookWebsite");
    if (PublisherInfos* p = gameObject()->GetComponent<PublisherInfos>()) platform::device::OpenLink(p->facebookWebsiteLink);
}

void SDKManager::ShowGameRatePage() {
    Quillet::QuilletManagers* q = Promotion();
    AppInfos* app = gameObject()->GetComponent<AppInfos>();
    // Without a store address from the server, AppInfos handles the whole request, and this method
    // writes no flag itself.
    if (!q || q->promotFlag.game_url.empty()) {
        if (app) app->ShowGameRatePage();
        return;
    }
    // The store page is opened directly on this path, so the flag that IsRatemeDisabled reports is
    // written here. The key comes from AppInfos when present, since it may differ from the
    // default.
    engine::Prefs::SetInt(app ? app->ratemePrefsKey : std::string(kRatemePrefsKey), 1);
    q->OpenGameMarketPage();
}

// The server's address wins over the local one; an empty string means that neither source could
// supply any.
std::string SDKManager::GetGameMarketUrl() {
    if (Quillet::QuilletManagers* q = Promotion(); q && !q->promotFlag.game_url.empty()) return q->promotFlag.game_url;
    if (AppInfos* app = gameObject()->GetComponent<AppInfos>()) return app->GetGameMarketUrl();
    return {};
}

// ---- time helpers ----

long long SDKManager::TotalSecondFormTimeStart() { return TotalSecondFormTimeStart(std::time(nullptr), 0); }

// The result is signed: now 100 and start 40 give 60, while now 100 and start 160 give -60.
long long SDKManager::TotalSecondFormTimeStart(std::time_t now, std::time_t start) {
    return static_cast<long long>(now) - static_cast<long long>(start);
}

// std::tm counts years from 1900 and months from 0, hence the two offsets. Year 124, month 0, day
// 5, 09:07:03 with 42 milliseconds gives "2024/01/05 09:07:03.042". Fields are not range-checked
// or normalised.
std::string SDKManager::DateTimeToFullString(const std::tm& t, int millisecond) {
    auto pad = [](int v, int width) {
        // Digits are padded without the sign, which is put back afterwards: -5 at width 2 becomes
        // "-05". Longer numbers are not cut.
        std::string s = engine::text::FormatInt(v < 0 ? -v : v);
        while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
        return (v < 0 ? "-" : "") + s;
    };
    return engine::text::FormatInt(t.tm_year + 1900) + "/" + pad(t.tm_mon + 1, 2) + "/" + pad(t.tm_mday, 2) + " " +
           pad(t.tm_hour, 2) + ":" + pad(t.tm_min, 2) + ":" + pad(t.tm_sec, 2) + "." + pad(millisecond, 3);
}

namespace {
// A test world starts like a fresh run: no facade, no reward target.
const engine::EngineModuleRegistrar kSdkManagerReset({"services facade", 63,
    [](engine::Engine& e) {
        // Outside a test world the statics are left as they are, so an ordinary engine start does
        // not drop the facade or renew the creation right.
        if (!e.isTestWorld()) return;
        SDKManager::instance = engine::Ref<SDKManager>();
        SDKManager::rewardResultMessTarget = engine::Ref<SDKComponent>();
        // Needed along with the cleared handle: if an earlier world had used up the creation
        // right, Instance would keep returning null in this one.
        SDKManager::firstInit = true;
    },
    [](engine::Engine&) {}});
}  // namespace
