/*
 * Connects screen objects to SDKManager for banners, interstitials, more games and social pages.
 * The components fetch the manager through UnSafeInstance at each use and mostly do nothing when
 * it is absent, so screens also work without it. The banner holder and the interstitial button
 * poll the manager in Update and act when its answer changes. The house panel is reached through a
 * static instance set in Awake, and either forwards to the more-games list or opens its own
 * objects. Two statics, the first-banner flag and the panel instance, outlive single screens and
 * are reset for test worlds at the end.
 */
#include "services/sdk_components.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "platform/device/device.h"

ENGINE_COMPONENT(SDKBannerAdComponent, SDKComponent)
ENGINE_COMPONENT(BannerToggler, engine::Component)
ENGINE_COMPONENT(InterstitialAdStateButton, engine::Component)
ENGINE_COMPONENT(InterstitalHouseAdPanel, AnalyticsEvent)
ENGINE_COMPONENT(InterstitalHouseAdPanelButton, engine::Component)
ENGINE_COMPONENT(MoreGameButton, engine::Component)
ENGINE_COMPONENT(FaceBookButton, engine::Component)
ENGINE_COMPONENT(TwitterButton, engine::Component)
ENGINE_COMPONENT(showad, engine::Component)

namespace {
std::string GameTime() { return engine::text::FormatFloat(engine::Time::time); }
}  // namespace

// ---- SDKBannerAdComponent ----

void SDKBannerAdComponent::Describe(engine::TypeBuilder<SDKBannerAdComponent>& t) {
    t.Field("destroyToClose", &SDKBannerAdComponent::destroyToClose);
    t.Field("promotBannerOption", &SDKBannerAdComponent::promotBannerOption);
    t.Property("showPosition", &SDKBannerAdComponent::showPosition, &SDKBannerAdComponent::SetShowPosition);
    t.Method("LoadBannerAd", &SDKBannerAdComponent::LoadBannerAd);
    t.Method("CloseBanner", &SDKBannerAdComponent::CloseBanner);
}

void SDKBannerAdComponent::Start() { LoadBannerAd(); }

void SDKBannerAdComponent::OnEnable() {
    // On the first enabling Start has not run yet and will make the request itself; without this
    // test the banner would be asked for twice.
    if (started()) LoadBannerAd();
}

void SDKBannerAdComponent::OnDisable() { CloseBanner(); }

// Watches for paid banners being switched off while the screen is open. Once that happens the
// option becomes ForcePromotBanner, so the condition fails from the next frame on and the swap
// runs a single time.
void SDKBannerAdComponent::Update() {
    SDKManager* m = SDKManager::UnSafeInstance();
    if (!m) return;
    if (promotBannerOption == PromotBannerOption::None && !m->CheckIfEnableCashAd_Banner()) {
        // The current banner is closed before the new request, because CloseBanner also takes this
        // component off the manager's list and LoadBannerAd puts it back with the new option.
        CloseBanner();
        promotBannerOption = PromotBannerOption::ForcePromotBanner;
        LoadBannerAd();
    }
}

// Runs from Start, from a repeated enabling, from Update's swap and from FreashData, so it must
// bear being called while a banner is already up.
void SDKBannerAdComponent::LoadBannerAd() {
    SDKManager* m = SDKManager::UnSafeInstance();
    if (!m) return;
    if (promotBannerOption == PromotBannerOption::None && !m->CheckIfEnableCashAd_Banner())
        promotBannerOption = PromotBannerOption::ForcePromotBanner;
    // hasInitBanner is shared by all banner holders: the first request of the run always loads,
    // even if the manager reports a banner ready. Later ones show a ready banner and load again
    // only when none is ready.
    if (hasInitBanner && m->IsBannerAdReady(ShowOption)) {
        m->ShowBannerAd(ShowOption);
    } else {
        hasInitBanner = true;
        m->LoadBannerAd(ShowOption, false);
    }
    // Registered on both paths and after the option is settled; CloseBanner is the counterpart
    // that removes the entry.
    m->AddSpecialPromotBannerOptionComponent(this);
}

void SDKBannerAdComponent::CloseBanner() {
    SDKManager* m = SDKManager::UnSafeInstance();
    if (!m) return;
    // The option decides the cost of reopening: a destroyed banner is requested anew straight
    // away, with true as the second argument where LoadBannerAd passes false, while a hidden one
    // is simply kept.
    if (destroyToClose) {
        m->DestroyBannerAd();
        m->LoadBannerAd(ShowOption, true);
    } else {
        m->HideBannerAd();
    }
    m->RemoveSpecialPromotBannerOptionComponent(this);
}

