/*
 * Loads and shows interstitial, rewarded, rewarded interstitial and banner ads through the AdSdk
 * singleton, from one manager object that is kept across scene loads. InitAdSDK has to run first,
 * because the load and show methods return at once until it has found a configuration. SDK events
 * arrive in OnAdEvent, which reloads full-screen ads after use, retries failed loads with growing
 * delays and passes rewards to the stored callback. An empty unit id means that a kind of ad is
 * switched off. The banner's wanted state, loaded state and last options are static, while the
 * objects that lock it off the screen belong to the manager.
 */
#include "services/ad_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

using platform::ads::AdError;
using platform::ads::AdEvent;
using platform::ads::AdEventType;
using platform::ads::AdKind;
using platform::ads::AdSdk;
using platform::ads::BannerPosition;

ENGINE_COMPONENT(AdManagerAdConfigs, engine::Component)
ENGINE_COMPONENT(AdManager, engine::Component)

const char* PromotBannerTypeName(PromotBannerType type) {
    // Any value other than Banner is reported as "SmartBanner".
    return type == PromotBannerType::Banner ? "Banner" : "SmartBanner";
}

void AdManagerAdConfigs::Describe(engine::TypeBuilder<AdManagerAdConfigs>& t) {
    t.Field("account_SDKKey", &AdManagerAdConfigs::account_SDKKey);
    t.Field("android_InterstitialAdUnitId", &AdManagerAdConfigs::android_InterstitialAdUnitId);
    t.Field("android_RewardedAdUnitId", &AdManagerAdConfigs::android_RewardedAdUnitId);
    t.Field("android_RewardedInterstitialAdUnitId", &AdManagerAdConfigs::android_RewardedInterstitialAdUnitId);
    t.Field("android_BannerAdUnitId", &AdManagerAdConfigs::android_BannerAdUnitId);
    t.Field("ios_InterstitialAdUnitId", &AdManagerAdConfigs::ios_InterstitialAdUnitId);
    t.Field("ios_RewardedAdUnitId", &AdManagerAdConfigs::ios_RewardedAdUnitId);
    t.Field("ios_RewardedInterstitialAdUnitId", &AdManagerAdConfigs::ios_RewardedInterstitialAdUnitId);
    t.Field("ios_BannerAdUnitId", &AdManagerAdConfigs::ios_BannerAdUnitId);
}

namespace {
// Returns a reference to one of its arguments, which may be temporaries. The result must be copied
// within the same expression, as the id getters do by returning std::string.
const std::string& Or(const std::string& own, const std::string& setting) { return own.empty() ? setting : own; }
std::string Num(double v) { return engine::text::FormatFloat(v); }
std::string Flag(bool b) { return engine::text::BoolText(b); }
}  // namespace

// The second id serves every platform that is not Android, not just iOS.
std::string AdManagerAdConfigs::GetAdUnitId(const std::string& android, const std::string& other) const {
    return isAndroidPlatform ? android : other;
}
std::string AdManagerAdConfigs::SDKKey() const { return Or(account_SDKKey, AdSdk::Instance().Config().sdkKey); }
// An empty id for the current platform falls back to the SDK settings, never to the id of the
// other platform. If both are empty the result is empty, and the manager then loads nothing of
// this kind.
std::string AdManagerAdConfigs::InterstitialAdUnitId() const {
    return Or(GetAdUnitId(android_InterstitialAdUnitId, ios_InterstitialAdUnitId),
              AdSdk::Instance().Config().interstitialUnitId);
}
std::string AdManagerAdConfigs::RewardedAdUnitId() const {
    return Or(GetAdUnitId(android_RewardedAdUnitId, ios_RewardedAdUnitId), AdSdk::Instance().Config().rewardedUnitId);
}
std::string AdManagerAdConfigs::RewardedInterstitialAdUnitId() const {
    return Or(GetAdUnitId(android_RewardedInterstitialAdUnitId, ios_RewardedInterstitialAdUnitId),
              AdSdk::Instance().Config().rewardedInterstitialUnitId);
}
std::string AdManagerAdConfigs::BannerAdUnitId() const {
    return Or(GetAdUnitId(android_BannerAdUnitId, ios_BannerAdUnitId), AdSdk::Instance().Config().bannerUnitId);
}

