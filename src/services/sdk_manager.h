#pragma once
// The services facade: the one entry point through which game code asks for interstitials and rewarded
// videos. It decides which full-screen ad is shown at a point of the game flow, pays a watched rewarded
// video back to the component that asked for it, and holds the two local ad switches that survive restarts.
// It lives on a persistent object "SDKManager", created by its first user and kept for the whole run.
//
// Paid ads go through AdManager. At creation the facade starts the chain: the ad SDK start, then (once the
// SDK reports itself initialised) the analytics wrapper and the permission check, then the promotion start
// with the device's zone and language. When the ad SDK cannot start, the rest of the chain never runs.
// It also creates the "AppVersionAction" object and carries AppInfos and PublisherInfos on its own object.
// The server switches, the position allow-list and the house ads come from the cross-promotion manager; until
// its flag arrives (never, with promotion off) paid ads are on, more-games and rewarded-as-interstitial off,
// every position allowed and no house ad is ever ready.
// Banners: the paid banner through AdManager, the house banner standing in for it while it loads or for a
// screen that asks for it (checked every frame), store, publisher and social pages through one facade.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "services/interstitial_ad_position.h"
#include "services/sdk_component.h"

struct BannerShowOptions;
class SDKBannerAdComponent;

enum class MoreGameDialogType { TapSperatorMoreGame = 0, SplashMoreGameList = 1 };

class SDKManager : public engine::Component {
    ENGINE_TYPE(SDKManager)

    enum class InterstitialAdsType { InterstitialHouseAd = 0, InterstitialAd = 1, FullScreenInterstitialHouseAd = 2 };

    // The fallback flag used by the one-argument ShowInterstitialAds.
    bool showHouseAdWhileNoInterstitialAds = false;
    // Local banner switch, loaded from "IsBannerOpen" (1 on, 0 off; absent: on).
    bool isBannerOpen = true;
    // Local interstitial switch, loaded from "IsInterstitialOpen"; gates every interstitial.
    bool isInterstitialOpen = true;
    // The registered holder of the house banner.
    engine::Ref<engine::GameObject> specialPromotBannerOptionBanenr;

    static inline engine::Ref<SDKManager> instance;
    // The component waiting for a reward (replaced by each WatchRewardAd, never cleared).
    static inline engine::Ref<SDKComponent> rewardResultMessTarget;
    // True until the first creation attempt; afterwards a missing facade is only looked up.
    static inline bool firstInit = true;
    static const std::vector<std::string> requirePermissions;

    static constexpr const char* kBannerOpenKey = "IsBannerOpen";
    static constexpr const char* kInterstitialOpenKey = "IsInterstitialOpen";
    // Where the rate-me-disabled flag is kept (the app information's default key).
    static constexpr const char* kRatemePrefsKey = "ratemeDisabled";

    // The live facade; else one found in the loaded scenes; else, on the first attempt of the process only,
    // a new object "SDKManager" carrying it. Null after that.
    static SDKManager* Instance();
    // The live facade or null, never looking or creating.
    static SDKManager* UnSafeInstance() { return instance.Get(); }

    // Creation: a second facade destroys its own object; the first becomes the instance, is kept across
    // loads, starts the ad SDK and loads the two switches.
    void Awake() override;
    void OnDestroy() override;
    // The banner coordination with the registered holder.
    void Update() override;
    // Completion of the ad SDK start: the analytics wrapper and the permission check.
    void InitAdFinish();
    // Completion of the permission check: the promotion start.
    void CheckPermissionFinish();

    // The four switch operations: write the store key and the field at once.
    void CloseBannerAllTheTime();
    void OpenBannerAllTheTime();
    void CloseInterstitialAllTheTime();
    void OpenInterstitialAllTheTime();
    // Calls FreashData on every active SDKComponent of the loaded scenes.
    void FreashSDKComponents();

    // Server switches (the promotion server's flag; defaults of an absent flag for now).
    bool CheckIfEnableCashAd_Banner() const;
    bool CheckIfEnableCashAd_Interstitial() const;
    bool CheckIfEnableCashAd_RewardVideo() const;
    bool CheckIfEnableMoregameInterstitial() const;
    bool CheckIfEnableRewardAdInterstitial() const;
    // Whether the server allows interstitials at the position.
    static bool CheckAllowInterstitialAd(InterstitialAdPosition position);

