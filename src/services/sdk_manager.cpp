#include "services/sdk_manager.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "services/ad_manager.h"
#include "services/analytics_backend.h"
#include "services/analytics_event.h"
#include "services/app_infos.h"
#include "services/permission_manager.h"

ENGINE_COMPONENT(SDKManager, engine::Component)

void SDKManager::Describe(engine::TypeBuilder<SDKManager>& t) {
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
}  // namespace

// ---- creation ----

SDKManager* SDKManager::Instance() {
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    if (SDKManager* found = engine::FindObjectOfType<SDKManager>()) {
        if (!found->willDestroy_ && !found->IsDestroyPending()) {
            instance = found;
            return found;
        }
    }
    if (!firstInit) return nullptr;
    firstInit = false;
    // No "SDKManager" template carries the facade yet: a plain object with the component serves.
    engine::GameObject* go = engine::GameObject::Create("SDKManager");
    SDKManager* m = go->AddComponent<SDKManager>();
    if (!instance) instance = m;
    return instance.Get();
}

void SDKManager::Awake() {
    if (instance && instance.Get() != this) {
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    firstInit = false;
    gameObject()->SetName("SDKManager");
    engine::Engine* e = engine::Engine::Current();
    if (e) e->KeepAcrossLoads(gameObject());
    if (!gameObject()->GetComponent<AppInfos>()) gameObject()->AddComponent<AppInfos>();
    if (!gameObject()->GetComponent<PublisherInfos>()) gameObject()->AddComponent<PublisherInfos>();
    engine::Ref<SDKManager> self(this);
    if (AdManager* ads = AdManager::Instance())
        ads->InitAdSDK({[self] {
                            if (SDKManager* m = self.Get()) m->InitAdFinish();
                        },
                        "InitAdFinish"});
    isBannerOpen = engine::Prefs::GetInt(kBannerOpenKey, isBannerOpen ? 1 : 0) != 0;
    isInterstitialOpen = engine::Prefs::GetInt(kInterstitialOpenKey, isInterstitialOpen ? 1 : 0) != 0;
    engine::GameObject* versions = engine::GameObject::Create("AppVersionAction");
    versions->AddComponent<AppVersionAction>();
    if (e) e->KeepAcrossLoads(versions);
}

void SDKManager::InitAdFinish() {
    engine::Log("SDKManager.InitAdFinish, time:(" + Seconds(engine::Time::realtimeSinceStartup) + ")", this);
    AnalyticsBackend::Sington();
    PermissionManager* pm = gameObject()->GetComponent<PermissionManager>();
    if (!pm) pm = gameObject()->AddComponent<PermissionManager>();
    engine::Ref<SDKManager> self(this);
    pm->CheckPermission(requirePermissions, {[self] {
                                                 if (SDKManager* m = self.Get()) m->CheckPermissionFinish();
                                             },
                                             "CheckPermissionFinish"});
}

void SDKManager::CheckPermissionFinish() {
    const std::string zone = DeviceInfo::GetLocationZoneName();
    const std::string language = DeviceInfo::GetLanguage();
    // The cross-promotion manager starts here with the zone and the language once it exists.
    engine::Log("SDKManager.CheckPermissionFinish. zone:(" + zone + "), language:(" + language + "), time:(" +
                    Seconds(engine::Time::realtimeSinceStartup) + ")",
                this);
}

// ---- switches ----

void SDKManager::CloseBannerAllTheTime() {
    engine::Log("SDKManager - CloseBannerAllTheTime() Fired", this);
    isBannerOpen = false;
    engine::Prefs::SetInt(kBannerOpenKey, 0);
    // "Remove ads" takes the banner off the screen now, not only from the next screen on.
    if (AdManager* ads = AdManager::instance.Get()) ads->HideBannerAd();
    FreashSDKComponents();
}

void SDKManager::OpenBannerAllTheTime() {
    engine::Log("SDKManager - OpenBannerAllTheTime() Fired", this);
    isBannerOpen = true;
    engine::Prefs::SetInt(kBannerOpenKey, 1);
}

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
    std::vector<engine::Ref<SDKComponent>> all;
    for (SDKComponent* c : engine::FindObjectsOfType<SDKComponent>()) all.emplace_back(c);
    for (auto& r : all)
        if (SDKComponent* c = r.Get(); c && c->isActiveAndEnabled())
            engine::Engine::SafeCall(c, "FreashData", [c] { c->FreashData(); });
}

bool SDKManager::CheckIfEnableCashAd_Banner() const { return true; }
bool SDKManager::CheckIfEnableCashAd_Interstitial() const { return true; }
bool SDKManager::CheckIfEnableCashAd_RewardVideo() const { return true; }
bool SDKManager::CheckIfEnableMoregameInterstitial() const { return false; }
bool SDKManager::CheckIfEnableRewardAdInterstitial() const { return false; }
bool SDKManager::CheckAllowInterstitialAd(InterstitialAdPosition) { return true; }