// Follows the manager's isBannerOpen switch after a change; a missing manager takes the closing
// branch, where CloseBanner returns at once.
void SDKBannerAdComponent::FreashData() {
    SDKManager* m = SDKManager::UnSafeInstance();
    if (m && m->isBannerOpen) LoadBannerAd();
    else CloseBanner();
}

bool SDKBannerAdComponent::isBannerAdReadyFlag() const {
    SDKManager* m = SDKManager::UnSafeInstance();
    return m && m->IsBannerAdReady(ShowOption);
}

// ---- BannerToggler ----

void BannerToggler::Describe(engine::TypeBuilder<BannerToggler>& t) {
    t.Field("autoLockBanner", &BannerToggler::autoLockBanner);
    t.Field("autoUnLockBanner", &BannerToggler::autoUnLockBanner);
    t.Method("LockBanner", static_cast<void (BannerToggler::*)()>(&BannerToggler::LockBanner));
    t.Method("UnLockBanner", static_cast<void (BannerToggler::*)()>(&BannerToggler::UnLockBanner));
}

// The two flags are independent: with only autoLockBanner set, the lock outlasts the disabling
// until UnLockBanner is called.
void BannerToggler::OnEnable() {
    if (autoLockBanner) LockBanner();
}
void BannerToggler::OnDisable() {
    if (autoUnLockBanner) UnLockBanner();
}
// The component's own object is passed as the lock's item, so locking and unlocking from here name
// the same item.
void BannerToggler::LockBanner() { LockBanner(gameObject()); }
void BannerToggler::UnLockBanner() { UnLockBanner(gameObject()); }
void BannerToggler::LockBanner(engine::GameObject* item) { SDKManager::LockBanner(item); }
void BannerToggler::UnLockBanner(engine::GameObject* item) { SDKManager::UnLockBanner(item); }

// ---- InterstitialAdStateButton ----

void InterstitialAdStateButton::Describe(engine::TypeBuilder<InterstitialAdStateButton>& t) {
    t.Field("adType", &InterstitialAdStateButton::adType);
    t.Field("autoDetectAdStateAndChangeType", &InterstitialAdStateButton::autoDetectAdStateAndChangeType);
    t.Field("availableStateItems", &InterstitialAdStateButton::availableStateItems);
    t.Field("noAvailableStateItems", &InterstitialAdStateButton::noAvailableStateItems);
    t.Method("ShowInterstitialAds", &InterstitialAdStateButton::ShowInterstitialAds);
}

// Applies the state unconditionally. preAdStateFalg starts as true, so CheckAdState alone would
// see no change when an ad is ready from the beginning and would leave the object lists as the
// scene had them.
void InterstitialAdStateButton::Start() { SetAdState(DetectAdState()); }

// Refreshes all three readiness flags, then reduces them to one answer: any kind counts when
// autoDetectAdStateAndChangeType is set, otherwise just the kind in adType. For example, with only
// the plain interstitial ready and adType InterstitialHouseAd, the result is true with detection
// and false without. No manager means nothing is ready.
bool InterstitialAdStateButton::DetectAdState() {
    SDKManager* m = SDKManager::UnSafeInstance();
    isInterstitialAdReadyFlag = m && m->IsInterstitialAdReady();
    isInterstitialHouseAdReadyFlag = m && m->IsInterstitialHouseAdReady();
    isFullScreenInterstitialHouseAdReadyFlag = m && m->IsFullScreenInterstitialHouseAdReady();
    if (autoDetectAdStateAndChangeType)
        return isInterstitialAdReadyFlag || isInterstitialHouseAdReadyFlag || isFullScreenInterstitialHouseAdReadyFlag;
    switch (adType) {
        case SDKManager::InterstitialAdsType::InterstitialAd: return isInterstitialAdReadyFlag;
        case SDKManager::InterstitialAdsType::InterstitialHouseAd: return isInterstitialHouseAdReadyFlag;
        case SDKManager::InterstitialAdsType::FullScreenInterstitialHouseAd: return isFullScreenInterstitialHouseAdReadyFlag;
    }
    return false;
}

// Called every frame, so the objects are touched only when the answer differs from the last
// applied one.
void InterstitialAdStateButton::CheckAdState() {
    adStateFlag = DetectAdState();
    if (adStateFlag != preAdStateFalg) SetAdState(adStateFlag);
}

void InterstitialAdStateButton::SetAdState(bool flag) {
    adStateFlag = flag;
    // Both flags move together, which makes the next CheckAdState compare against what is really
    // displayed.
    preAdStateFalg = flag;
    ToggleActive(availableStateItems, flag);
    ToggleActive(noAvailableStateItems, !flag);
}