    // Shows an interstitial when the server allows the position; returns at once, shows nothing otherwise.
    static void ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition position, bool ignoreMoreGameList);
    // Chooses one full-screen ad: a rewarded video without reward (when the server asks for it), a paid
    // interstitial, the more-games list, a house interstitial, or nothing; counts what it shows.
    static void ShowInterstitialAdWithoutAdPosition(bool ignoreMoreGameList, const std::string& menuAnalyticsName);
    void ShowInterstitialAds(InterstitialAdsType type);
    // Shows one interstitial of a kind (re-chosen when asked or when its kind is switched off).
    void ShowInterstitialAds(InterstitialAdsType type, bool autoDetectAdStateAndChangeType);
    // Falls back between the kinds by readiness.
    InterstitialAdsType DetectTargetAdType(InterstitialAdsType source);
    // Random choice between the two house kinds (a paid type is left alone).
    static void CheckRandomHouseAdType(InterstitialAdsType& type, bool houseReady, bool fullScreenReady);
    // Server paid-interstitial switch on and a paid interstitial loaded.
    bool IsInterstitialAdReady() const;
    bool IsInterstitialHouseAdReady() const;
    bool IsFullScreenInterstitialHouseAdReady() const;

    // Server rewarded switch on and a rewarded video (else a rewarded interstitial) loaded.
    bool IsRewardAdReady() const;
    // Shows a rewarded video that pays target's OnRewardAdCompleted when watched (target may be null).
    void WatchRewardAd(SDKComponent* target);
    // The reward callback: pays the remembered target when it still exists.
    void WatchRewardAdComplete();

    // No house new-games panel is preloaded: always false.
    static bool GetPreLoadInterstitialAdsInfo(std::string* picture, std::string* link);

    // ---- banners ----
    void LoadBannerAd(const BannerShowOptions& options, bool hide);
    void ShowBannerAd(const BannerShowOptions& options);
    void HideBannerAd();
    void DestroyBannerAd();
    // Server banner switch on and the paid banner loaded with the options (the remembered ones without).
    bool IsBannerAdReady(const BannerShowOptions& options) const;
    bool IsBannerAdReady() const;
    // Hides the paid banner while any lock exists, and the house banner.
    static void LockBanner(engine::GameObject* item);
    static void UnLockBanner(engine::GameObject* item);
    // A screen that wants the house banner (ForcePromotBanner) becomes its holder and locks the paid banner.
    void AddSpecialPromotBannerOptionComponent(SDKBannerAdComponent* target);
    void RemoveSpecialPromotBannerOptionComponent(SDKBannerAdComponent* target);
    // The house banner fills the paid banner's place while it loads, and for a holder unless another lock exists.
    static void CheckPromotBannerState(engine::GameObject* holder);
    // Copies the paid banner's remembered options onto the house banner's; true when nothing changed.
    static bool CheckBannerOptions();

    // ---- more games, store and social pages ----
    static bool CheckMoreGameHadLoadPromot(MoreGameDialogType type);
    void OpenMoreGames(bool publisherPageFlag, MoreGameDialogType type, const std::string& keyWrod);
    void OpenGameList(MoreGameDialogType type);
    void GoToPublisherPage();
    void OpenTwitter();
    void OpenFacebook();
    void ShowGameRatePage();
    std::string GetGameMarketUrl();

    // ---- time helpers ----
    // Whole seconds from 1970-01-01 00:00:00 UTC to now, or from start to now (truncated toward zero).
    static long long TotalSecondFormTimeStart();
    static long long TotalSecondFormTimeStart(std::time_t now, std::time_t start);
    // "{year}/{MM}/{dd} {HH}:{mm}:{ss}.{fff}".
    static std::string DateTimeToFullString(const std::tm& time, int millisecond);

    // The rate-me-disabled flag (AppInfos) is 1.
    bool IsRatemeDisabled() const;
    void ResetRateme();

private:
    bool willDestroy_ = false;
};
