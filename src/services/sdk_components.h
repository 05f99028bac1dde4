#pragma once
// Small components that put the services facade on screens: a banner holder for screens that want a banner, a
// banner lock for panels that must not be covered, a button that follows interstitial readiness, the house
// new-games panel with its opening button, the more-games button, the two social buttons, and a component that
// asks for an interstitial when its scene starts.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"
#include "services/ad_manager.h"
#include "services/analytics_event.h"
#include "services/sdk_component.h"
#include "services/sdk_manager.h"

// None: the paid banner; ForcePromotBanner: this screen wants the house banner in the paid banner's place.
enum class PromotBannerOption { None = 0, ForcePromotBanner = 1 };

// Asks for a banner while its screen is shown and closes it when the screen goes.
class SDKBannerAdComponent : public SDKComponent {
    ENGINE_TYPE(SDKBannerAdComponent)

    // Closing destroys the paid banner (then preloads it hidden) instead of hiding it.
    bool destroyToClose = false;
    PromotBannerOption promotBannerOption = PromotBannerOption::None;
    BannerShowOptions ShowOption{1, PromotBannerType::SmartBanner};
    // The anchor of ShowOption (0..8) as content sets it.
    int showPosition() const { return ShowOption.Position; }
    void SetShowPosition(int position) { ShowOption.Position = position; }
    // A banner was asked before in this run: later requests show instead of load.
    static inline bool hasInitBanner = false;

    void Start() override;
    // A screen enabled again after its first start asks for its banner again.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LoadBannerAd();
    void CloseBanner();
    void FreashData() override;
    bool isBannerAdReadyFlag() const;
};

// Hides the paid banner while its object is enabled (autoLockBanner) and lets it back when disabled.
class BannerToggler : public engine::Component {
    ENGINE_TYPE(BannerToggler)

    bool autoLockBanner = false;
    bool autoUnLockBanner = false;

    void OnEnable() override;
    void OnDisable() override;
    void LockBanner();
    void UnLockBanner();
    static void LockBanner(engine::GameObject* item);
    static void UnLockBanner(engine::GameObject* item);
};

// Shows one set of objects while an interstitial is ready and another while none is; its button shows one.
class InterstitialAdStateButton : public engine::Component {
    ENGINE_TYPE(InterstitialAdStateButton)

    SDKManager::InterstitialAdsType adType = SDKManager::InterstitialAdsType::InterstitialHouseAd;
    bool autoDetectAdStateAndChangeType = true;
    bool adStateFlag = false;
    bool preAdStateFalg = true;
    bool isInterstitialAdReadyFlag = false;
    bool isInterstitialHouseAdReadyFlag = false;
    bool isFullScreenInterstitialHouseAdReadyFlag = false;
    std::vector<engine::Ref<engine::GameObject>> availableStateItems;
    std::vector<engine::Ref<engine::GameObject>> noAvailableStateItems;

    void Start() override;
    void Update() override { CheckAdState(); }
    bool DetectAdState();
    void CheckAdState();
    void SetAdState(bool flag);
    void SetAdState() { SetAdState(adStateFlag); }
    void ShowInterstitialAds();
    // Sets each present object whose own active flag differs from flag.
    static void ToggleActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag);
};

// The house new-games panel. No promoted game is ever preloaded for it, so it is never ready: it forwards to the
// more-games list or shows its not-ready look.
class InterstitalHouseAdPanel : public AnalyticsEvent {
    ENGINE_TYPE(InterstitalHouseAdPanel)

    engine::Ref<engine::GameObject> itemRoot;
    std::string newGamePanelGameLink;
    std::vector<engine::Ref<engine::GameObject>> newGameReadyItems;
    std::vector<engine::Ref<engine::GameObject>> newGameNoReadyItems;
    std::function<void()> onCloseCallback;
    bool initHide = true;
    bool setNativeSize = true;
    std::string analyticsKeyWord;

    static inline engine::Ref<InterstitalHouseAdPanel> instance;

    void Awake() override;
    void Start() override;
    void TogglePanel(bool flag);
    static void Show(const std::string& analyticsKeyWord, std::function<void()> actionAfterClose,
                     bool showMoreGamesWhileNoReady, bool showPublisherPage);
    void ShowNewGamesPanel(std::function<void()> actionAfterClose, bool showMoreGamesWhileNoReady,
                           bool showPublisherPage);
    void OnClickNewGame();
    void CloseNewGamesPanel();
    static void ToggleOjectActive(engine::GameObject* item, bool flag);
    static void ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag);
};

class InterstitalHouseAdPanelButton : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(InterstitalHouseAdPanelButton)

    std::string analyticsKeyWord;
    bool showMoreGamesWhileNoReady = true;
    bool showPublisherPage = false;

    void OnPointerUp(const engine::ui::PointerEventData& e) override;
};

// Shows its promotion object once promoted games can be shown, and opens more games when released.
class MoreGameButton : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(MoreGameButton)

    engine::Ref<engine::GameObject> promotStateObject;
    engine::Ref<engine::GameObject> unPromotStateObject;
    bool currentPromotFlag = false;
    std::string analyticsKeyWord;
    bool showPublisherPage = false;
    MoreGameDialogType dialogType = MoreGameDialogType::SplashMoreGameList;

    void Start() override { FreshPromotState(); }
    void Update() override { FreshPromotState(); }
    void FreshPromotState();
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    static void OpenMoreGames(bool publisherPageFlag, MoreGameDialogType dialogType, const std::string& keyWrod);
    static void ToggleActive(engine::GameObject* item, bool flag);
};

class FaceBookButton : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(FaceBookButton)
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    static void OpenFacebook();
};

class TwitterButton : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(TwitterButton)
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    static void OpenTwitter();
};

// Asks for an interstitial, chosen as at any position with no allow-list and no counters, when its scene starts.
class showad : public engine::Component {
    ENGINE_TYPE(showad)
    void Start() override;
};

ENGINE_ENUM_NAMES(PromotBannerOption, "None", "ForcePromotBanner");
ENGINE_ENUM_NAMES(MoreGameDialogType, "TapSperatorMoreGame", "SplashMoreGameList");
ENGINE_ENUM_NAMES(SDKManager::InterstitialAdsType, "InterstitialHouseAd", "InterstitialAd", "FullScreenInterstitialHouseAd");
