#pragma once
// The developer scenes of the advertising side. AdsTestDemo drives the paid ads and mirrors the ad manager's log,
// numbered, into an on-screen console; SDKBannarTest changes one banner's size, anchor and house-banner option and
// reloads it; SDKDemoScene shows interstitials by position, the rate-me flow, analytics events with a counter,
// freezes and restores game time, switches scenes and deletes every stored key.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "services/interstitial_ad_position.h"
#include "services/sdk_component.h"

namespace engine::ui {
class RectTransform;
class Text;
class Toggle;
}  // namespace engine::ui
class AdManager;
class SDKBannerAdComponent;

namespace devkit {

class DropDownItem;
class InputField;
class ScrollableText;

class AdsTestDemo : public SDKComponent {
    ENGINE_TYPE(AdsTestDemo)
public:
    engine::Ref<ScrollableText> console;
    engine::Ref<AdManager> manager;
    engine::Ref<engine::ui::Toggle> debugLogToggle, autoRefetch, showHouseadWhileNoAds;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ToggleDebugLog(bool flag);
    void ToggleAutoFetch(bool flag);
    void ToggleShowHouseAdsWhileNoInterstitialAd(bool flag);
    void ValidateIntegration();
    void FetchAds();
    void DisplayBanenrWithoutLoad();
    void ShowBannerAd();
    void LoadBannerAd(bool hide);
    void HideBannerAd();
    void DestoryBanner();
    void ShowInterstitialAd();
    void ShowInterstitialHouseAd();
    void ShowRewardVideo();
    void OnRewardAdCompleted() override;
    void Append(const std::string& text);

    bool listening() const { return logToken_ != 0; }

private:
    void Subscribe();
    int logToken_ = 0;
    engine::Ref<AdManager> subscribedTo_;
};

class SDKBannarTest : public engine::Component {
    ENGINE_TYPE(SDKBannarTest)
public:
    static constexpr const char* paidBannerOffTip =
        "The paid banner is switched off by the server: only the forced house banner (ForcePromotBanner) is allowed.";

    engine::Ref<SDKBannerAdComponent> bannerLoader;
    std::vector<engine::Ref<DropDownItem>> bannerSizeTypeItemList, positionTypeItemList, bannerPromotOptionTypeItemList;

    void Start() override;
    void InitFoldItems();
    void ChangeBannerSizeType(DropDownItem* item);
    void ChangeLayoutPosition(DropDownItem* item);
    void ChangeBannerPromotOptionType(DropDownItem* item);
    void CloseBannerAd();
    void ShowBannerAd();

private:
    void ShowValues();
};

class SDKDemoScene : public engine::Component {
    ENGINE_TYPE(SDKDemoScene)
public:
    engine::Ref<engine::ui::RectTransform> dot;
    float speed = 30;
    std::string coverSceneName, gameScenName;
    engine::Vector3 targetPosition{0, 0, 0};
    static inline int count = 0;
    engine::Ref<InputField> levelInputField, levelIndexInputField;
    engine::Ref<engine::ui::Text> timeScaleText;
    InterstitialAdPosition adPosition = InterstitialAdPosition::SplashScreen;
    engine::Ref<DropDownItem> adPositionDownItem;

    static constexpr const char* deletedAllTip = "Has Delete all playerprefs data. quit to restart now";

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowAd();
    void LevelIndexChange();
    void LoadCoverScene();
    void LoadGameScene();
    void LoadLevel(const std::string& name);
    void Reload();
    void TriggerComplete();
    void ShowWinmenuButton();
    void ShowRateme();
    void ResetShowRateme();
    void SetTimeScaleFreeze();
    void SetTimeScaleNormal();
    void QuitGame();
    void TestAnalyticsTyped();
    void TestAnalytics(const std::string& eventName);
    void DeleteAllPlayerPrefs();
    void OnOfferWallReward(int total);
    void OnAdPositionChange(DropDownItem* item);
    void ShowAdByPosition();

    // Where a pointer at `screen` (pixels) puts the marker, in the marker's parent's local units.
    engine::Vector3 PointerToLocal(engine::Vector2 screen) const;
};

class MessageBoxDemo : public engine::Component {
    ENGINE_TYPE(MessageBoxDemo)
public:
    void ShowOkTip();
    void ShowYesNo();
    void ShowOption();
    // The one-button report box; its "Get it" closes it.
    static void ShowMessage(const std::string& text);
};

}  // namespace devkit