void InterstitialAdStateButton::ShowInterstitialAds() {
    // Passes the same type and detection flag that DetectAdState used, so the request follows the
    // rule behind the displayed state.
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->ShowInterstitialAds(adType, autoDetectAdStateAndChangeType);
}

void InterstitialAdStateButton::ToggleActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag) {
    for (const auto& r : list)
        if (engine::GameObject* go = r.Get(); go && go->activeSelf() != flag) go->SetActive(flag);
}

// ---- InterstitalHouseAdPanel ----

void InterstitalHouseAdPanel::Describe(engine::TypeBuilder<InterstitalHouseAdPanel>& t) {
    t.Field("itemRoot", &InterstitalHouseAdPanel::itemRoot);
    t.Field("newGamePanelGameLink", &InterstitalHouseAdPanel::newGamePanelGameLink);
    t.Field("newGameReadyItems", &InterstitalHouseAdPanel::newGameReadyItems);
    t.Field("newGameNoReadyItems", &InterstitalHouseAdPanel::newGameNoReadyItems);
    t.Field("initHide", &InterstitalHouseAdPanel::initHide);
    t.Field("setNativeSize", &InterstitalHouseAdPanel::setNativeSize);
    t.Field("analyticsKeyWord", &InterstitalHouseAdPanel::analyticsKeyWord);
    t.Method("OnClickNewGame", &InterstitalHouseAdPanel::OnClickNewGame);
    t.Method("CloseNewGamesPanel", &InterstitalHouseAdPanel::CloseNewGamesPanel);
}

// The panel that woke last is the one Show uses.
void InterstitalHouseAdPanel::Awake() { instance = this; }

void InterstitalHouseAdPanel::Start() {
    // Hides the panel at scene start unless it was used first: TogglePanel, ShowNewGamesPanel and
    // CloseNewGamesPanel clear initHide, so a panel opened before its Start is not closed again
    // here.
    if (initHide) {
        initHide = false;
        ToggleOjectActive(itemRoot.Get(), false);
    }
}

void InterstitalHouseAdPanel::TogglePanel(bool flag) {
    initHide = false;
    ToggleOjectActive(itemRoot.Get(), flag);
}

void InterstitalHouseAdPanel::Show(const std::string& keyWord, std::function<void()> actionAfterClose,
                                   bool showMoreGamesWhileNoReady, bool showPublisherPage) {
    InterstitalHouseAdPanel* p = instance.Get();
    if (!p) {
        engine::LogError("Null InterstitalHouseAdPanel" + GameTime());
        return;
    }
    // An empty keyword keeps the one already on the panel; a given one replaces it for later
    // events too.
    if (!keyWord.empty()) p->analyticsKeyWord = keyWord;
    p->ShowNewGamesPanel(std::move(actionAfterClose), showMoreGamesWhileNoReady, showPublisherPage);
}

void InterstitalHouseAdPanel::ShowNewGamesPanel(std::function<void()> actionAfterClose, bool showMoreGamesWhileNoReady,
                                                bool showPublisherPage) {
    // Stored before the branch, replacing the continuation of an earlier opening; an empty
    // function means CloseNewGamesPanel runs nothing.
    onCloseCallback = std::move(actionAfterClose);
    // No promoted game is ever preloaded for this panel (SDKManager::GetPreLoadInterstitialAdsInfo).
    if (showMoreGamesWhileNoReady) {
        // The panel's own objects stay as they were on this path, and the event below is not sent.
        MoreGameButton::OpenMoreGames(showPublisherPage, MoreGameDialogType::SplashMoreGameList, analyticsKeyWord);
        return;
    }
    // The ready look is switched off before the root is activated, so the panel never appears with
    // both sets.
    ToggleOjectActive(newGameReadyItems, false);
    ToggleOjectActive(newGameNoReadyItems, true);
    initHide = false;
    ToggleOjectActive(itemRoot.Get(), true);
    // The pieces are joined without separators: keyword "Home" and an empty link give
    // "Homeready:FalseGameLink:".
    if (sendAnalyticsEvnet)
        LogEventName({"HouseAdNewsPanel", analyticsKeyWord + "ready:" + "False" + "GameLink:" + newGamePanelGameLink,
                      "Clicked"});
}

// The click is reported before the link is checked, so a click without a link is counted as well
// and then ends with a log line.
void InterstitalHouseAdPanel::OnClickNewGame() {
    if (sendAnalyticsEvnet)
        LogEventName({"HouseAdNewsPanel", analyticsKeyWord + "_OnClickNewGame:" + newGamePanelGameLink, "Clicked"});
    if (newGamePanelGameLink.empty()) {
        engine::Log("New Game Panel Game Link : is empty . Should not have this event --> Time " + GameTime(), this);
        return;
    }
    engine::Log("New Game Panel Game Link :(" + newGamePanelGameLink + ") --> Time " + GameTime(), this);
    platform::device::OpenLink(newGamePanelGameLink);
}

