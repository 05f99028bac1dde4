#pragma once
// Paid ads over the ad mediation SDK. AdManager starts the SDK once with the app's key, keeps one
// interstitial, one rewarded video and one rewarded interstitial loaded (reloaded after each show and, after a
// failed load, after 2, 4, ... 64 s of game time), pays a reward only on the SDK's reward event, and drives one
// banner whose anchor and size are remembered and which any number of scene objects can lock away.
// Only the services facade and the ad test scene call it; game code goes through SDKManager.
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "platform/ads/ad_sdk.h"
#include "services/labelled_action.h"

// Banner size kind; only carried and compared.
enum class PromotBannerType { SmartBanner = 0, Banner = 1 };
const char* PromotBannerTypeName(PromotBannerType type);

// Keys and ad unit ids (component of the template "AdManagerAdConfigs"). An empty field falls back to the
// "ads.*" setting the simulated SDK was configured with, so no key or unit id sits in the source tree. Without
// the template, settings that name a key or a unit make a configuration; with neither, ads stay off.
class AdManagerAdConfigs : public engine::Component {
    ENGINE_TYPE(AdManagerAdConfigs)

    std::string account_SDKKey;
    std::string android_InterstitialAdUnitId, android_RewardedAdUnitId, android_RewardedInterstitialAdUnitId,
        android_BannerAdUnitId;
    std::string ios_InterstitialAdUnitId, ios_RewardedAdUnitId, ios_RewardedInterstitialAdUnitId, ios_BannerAdUnitId;
    static inline bool isAndroidPlatform = true;

    std::string SDKKey() const;
    std::string InterstitialAdUnitId() const;
    std::string RewardedAdUnitId() const;
    std::string RewardedInterstitialAdUnitId() const;
    std::string BannerAdUnitId() const;
    std::string GetAdUnitId(const std::string& android, const std::string& other) const;
};

struct BannerShowOptions {
    int Position = 1;  // the SDK's anchor 0..8 (top-left ... bottom-right)
    PromotBannerType Size = PromotBannerType::SmartBanner;
    bool operator==(const BannerShowOptions&) const = default;
};

class AdManager : public engine::Component {
    ENGINE_TYPE(AdManager)

    engine::Ref<AdManagerAdConfigs> adConfig;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    bool showDebugLog = true;
    std::vector<engine::Ref<engine::GameObject>> lockBannerItems;
    bool inited_AdInstance = false;
    bool inited_AdSDK = false;
    LabelledAction rewardVideoCompleteCallBack;
    std::string preBannerShowOptionsInfos;
    // Reloads a failed interstitial or rewarded ad after its back-off delay (a test scene can switch it off).
    bool autoRefetchWhileFetchFail = true;
    // Receivers of every debug log line (a test scene mirrors them): added with a token, removed by it.
    struct LogReceivers {
        int Add(std::function<void(const std::string&)> fn) {
            list.emplace_back(++last, std::move(fn));
            return last;
        }
        void Remove(int token) { std::erase_if(list, [token](const auto& e) { return e.first == token; }); }
        int size() const { return static_cast<int>(list.size()); }
        void operator()(const std::string& line) const {
            const auto snapshot = list;
            for (const auto& e : snapshot) e.second(line);
        }
        std::vector<std::pair<int, std::function<void(const std::string&)>>> list;
        int last = 0;
    } additionLogInfo;

    static inline engine::Ref<AdManager> instance;
    static inline bool firstInit = true;
    static inline bool isBannerWantShowNow = false;
    static inline bool bannerLoaded = false;
    static inline BannerShowOptions preBannerShowOptions{};

    // The live instance; else one in the loaded scenes; else, on the first call of the run only, a new one from
    // the template "AdManager". Null after that.
    static AdManager* Instance();
    // Back to the state of a fresh run (test worlds).
    static void ResetStatics();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Starts the SDK once; finishCallback runs when it reports itself initialised (never without a configuration).
    void InitAdSDK(LabelledAction finishCallback);

    // Interstitial.
    void LoadInterstitial();
    void ShowInterstitialAds();
    static bool IsInterstitialAdReady();
    void FetchIntrstitialAd();
    void FetchAds();

    // Rewarded video and rewarded interstitial.
    bool allowRewardInterstitialAd() const;
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    // kind 0: either (video first), 1: the video only, 2: the rewarded interstitial only.
    static bool IsRewardAdReady(int kind);
    static bool IsRewardAdReady() { return IsRewardAdReady(0); }
    // Stores the callback (replacing the earlier one) and shows the video, else the rewarded interstitial.
    void ShowRewardAd(LabelledAction rewardCallback);
    // The reward: clears the stored callback, then runs it.
    void CompleteRewardVideo();

    // Banner.
    void LoadBanner(const BannerShowOptions& options, bool hide);
    void ShowBannerAd(std::optional<BannerShowOptions> options);
    void ShowBannerAd() { ShowBannerAd(std::nullopt); }
    void HideBannerAd();
    void SdkShowBanner(const std::string& unitId);
    void SdkHideBanner(const std::string& unitId);
    void DestroyBannerAd();
    void FetchBannerAd();
    static void LockBanner(engine::GameObject* item);
    static void UnLockBanner(engine::GameObject* item);
    bool CheckIsLockBanner();
    static bool HasLockByItems();
    bool CheckIsOnlyLockBySpecialItem(engine::GameObject* item) const;
    static bool IsWaitingBySpecialItem(engine::GameObject* item);
    static bool IsWantShowShowBanner() { return isBannerWantShowNow; }
    static bool IsBannerAdReady(const BannerShowOptions& options);
    static bool IsBannerAdReady();
    static bool IsWaitingLoadingBanner();
    static bool IsInShowingBanner();
    static int preBannerPosition() { return preBannerShowOptions.Position; }
    static PromotBannerType preBannerSize() { return preBannerShowOptions.Size; }

    static int GetRetryDelay(int attempt);
    void validateIntegration();
    void AppendLog(const std::string& text);

private:
    void OnAdEvent(const platform::ads::AdEvent& e);
    void OnSdkInitialized();
    void OnLoadFailed(platform::ads::AdKind kind, const platform::ads::AdError& error);
    std::string UnitOf(platform::ads::AdKind kind) const;
    static std::string OptionsText(const BannerShowOptions& options);

    bool willDestroy_ = false;
    bool initAsked_ = false;
    bool eventsRegistered_ = false;
    int listenerId_ = 0;
    LabelledAction finishCallback_;
};