void AdManager::Describe(engine::TypeBuilder<AdManager>& t) {
    t.Field("adConfig", &AdManager::adConfig);
    t.Field("showDebugLog", &AdManager::showDebugLog);
    t.Field("autoRefetchWhileFetchFail", &AdManager::autoRefetchWhileFetchFail);
    t.Field("lockBannerItems", &AdManager::lockBannerItems);
    // Timed invocations by name (the load retries) resolve through these.
    t.Method("LoadInterstitial", &AdManager::LoadInterstitial);
    t.Method("LoadRewardedAd", &AdManager::LoadRewardedAd);
    t.Method("LoadRewardedInterstitialAd", &AdManager::LoadRewardedInterstitialAd);
    t.Method("FetchAds", &AdManager::FetchAds);
    t.Method("FetchBannerAd", &AdManager::FetchBannerAd);
    t.Method("HideBannerAd", &AdManager::HideBannerAd);
    t.Method("DestroyBannerAd", &AdManager::DestroyBannerAd);
    t.Method("validateIntegration", &AdManager::validateIntegration);
}

// ---- instance and start ----

AdManager* AdManager::Instance() {
    // Looks for the manager in three steps: the remembered one, one already in the scene, then a
    // newly made one. Callers must expect null, both without an engine and once the single
    // creation has been used up.
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    if (AdManager* found = engine::FindObjectOfType<AdManager>()) {
        // A duplicate that Awake has rejected can still be found until its destruction is carried
        // out, so it is passed over here.
        if (!found->willDestroy_ && !found->IsDestroyPending()) {
            found->gameObject()->SetName("AdManager");
            instance = found;
            return found;
        }
    }
    // Creation happens at most once until ResetStatics. Awake clears the flag too, so a late call
    // after the manager was destroyed gets null and does not bring a new one to life.
    if (!firstInit) return nullptr;
    firstInit = false;
    engine::GameObject* go = nullptr;
    if (engine::Resources::Exists<engine::Template>("AdManager"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("AdManager")) go = engine::Instantiate(tmpl);
    if (!go) go = engine::GameObject::Create("AdManager");
    go->SetName("AdManager");
    // The template may already carry the component; adding a second one would make its Awake
    // destroy the whole object as a duplicate.
    if (!go->GetComponent<AdManager>()) go->AddComponent<AdManager>();
    // On this path only Awake assigns the instance, so the result relies on Awake having run while
    // the object was built.
    return instance.Get();
}

// Resets static state only; flags such as initAsked_ belong to the component and start afresh with
// a new one.
void AdManager::ResetStatics() {
    instance = engine::Ref<AdManager>();
    firstInit = true;
    isBannerWantShowNow = false;
    bannerLoaded = false;
    preBannerShowOptions = {};
}

// Makes this component the single manager, then settles its configuration in order: one assigned
// in the content, the template, and last a bare component backed by the SDK settings.
void AdManager::Awake() {
    // A manager placed in a scene counts as the one creation, so Instance will not build another
    // after it is gone.
    firstInit = false;
    if (instance && instance.Get() != this) {
        // Marked before the destruction is requested, so that Instance does not pick this
        // component up in the meantime. The whole game object goes, including anything else
        // attached to it.
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    inited_AdInstance = true;
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
    if (!adConfig && engine::Resources::Exists<engine::Template>("AdManagerAdConfigs")) {
        // Instantiated under the manager's transform, so the configuration stays with the object
        // that is kept across loads.
        if (auto tmpl = engine::Resources::Load<engine::Template>("AdManagerAdConfigs"))
            if (engine::GameObject* go = engine::Instantiate(tmpl, transform())) adConfig = go->GetComponent<AdManagerAdConfigs>();
    }
    if (!adConfig) {
        // Without the template, ads settings that name a key or a unit still make a configuration.
        const auto& c = AdSdk::Instance().Config();
        // One value among the five is enough. With none of them set adConfig stays null, and
        // InitAdSDK reports that and does not start the SDK.
        if (!c.sdkKey.empty() || !c.interstitialUnitId.empty() || !c.rewardedUnitId.empty() ||
            !c.rewardedInterstitialUnitId.empty() || !c.bannerUnitId.empty())
            adConfig = gameObject()->AddComponent<AdManagerAdConfigs>();
    }
}

// Zero stands for no listener, which is the case for a rejected duplicate or a manager whose
// InitAdSDK never got as far as adding one.
void AdManager::OnDestroy() {
    if (listenerId_ != 0) AdSdk::Instance().RemoveListener(listenerId_);
    listenerId_ = 0;
}

void AdManager::OnApplicationPause(bool paused) { AppendLog("OnApplicationPause: " + Flag(paused)); }
void AdManager::OnApplicationQuit() { AppendLog("OnApplicationQuit"); }

// Only the first call on a manager has an effect. Later calls log the name of their callback and
// return without keeping or running it.
void AdManager::InitAdSDK(LabelledAction finishCallback) {
    AppendLog("InitAdSDK. finishCallback:(" + finishCallback.Name() + ")");
    if (initAsked_) return;
    // Set before the configuration is checked, so the missing configuration error is logged once
    // and not on each call.
    initAsked_ = true;
    if (!adConfig) {
        engine::LogError("AdManager: no ad configuration (template \"AdManagerAdConfigs\"); the ad SDK is not started",
                         this);
        return;
    }
    // Means that the start was asked for, not that the SDK is ready. It opens the guards of the
    // load and show methods, while eventsRegistered_ marks the point where the SDK has reported
    // in.
    inited_AdSDK = true;
    finishCallback_ = std::move(finishCallback);
    AppendLog("AdManager InitAdSDK");
    AdSdk& sdk = AdSdk::Instance();
    // The SDK can outlive this manager, so the listener holds a checked reference and drops events
    // once the manager is gone.
    engine::Ref<AdManager> self(this);
    // Added before Initialize, so the initialised event cannot pass unheard.
    listenerId_ = sdk.AddListener([self](const AdEvent& e) {
        if (AdManager* m = self.Get()) m->OnAdEvent(e);
    });
    if (sdk.IsInitialized()) {
        // Started earlier in this run (the SDK outlives a recreated manager): the initialised event is past.
        OnSdkInitialized();
        return;
    }
    sdk.SetSdkKey(adConfig->SDKKey());  // the key itself is never logged
    sdk.Initialize();
}

// Reached from the SDK event or directly from InitAdSDK when the SDK was already running. It does
// its work once, whichever comes first.
void AdManager::OnSdkInitialized() {
    if (eventsRegistered_) return;
    AppendLog("SDK initialised. isInitialized:(" + Flag(AdSdk::Instance().IsInitialized()) + ")");
    // Set ahead of the loads, because OnAdEvent discards ad events while it is false.
    eventsRegistered_ = true;
    LoadInterstitial();
    LoadRewardedAd();
    LoadRewardedInterstitialAd();
    // Taken out of the field before it is run, so the callback cannot be run a second time from
    // there.
    LabelledAction done = std::move(finishCallback_);
    finishCallback_ = {};
    if (done) engine::Engine::SafeCall(this, "InitAdSDK finishCallback", done.fn);
}

// Gives an empty string without a configuration or for an unknown kind. Callers treat that as
// nothing to load or show.
std::string AdManager::UnitOf(AdKind kind) const {
    if (!adConfig) return {};
    switch (kind) {
        case AdKind::Interstitial: return adConfig->InterstitialAdUnitId();
        case AdKind::Rewarded: return adConfig->RewardedAdUnitId();
        case AdKind::RewardedInterstitial: return adConfig->RewardedInterstitialAdUnitId();
        case AdKind::Banner: return adConfig->BannerAdUnitId();
    }
    return {};
}

// Doubles the wait with each failure and stops at 64 seconds: attempt 1 gives 2, attempt 2 gives
// 4, attempt 6 and later 64. The clamp also keeps the shift within range for a negative or very
// large count.
int AdManager::GetRetryDelay(int attempt) { return 1 << std::clamp(attempt, 0, 6); }

void AdManager::OnAdEvent(const AdEvent& e) {
    // The two start events are handled before the filter below, which would drop them: they come
    // while eventsRegistered_ is still false.
    if (e.type == AdEventType::Initialized) {
        OnSdkInitialized();
        return;
    }
    if (e.type == AdEventType::InitFailed) {
        engine::LogError("AdManager: the ad SDK did not start: " + e.error.message, this);
        return;
    }
    // Events for a unit other than the configured one are ignored, so they cannot change the
    // counters, the banner state or the reward.
    if (!eventsRegistered_ || e.unitId != UnitOf(e.kind)) return;
    const std::string kind = platform::ads::AdKindName(e.kind);
    if (e.kind == AdKind::Banner) {
        switch (e.type) {
            case AdEventType::Loaded:
                bannerLoaded = true;
                AppendLog("Banner ad:(" + e.unitId + ") loaded. option:(" + OptionsText(preBannerShowOptions) + ")");
                // A lock may have been taken while the banner was still loading, so it is hidden
                // again on arrival.
                if (CheckIsLockBanner()) SdkHideBanner(e.unitId);
                break;
            case AdEventType::LoadFailed:
                // No retry is scheduled for a banner here. The cleared flag makes the next
                // ShowBannerAd or FetchBannerAd create it anew.
                bannerLoaded = false;
                AppendLog("Banner ad:(" + e.unitId + ") failed to load with error :\n" + e.error.message);
                break;
            case AdEventType::Clicked: AppendLog("Banner ad:(" + e.unitId + ") clicked"); break;
            default: break;
        }
        return;
    }
    switch (e.type) {
        case AdEventType::Loaded:
            AppendLog(kind + " ad loaded:(" + e.unitId + ")");
            // A successful load ends the series of failures, so the next failure waits 2 seconds
            // again.
            if (e.kind == AdKind::Interstitial) interstitialRetryAttempt = 0;
            else if (e.kind == AdKind::Rewarded) rewardedRetryAttempt = 0;
            else rewardedInterstitialRetryAttempt = 0;
            break;
        case AdEventType::LoadFailed: OnLoadFailed(e.kind, e.error); break;
        // An ad that failed to display is replaced like one that was closed, so this case
        // continues into the reload below.
        case AdEventType::DisplayFailed:
            AppendLog(kind + " ad failed to display with error code:(" + engine::text::FormatInt(e.error.code) + ")");
            [[fallthrough]];
        case AdEventType::Hidden:
            // Checked again because a display failure also passes through here and has already
            // written its own line.
            if (e.type == AdEventType::Hidden) AppendLog(kind + " ad hidden:(" + e.unitId + ")");
            if (e.kind == AdKind::Interstitial) LoadInterstitial();
            else if (e.kind == AdKind::Rewarded) LoadRewardedAd();
            else LoadRewardedInterstitialAd();
            break;
        case AdEventType::Displayed: AppendLog(kind + " ad displayed:(" + e.unitId + ")"); break;
        case AdEventType::Clicked: AppendLog(kind + " ad clicked:(" + e.unitId + ")"); break;
        case AdEventType::RewardReceived:
            AppendLog(kind + " ad received reward:(" + e.reward.label + " " + engine::text::FormatInt(e.reward.amount) + ")");
            // The reward depends on this event alone, not on the ad being hidden. One reported for
            // a plain interstitial is only logged.
            if (e.kind == AdKind::Rewarded || e.kind == AdKind::RewardedInterstitial) CompleteRewardVideo();
            break;
        default: break;
    }
}

// Counts the failure for this kind of ad and schedules its load method by name. Each kind has its
// own counter, so a failing interstitial does not slow the rewarded ads.
void AdManager::OnLoadFailed(AdKind kind, const AdError& error) {
    int* counter = kind == AdKind::Interstitial ? &interstitialRetryAttempt
                   : kind == AdKind::Rewarded   ? &rewardedRetryAttempt
                                                : &rewardedInterstitialRetryAttempt;
    // Raised before the delay is worked out, so the first failure waits 2 seconds and not 1.
    ++*counter;
    const int delay = GetRetryDelay(*counter);
    // These names must match the ones registered in Describe, since Invoke looks the method up by
    // its text.
    const char* op = kind == AdKind::Interstitial ? "LoadInterstitial"
                     : kind == AdKind::Rewarded   ? "LoadRewardedAd"
                                                  : "LoadRewardedInterstitialAd";
    AppendLog(std::string(platform::ads::AdKindName(kind)) + " ad failed to load with error code:(" +
              engine::text::FormatInt(error.code) + "). retryAttempt:(" + engine::text::FormatInt(*counter) +
              "), retry " + op + " after " + engine::text::FormatInt(delay) + "s" +
              (autoRefetchWhileFetchFail ? "" : " (re-fetch is off)"));
    // With re-fetching switched off the failure is still counted and logged, but nothing is
    // scheduled.
    if (autoRefetchWhileFetchFail) Invoke(op, static_cast<float>(delay));
}

// ---- interstitial ----

void AdManager::LoadInterstitial() {
    if (!inited_AdSDK) return;
    const std::string unit = UnitOf(AdKind::Interstitial);
    AppendLog("LoadInterstitial. adUnitId:(" + unit + ")");
    if (unit.empty()) return;  // no unit configured: nothing to load (and no retry loop on a refusal)
    AdSdk::Instance().Load(AdKind::Interstitial, unit);
}

// Shows nothing when no ad is ready, and does not start a load either; loading follows from the
// start, the retries and the reload after an ad is closed.
void AdManager::ShowInterstitialAds() {
    const bool ready = IsInterstitialAdReady();
    AppendLog("ShowInterstitialAds, readyFlag:(" + Flag(ready) + ")");
    if (ready) AdSdk::Instance().Show(AdKind::Interstitial, UnitOf(AdKind::Interstitial));
}

// Works through the shared instance, so it can be asked at any time and answers false without a
// manager or before InitAdSDK.
bool AdManager::IsInterstitialAdReady() {
    AdManager* m = instance.Get();
    if (!m || !m->inited_AdSDK) return false;
    const std::string unit = m->UnitOf(AdKind::Interstitial);
    return !unit.empty() && AdSdk::Instance().IsReady(AdKind::Interstitial, unit);
}

void AdManager::FetchIntrstitialAd() {
    if (inited_AdSDK) LoadInterstitial();
}

// Covers the interstitial and the banner only; the rewarded kinds are loaded at start and by their
// own events.
void AdManager::FetchAds() {
    if (!inited_AdSDK) return;
    LoadInterstitial();
    FetchBannerAd();
}

// ---- rewarded ----

bool AdManager::allowRewardInterstitialAd() const { return !UnitOf(AdKind::RewardedInterstitial).empty(); }

void AdManager::LoadRewardedAd() {
    if (!inited_AdSDK) return;
    const std::string unit = UnitOf(AdKind::Rewarded);
    AppendLog("LoadRewardedAd. adUnitId:(" + unit + ")");
    if (unit.empty()) return;
    AdSdk::Instance().Load(AdKind::Rewarded, unit);
}

void AdManager::LoadRewardedInterstitialAd() {
    if (!inited_AdSDK) return;
    const std::string unit = UnitOf(AdKind::RewardedInterstitial);
    AppendLog("LoadRewardedInterstitialAd  allowRewardInterstitialAd:(" + Flag(allowRewardInterstitialAd()) +
              "). adUnitId:(" + unit + ")");
    // The condition is the same as a non-empty unit, so a project without this kind of ad never
    // asks the SDK for it.
    if (allowRewardInterstitialAd()) AdSdk::Instance().Load(AdKind::RewardedInterstitial, unit);
}

// Kind 1 asks for the rewarded video, 2 for the rewarded interstitial and 0 for either of them;
// any other number gives false. With only the interstitial ready, 0 and 2 are true and 1 is false.
bool AdManager::IsRewardAdReady(int kind) {
    AdManager* m = instance.Get();
    if (!m || !m->inited_AdSDK) return false;
    AdSdk& sdk = AdSdk::Instance();
    const std::string video = m->UnitOf(AdKind::Rewarded);
    const bool videoReady = !video.empty() && sdk.IsReady(AdKind::Rewarded, video);
    const bool riReady =
        m->allowRewardInterstitialAd() && sdk.IsReady(AdKind::RewardedInterstitial, m->UnitOf(AdKind::RewardedInterstitial));
    switch (kind) {
        case 0: return videoReady || riReady;
        case 1: return videoReady;
        case 2: return riReady;
        default: return false;
    }
}

void AdManager::ShowRewardAd(LabelledAction rewardCallback) {
    if (!inited_AdSDK) return;
    // Stored before the ad is shown, because CompleteRewardVideo takes it from here when the
    // reward event arrives. A callback left from an earlier call is replaced.
    rewardVideoCompleteCallBack = std::move(rewardCallback);
    const bool video = IsRewardAdReady(1);
    const bool ri = IsRewardAdReady(2);
    AppendLog("ShowRewardVideo. rewardAd:(" + Flag(video) + "), readyFlag_rewardInterstitialAd:(" + Flag(ri) + ")");
    // The rewarded video comes first when both are ready; the rewarded interstitial is the
    // substitute.
    if (video) AdSdk::Instance().Show(AdKind::Rewarded, UnitOf(AdKind::Rewarded));
    else if (ri) AdSdk::Instance().Show(AdKind::RewardedInterstitial, UnitOf(AdKind::RewardedInterstitial));
}

void AdManager::CompleteRewardVideo() {
    AppendLog("ShowRewardVideo : Complete  ");
    if (!rewardVideoCompleteCallBack) return;
    // Moved out and cleared before the call, so one request pays at most once. It also lets the
    // callback call ShowRewardAd itself without its new callback being wiped afterwards.
    LabelledAction cb = std::move(rewardVideoCompleteCallBack);
    rewardVideoCompleteCallBack = {};
    engine::Engine::SafeCall(this, "reward callback", cb.fn);
}

// ---- banner ----

std::string AdManager::OptionsText(const BannerShowOptions& o) {
    // Keeps the cast within the nine known positions, so a value of -3 is treated as 0. The text
    // is used for display only.
    const int p = std::clamp(o.Position, 0, 8);
    return std::string(platform::ads::BannerPositionName(static_cast<BannerPosition>(p))) + "," +
           PromotBannerTypeName(o.Size);
}

// Goes through ShowBannerAd because that is where a banner is created. With hide set it is taken
// off the screen again straight away, which amounts to loading it in advance.
void AdManager::LoadBanner(const BannerShowOptions& options, bool hide) {
    if (!inited_AdSDK) return;
    ShowBannerAd(options);
    if (hide) HideBannerAd();
}

void AdManager::ShowBannerAd(std::optional<BannerShowOptions> options) {
    if (!inited_AdSDK) return;
    // Recorded even while a lock keeps the banner hidden, so UnLockBanner knows that it has to be
    // shown later.
    isBannerWantShowNow = true;
    // Without options the last ones are used again, so a loaded banner can be shown without being
    // rebuilt.
    const BannerShowOptions wanted = options.value_or(preBannerShowOptions);
    preBannerShowOptionsInfos = OptionsText(wanted);
    AppendLog("Show Banner Ad:" + preBannerShowOptionsInfos);
    AdSdk& sdk = AdSdk::Instance();
    const std::string unit = UnitOf(AdKind::Banner);
    // A banner is rebuilt if none is loaded or if its options changed. Otherwise the existing one
    // is only shown again.
    if (!bannerLoaded || !(wanted == preBannerShowOptions)) {
        AppendLog("DestroyBannerAd To Reload:Banner Loaded " + Flag(bannerLoaded) + ", pre option:(" +
                  OptionsText(preBannerShowOptions) + "), new option:(" + preBannerShowOptionsInfos + ")");
        if (!unit.empty()) sdk.DestroyBanner(unit);
        preBannerShowOptions = wanted;
        // An anchor outside 0..8 from content falls back to the default top-centre.
        const int p = wanted.Position >= 0 && wanted.Position <= 8 ? wanted.Position : 1;
        if (!unit.empty()) sdk.CreateBanner(unit, static_cast<BannerPosition>(p));
    }
    // Under a lock the banner is created but not shown; releasing the last lock leads back to this
    // method.
    if (!CheckIsLockBanner()) SdkShowBanner(unit);
}

// Withdraws the wish for a banner but leaves bannerLoaded alone, so a later show with the same
// options needs no reload.
void AdManager::HideBannerAd() {
    if (!inited_AdSDK) return;
    isBannerWantShowNow = false;
    AppendLog("HideBannerAd:");
    SdkHideBanner(UnitOf(AdKind::Banner));
}

// Showing and automatic refresh go together here, as hiding and stopping it do in SdkHideBanner,
// so a hidden banner does not keep refreshing.
void AdManager::SdkShowBanner(const std::string& unitId) {
    if (!inited_AdSDK || unitId.empty()) return;
    AdSdk::Instance().ShowBanner(unitId);
    AdSdk::Instance().StartBannerAutoRefresh(unitId);
}

void AdManager::SdkHideBanner(const std::string& unitId) {
    if (!inited_AdSDK || unitId.empty()) return;
    AdSdk::Instance().HideBanner(unitId);
    AdSdk::Instance().StopBannerAutoRefresh(unitId);
}

// Clears the loaded flag along with the wish, so the next show has to create the banner from the
// start.
void AdManager::DestroyBannerAd() {
    if (!inited_AdSDK) return;
    AppendLog("DestroyBannerAd:");
    isBannerWantShowNow = false;
    bannerLoaded = false;
    const std::string unit = UnitOf(AdKind::Banner);
    if (!unit.empty()) AdSdk::Instance().DestroyBanner(unit);
}

void AdManager::FetchBannerAd() {
    if (!inited_AdSDK) return;
    AppendLog("Fetch FetchBannerAd");
    // The wish is read before the call, since ShowBannerAd inside LoadBanner sets it to true. A
    // banner that nobody asked for is therefore loaded and hidden again.
    if (!IsBannerAdReady()) LoadBanner(preBannerShowOptions, !isBannerWantShowNow);
}

// Keeps the banner hidden for as long as the item holds its lock. An item is listed once however
// often it locks, so a single UnLockBanner releases it.
void AdManager::LockBanner(engine::GameObject* item) {
    AdManager* m = instance.Get();
    if (!m || !item) return;
    for (const auto& r : m->lockBannerItems)
        if (r.Get() == item) return;
    // Hides through the SDK helper and not HideBannerAd, which would clear isBannerWantShowNow and
    // keep the banner from returning on unlock.
    m->SdkHideBanner(m->UnitOf(AdKind::Banner));
    m->lockBannerItems.emplace_back(item);
}

void AdManager::UnLockBanner(engine::GameObject* item) {
    AdManager* m = instance.Get();
    if (!m || !item) return;
    auto& list = m->lockBannerItems;
    const auto it = std::find_if(list.begin(), list.end(), [item](const auto& r) { return r.Get() == item; });
    // An item that held no lock changes nothing, so a stray unlock cannot make the banner appear.
    if (it == list.end()) return;
    list.erase(it);
    // The player's banner switch ("remove ads") keeps an unlocked banner off the screen.
    const bool bannerOpen = engine::Prefs::GetInt("IsBannerOpen", 1) != 0;
    // All three conditions are needed: with items A and B locking, releasing A shows nothing
    // because B still holds, and releasing B brings the banner back.
    if (isBannerWantShowNow && bannerOpen && !m->CheckIsLockBanner()) m->ShowBannerAd(preBannerShowOptions);
}

// Changes the list as well as reading it: references to destroyed objects are removed first, so an
// object that vanished without unlocking does not block the banner for good.
bool AdManager::CheckIsLockBanner() {
    std::erase_if(lockBannerItems, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    return !lockBannerItems.empty();
}

bool AdManager::HasLockByItems() {
    AdManager* m = instance.Get();
    return m && m->CheckIsLockBanner();
}

// Being const, this does not remove dead references, which would still count in the size. Call
// CheckIsLockBanner beforehand, as IsWaitingBySpecialItem does.
bool AdManager::CheckIsOnlyLockBySpecialItem(engine::GameObject* item) const {
    return item && lockBannerItems.size() == 1 && lockBannerItems.front().Get() == item;
}

bool AdManager::IsWaitingBySpecialItem(engine::GameObject* item) {
    AdManager* m = instance.Get();
    if (!m || !isBannerWantShowNow) return false;
    // Called for its clean-up of the list; the answer itself is not needed.
    m->CheckIsLockBanner();
    return m->CheckIsOnlyLockBySpecialItem(item);
}

// True only if the loaded banner was requested with exactly these options, since a change of
// options requires a rebuild.
bool AdManager::IsBannerAdReady(const BannerShowOptions& options) {
    AdManager* m = instance.Get();
    return m && m->inited_AdSDK && options == preBannerShowOptions && bannerLoaded;
}

bool AdManager::IsBannerAdReady() { return IsBannerAdReady(preBannerShowOptions); }

// With a banner wanted and no lock held, either this or IsInShowingBanner is true, depending on
// whether it is loaded. While an item holds a lock both are false.
bool AdManager::IsWaitingLoadingBanner() { return isBannerWantShowNow && !IsBannerAdReady() && !HasLockByItems(); }

bool AdManager::IsInShowingBanner() { return isBannerWantShowNow && IsBannerAdReady() && !HasLockByItems(); }

// ---- other ----

void AdManager::validateIntegration() {
    const bool initialised = AdSdk::Instance().IsInitialized();
    AppendLog("Show Mediation Debugger. isInitialized:(" + Flag(initialised) + ")");
    // The debugger is opened only once the SDK is running; before that the call leaves just the
    // log line.
    if (initialised) AdSdk::Instance().ShowMediationDebugger();
}

// With showDebugLog off the line goes neither to the engine log nor to additionLogInfo. Errors
// reported through engine::LogError do not pass through here and still appear.
void AdManager::AppendLog(const std::string& text) {
    if (!showDebugLog) return;
    const std::string line = "AdManager." + text + " --> Time:" + Num(engine::Time::realtimeSinceStartup);
    engine::Log(line, this);
    additionLogInfo(line);
}

namespace {
// A test world starts like a fresh run: no manager yet, no banner wanted or loaded, default options.
const engine::EngineModuleRegistrar kAdManagerReset({"services ad manager", 60,
    [](engine::Engine& e) {
        // The statics outlive a single engine, so without this reset a used-up firstInit or an old
        // banner wish would carry over into the next test world. Other worlds keep their state.
        if (e.isTestWorld()) AdManager::ResetStatics();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) AdManager::ResetStatics();
    }});
}  // namespace