void InterstitalHouseAdPanel::CloseNewGamesPanel() {
    initHide = false;
    ToggleOjectActive(itemRoot.Get(), false);
    if (onCloseCallback) {
        // Runs a copy, since the callback may open the panel again and thereby overwrite
        // onCloseCallback while it is still executing.
        auto cb = onCloseCallback;
        cb();
    }
}

void InterstitalHouseAdPanel::ToggleOjectActive(engine::GameObject* item, bool flag) {
    // Accepts null, which lets callers pass unset references directly.
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}

void InterstitalHouseAdPanel::ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag) {
    for (const auto& r : list) ToggleOjectActive(r.Get(), flag);
}

// ---- buttons ----

void InterstitalHouseAdPanelButton::Describe(engine::TypeBuilder<InterstitalHouseAdPanelButton>& t) {
    t.Field("analyticsKeyWord", &InterstitalHouseAdPanelButton::analyticsKeyWord);
    t.Field("showMoreGamesWhileNoReady", &InterstitalHouseAdPanelButton::showMoreGamesWhileNoReady);
    t.Field("showPublisherPage", &InterstitalHouseAdPanelButton::showPublisherPage);
}

void InterstitalHouseAdPanelButton::OnPointerUp(const engine::ui::PointerEventData&) {
    // No continuation is passed, so closing a panel opened by this button runs nothing.
    InterstitalHouseAdPanel::Show(analyticsKeyWord, {}, showMoreGamesWhileNoReady, showPublisherPage);
}

void MoreGameButton::Describe(engine::TypeBuilder<MoreGameButton>& t) {
    t.Field("promotStateObject", &MoreGameButton::promotStateObject);
    t.Field("unPromotStateObject", &MoreGameButton::unPromotStateObject);
    t.Field("analyticsKeyWord", &MoreGameButton::analyticsKeyWord);
    t.Field("showPublisherPage", &MoreGameButton::showPublisherPage);
    t.Field("dialogType", &MoreGameButton::dialogType);
}

void MoreGameButton::FreshPromotState() {
    // The instance is tested first, so the static query is made only while a manager exists;
    // without one the unpromoted object is shown. This runs every frame, and ToggleActive keeps
    // unchanged objects untouched.
    currentPromotFlag = SDKManager::UnSafeInstance() && SDKManager::CheckMoreGameHadLoadPromot(dialogType);
    ToggleActive(promotStateObject.Get(), currentPromotFlag);
    ToggleActive(unPromotStateObject.Get(), !currentPromotFlag);
}

void MoreGameButton::OnPointerUp(const engine::ui::PointerEventData&) {
    OpenMoreGames(showPublisherPage, dialogType, analyticsKeyWord);
}

// Static so that the house panel can open the list without owning a button.
void MoreGameButton::OpenMoreGames(bool publisherPageFlag, MoreGameDialogType type, const std::string& keyWrod) {
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->OpenMoreGames(publisherPageFlag, type, keyWrod);
}

void MoreGameButton::ToggleActive(engine::GameObject* item, bool flag) {
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}

void FaceBookButton::Describe(engine::TypeBuilder<FaceBookButton>&) {}
void FaceBookButton::OnPointerUp(const engine::ui::PointerEventData&) { OpenFacebook(); }
void FaceBookButton::OpenFacebook() {
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->OpenFacebook();
}

void TwitterButton::Describe(engine::TypeBuilder<TwitterButton>&) {}
void TwitterButton::OnPointerUp(const engine::ui::PointerEventData&) { OpenTwitter(); }
void TwitterButton::OpenTwitter() {
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->OpenTwitter();
}

void showad::Describe(engine::TypeBuilder<showad>&) {}
// Start runs once per component, so disabling and enabling the object again makes no second
// request.
void showad::Start() { SDKManager::ShowInterstitialAdWithoutAdPosition(false, ""); }

namespace {
// Static members survive from one world to the next within a process. Resetting them when a test
// world starts makes its first banner request load again and drops the reference to the previous
// panel; other worlds keep both values.
const engine::EngineModuleRegistrar kBannerReset({"services banner components", 64,
    [](engine::Engine& e) {
        if (!e.isTestWorld()) return;
        SDKBannerAdComponent::hasInitBanner = false;
        InterstitalHouseAdPanel::instance = engine::Ref<InterstitalHouseAdPanel>();
    },
    [](engine::Engine&) {}});
}  // namespace
