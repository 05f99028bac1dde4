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
// With no cross-promotion manager yet, the server switches read as an absent server flag gives them (paid
// ads on, more-games and rewarded-as-interstitial off, every position allowed) and no house ad is ever ready.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "services/interstitial_ad_position.h"
#include "services/sdk_component.h"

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

    // Creation: a second facade destroys its own object; the first becomes the instance, is kept across
    // loads, starts the ad SDK and loads the two switches.
    void Awake() override;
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

    // The rate-me-disabled flag (AppInfos) is 1.
    bool IsRatemeDisabled() const;
    void ResetRateme();

private:
    bool willDestroy_ = false;
};