// ---- interstitials ----

void SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition position, bool ignoreMoreGameList) {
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
    if (m->isInterstitialOpen && m->CheckIfEnableRewardAdInterstitial() && m->IsRewardAdReady()) {
        m->WatchRewardAd(nullptr);
        return;
    }
    if (m->IsInterstitialAdReady()) {
        // Counted only when it will be shown: the local switch off shows nothing.
        if (m->isInterstitialOpen) AnalyticsEvent::LogEventCount(menuAnalyticsName, "interstitial popup times {0}");
        m->ShowInterstitialAds(InterstitialAdsType::InterstitialAd, false);
        return;
    }
    // The more-games list never shows yet: its server switch reads off without a promotion flag.
    const bool house = m->IsInterstitialHouseAdReady();
    const bool fullScreen = m->IsFullScreenInterstitialHouseAdReady();
    if (house || fullScreen) {
        if (m->isInterstitialOpen)
            AnalyticsEvent::LogEventCount(menuAnalyticsName, "house interstitial popup times {0}");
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
    if (!isInterstitialOpen) return;
    const bool promotionEnabled = false;
    const bool isHouse = type != InterstitialAdsType::InterstitialAd;
    if (autoDetectAdStateAndChangeType || (!isHouse && !CheckIfEnableCashAd_Interstitial()) ||
        (isHouse && !promotionEnabled))
        type = DetectTargetAdType(type);
    if (type == InterstitialAdsType::InterstitialAd && CheckIfEnableCashAd_Interstitial()) {
        if (AdManager* ads = AdManager::instance.Get()) ads->ShowInterstitialAds();
    }
    // House kinds show only while promotion is enabled.
}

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
    CheckRandomHouseAdType(target, h, f);
    engine::Log("DetectTargetAdType: Ad State " + Flag(p) + ", " + Flag(h) + ", " + Flag(f) + ", SourceType" +
                    engine::text::FormatInt(static_cast<int>(source)) + ", TargetType " +
                    engine::text::FormatInt(static_cast<int>(target)) + " -- -> Time : " +
                    Seconds(engine::Time::realtimeSinceStartup),
                this);
    return target;
}

void SDKManager::CheckRandomHouseAdType(InterstitialAdsType& type, bool houseReady, bool fullScreenReady) {
    if (type == InterstitialAdsType::InterstitialAd) return;
    const int r = engine::Random::Range(0, 100);
    const bool isHouse = type == InterstitialAdsType::InterstitialHouseAd;
    const bool ownReady = isHouse ? houseReady : fullScreenReady;
    const bool otherReady = isHouse ? fullScreenReady : houseReady;
    const InterstitialAdsType other =
        isHouse ? InterstitialAdsType::FullScreenInterstitialHouseAd : InterstitialAdsType::InterstitialHouseAd;
    if (r <= 50) {
        if (otherReady) type = other;
    } else if (!ownReady && otherReady) {
        type = other;
    }
}

bool SDKManager::IsInterstitialAdReady() const {
    return CheckIfEnableCashAd_Interstitial() && AdManager::IsInterstitialAdReady();
}

bool SDKManager::IsInterstitialHouseAdReady() const { return false; }
bool SDKManager::IsFullScreenInterstitialHouseAdReady() const { return false; }

// ---- rewarded videos ----

bool SDKManager::IsRewardAdReady() const { return CheckIfEnableCashAd_RewardVideo() && AdManager::IsRewardAdReady(); }

void SDKManager::WatchRewardAd(SDKComponent* target) {
    if (!IsRewardAdReady()) {
        engine::Log("ignore WatchRewardAd action while reward ad didn't ready yet.", this);
        return;
    }
    rewardResultMessTarget = target;
    engine::Ref<SDKManager> self(this);
    if (AdManager* ads = AdManager::instance.Get())
        ads->ShowRewardAd({[self] {
                               if (SDKManager* m = self.Get()) m->WatchRewardAdComplete();
                           },
                           "WatchRewardAdComplete"});
}

void SDKManager::WatchRewardAdComplete() {
    if (SDKComponent* target = rewardResultMessTarget.Get()) {
        engine::Engine::SafeCall(target, "OnRewardAdCompleted", [target] { target->OnRewardAdCompleted(); });
        return;
    }
    engine::Log("Ignore Null rewardResultMessTarget" + Seconds(engine::Time::time), this);
}

bool SDKManager::IsRatemeDisabled() const {
    if (const AppInfos* a = gameObject()->GetComponent<AppInfos>()) return a->IsRatemeDisabled();
    return engine::Prefs::GetInt(kRatemePrefsKey, 0) == 1;
}

void SDKManager::ResetRateme() {
    if (AppInfos* a = gameObject()->GetComponent<AppInfos>()) a->ResetRateme();
    else engine::Prefs::SetInt(kRatemePrefsKey, 0);
}
