/*
 * Lets a developer try the ad, banner, rate-me, analytics and dialog services by hand. Each
 * component registers its handlers by name in Describe and passes the calls on to the services.
 * The ad settings edited here live in AdManager, SDKManager and the banner component, so Start
 * copies them into the toggles and drop-downs before it attaches listeners. Those listeners hold
 * an engine::Ref to their component and test it before use. AdsTestDemo also keeps one log
 * subscription, taken in OnEnable or Start and given back in OnDisable.
 */
#include "dev/ads_test_scenes.h"

#include <exception>

#include "core/time_manager.h"
#include "dev/drop_down_item.h"
#include "dev/input_field.h"
#include "dev/scene_loading.h"
#include "dev/scrollable_text.h"
#include "dev/test_scene_kit.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/ad_manager.h"
#include "services/analytics_event.h"
#include "services/message_box.h"
#include "services/rateme_level_handler.h"
#include "services/sdk_components.h"
#include "services/sdk_manager.h"

namespace devkit {

namespace {

// Shared answer action for tips that need nothing but closing. It captures no component, so it
// does not matter whether the one that opened the box still exists.
void CloseBox() { MessageBox::CloseLive(); }

// Keeps length and order: an empty reference becomes a null entry instead of being dropped.
std::vector<DropDownItem*> Raw(const std::vector<engine::Ref<DropDownItem>>& list) {
    std::vector<DropDownItem*> out;
    for (const auto& r : list) out.push_back(r.Get());
    return out;
}

}  // namespace

// ---------------------------------------------------------------- AdsTestDemo

ENGINE_COMPONENT(AdsTestDemo, SDKComponent)

void AdsTestDemo::Describe(engine::TypeBuilder<AdsTestDemo>& t) {
    t.Field("console", &AdsTestDemo::console);
    t.Field("manager", &AdsTestDemo::manager);
    t.Field("debugLogToggle", &AdsTestDemo::debugLogToggle);
    t.Field("autoRefetch", &AdsTestDemo::autoRefetch);
    t.Field("showHouseadWhileNoAds", &AdsTestDemo::showHouseadWhileNoAds);
    t.Method("ValidateIntegration", &AdsTestDemo::ValidateIntegration);
    t.Method("FetchAds", &AdsTestDemo::FetchAds);
    t.Method("DisplayBanenrWithoutLoad", &AdsTestDemo::DisplayBanenrWithoutLoad);
    t.Method("ShowBannerAd", &AdsTestDemo::ShowBannerAd);
    t.Method("LoadBannerAd", &AdsTestDemo::LoadBannerAd);
    t.Method("HideBannerAd", &AdsTestDemo::HideBannerAd);
    t.Method("DestoryBanner", &AdsTestDemo::DestoryBanner);
    t.Method("ShowInterstitialAd", &AdsTestDemo::ShowInterstitialAd);
    t.Method("ShowInterstitialHouseAd", &AdsTestDemo::ShowInterstitialHouseAd);
    t.Method("ShowRewardVideo", &AdsTestDemo::ShowRewardVideo);
    t.Method("ToggleAutoFetch", &AdsTestDemo::ToggleAutoFetch);
    t.Method("ToggleShowHouseAdsWhileNoInterstitialAd", &AdsTestDemo::ToggleShowHouseAdsWhileNoInterstitialAd);
    t.Method("ToggleDebugLog", &AdsTestDemo::ToggleDebugLog);
}

// The mirror is added on every enable and removed on every disable, so a screen switched off and on keeps it.
void AdsTestDemo::OnEnable() { Subscribe(); }

// Called from both OnEnable and Start. The first call that finds a manager takes the subscription,
// and later calls return at once while the token is held.
void AdsTestDemo::Subscribe() {
    // A token of 0 means not subscribed. Without this test, OnEnable followed by Start would
    // mirror each log line twice.
    if (logToken_) return;
    // A manager assigned to the field beforehand wins over the singleton. The one found here stays
    // in the field, where the toggles and FetchAds use it too.
    if (!manager) manager = AdManager::Instance();
    AdManager* m = manager.Get();
    if (!m) return;
    engine::Ref<AdsTestDemo> self(this);
    // The listener asks the Ref for the component at each line, so it does not rely on a raw this
    // staying valid inside the manager's event.
    logToken_ = m->additionLogInfo.Add([self](const std::string& line) {
        if (AdsTestDemo* d = self.Get()) d->Append(line);
    });
    // The token belongs to this manager's event. The public manager field may be reassigned later,
    // so OnDisable needs its own record of where to remove the listener.
    subscribedTo_ = m;
}

// The token is cleared even when the manager is already gone, otherwise the next OnEnable would
// take itself for subscribed and the console would stay silent.
void AdsTestDemo::OnDisable() {
    if (AdManager* m = subscribedTo_.Get()) m->additionLogInfo.Remove(logToken_);
    logToken_ = 0;
    subscribedTo_ = engine::Ref<AdManager>();
}

void AdsTestDemo::Start() {
    SDKManager::Instance();  // the services' start-up when no earlier scene ran it
    // Second attempt, for the case that OnEnable ran before the services existed and found no
    // manager.
    Subscribe();
    engine::Ref<AdsTestDemo> self(this);
    // The first two toggles mirror AdManager fields, so without a manager they are left unwired.
    // The house-ad toggle below depends on SDKManager and is handled on its own.
    if (AdManager* m = manager.Get()) {
        if (auto* t = debugLogToggle.Get()) {
            // The stored value is shown silently and before the listener is added, so displaying
            // it does not count as a change by the user.
            t->SetIsOnWithoutNotify(m->showDebugLog);
            t->onValueChanged.AddListener([self](bool on) { if (self) self->ToggleDebugLog(on); });
        }
        if (auto* t = autoRefetch.Get()) {
            t->SetIsOnWithoutNotify(m->autoRefetchWhileFetchFail);
            t->onValueChanged.AddListener([self](bool on) { if (self) self->ToggleAutoFetch(on); });
        }
    }
    if (auto* t = showHouseadWhileNoAds.Get()) {
        if (SDKManager* sdk = SDKManager::Instance()) t->SetIsOnWithoutNotify(sdk->showHouseAdWhileNoInterstitialAds);
        // Attached even when SDKManager was not found above, because the handler looks it up again
        // at each change.
        t->onValueChanged.AddListener([self](bool on) {
            if (self) self->ToggleShowHouseAdsWhileNoInterstitialAd(on);
        });
    }
}

void AdsTestDemo::ToggleDebugLog(bool flag) {
    if (manager) manager->showDebugLog = flag;
}
void AdsTestDemo::ToggleAutoFetch(bool flag) {
    if (manager) manager->autoRefetchWhileFetchFail = flag;
}
// Unlike the other two flags, this one is kept by SDKManager, so it works without an AdManager.
void AdsTestDemo::ToggleShowHouseAdsWhileNoInterstitialAd(bool flag) {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->showHouseAdWhileNoInterstitialAds = flag;
}
void AdsTestDemo::ValidateIntegration() {
    if (manager) manager->validateIntegration();
}
void AdsTestDemo::FetchAds() {
    if (manager) manager->FetchAds();
}
void AdsTestDemo::DisplayBanenrWithoutLoad() { ShowBannerAd(); }
void AdsTestDemo::ShowBannerAd() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ShowBannerAd(BannerShowOptions{});
}
void AdsTestDemo::LoadBannerAd(bool) {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->LoadBannerAd(BannerShowOptions{}, false);
}
void AdsTestDemo::HideBannerAd() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->HideBannerAd();
}
void AdsTestDemo::DestoryBanner() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->DestroyBannerAd();
}
void AdsTestDemo::ShowInterstitialAd() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialAd);
}
void AdsTestDemo::ShowInterstitialHouseAd() {
    if (SDKManager* sdk = SDKManager::Instance())
        sdk->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialHouseAd);
}
// Passing this makes the component the receiver of the reward: completion comes back through the
// OnRewardAdCompleted override, which writes a line to the console.
void AdsTestDemo::ShowRewardVideo() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->WatchRewardAd(this);
}
void AdsTestDemo::OnRewardAdCompleted() { Append("OnRewardAdCompleted"); }

// The number is the count of messages held before this one is added, so it starts at 0: with 3
// messages in the console, "ready" is added as "3--> ready". Without a console the text is
// dropped.
void AdsTestDemo::Append(const std::string& text) {
    if (ScrollableText* c = console.Get())
        c->Append(engine::text::FormatInt(static_cast<long long>(c->messages.size())) + "--> " + text);
}

// ---------------------------------------------------------------- SDKBannarTest

ENGINE_COMPONENT(SDKBannarTest, engine::Component)

void SDKBannarTest::Describe(engine::TypeBuilder<SDKBannarTest>& t) {
    t.Field("bannerLoader", &SDKBannarTest::bannerLoader);
    t.Field("bannerSizeTypeItemList", &SDKBannarTest::bannerSizeTypeItemList);
    t.Field("positionTypeItemList", &SDKBannarTest::positionTypeItemList);
    t.Field("bannerPromotOptionTypeItemList", &SDKBannarTest::bannerPromotOptionTypeItemList);
    t.Method("InitFoldItems", &SDKBannarTest::InitFoldItems);
    t.Method("CloseBannerAd", &SDKBannarTest::CloseBannerAd);
    t.Method("ShowBannerAd", &SDKBannarTest::ShowBannerAd);
}

void SDKBannarTest::Start() { InitFoldItems(); }

// Redraws the three drop-down lists from the banner component. Each Init gets the full list of
// names, the name of the current value and the items to fill, so the banner's fields remain the
// single source of what is shown.
void SDKBannarTest::ShowValues() {
    SDKBannerAdComponent* b = bannerLoader.Get();
    if (!b) return;
    DropDownItem::Init(BannerSizes().Names(), BannerSizes().NameOf(static_cast<int>(b->ShowOption.Size)),
                       Raw(bannerSizeTypeItemList));
    DropDownItem::Init(BannerPositions().Names(), BannerPositions().NameOf(b->ShowOption.Position),
                       Raw(positionTypeItemList));
    DropDownItem::Init(BannerOptions().Names(), BannerOptions().NameOf(static_cast<int>(b->promotBannerOption)),
                       Raw(bannerPromotOptionTypeItemList));
}

// Values are shown first and listeners added after, so the items already display the banner's
// current settings when they begin to report choices. Without a banner component the lists stay as
// they are.
void SDKBannarTest::InitFoldItems() {
    if (!bannerLoader) return;
    ShowValues();
    engine::Ref<SDKBannarTest> self(this);
    DropDownItem::AddListener([self](DropDownItem* i) { if (self) self->ChangeBannerSizeType(i); },
                              Raw(bannerSizeTypeItemList));
    DropDownItem::AddListener([self](DropDownItem* i) { if (self) self->ChangeLayoutPosition(i); },
                              Raw(positionTypeItemList));
    DropDownItem::AddListener([self](DropDownItem* i) { if (self) self->ChangeBannerPromotOptionType(i); },
                              Raw(bannerPromotOptionTypeItemList));
}

// The chosen item carries a name, which is parsed back to the enum's number. On success the option
// is stored and the list is redrawn with that name selected. A name that does not parse leaves the
// previous size in place.
void SDKBannarTest::ChangeBannerSizeType(DropDownItem* item) {
    SDKBannerAdComponent* b = bannerLoader.Get();
    if (!item || !b) return;
    if (const auto v = BannerSizes().Parse(item->Value(), this)) {
        b->ShowOption.Size = static_cast<PromotBannerType>(*v);
        DropDownItem::Init(BannerSizes().Names(), item->Value(), Raw(bannerSizeTypeItemList));
    }
    // Reached after a failed parse as well, in which case the banner is loaded again with its old
    // size.
    b->LoadBannerAd();
}

void SDKBannarTest::ChangeLayoutPosition(DropDownItem* item) {
    SDKBannerAdComponent* b = bannerLoader.Get();
    if (!item || !b) return;
    // Same scheme as for the size, except that Position takes the parsed number without an enum
    // cast.
    if (const auto v = BannerPositions().Parse(item->Value(), this)) {
        b->ShowOption.Position = *v;
        DropDownItem::Init(BannerPositions().Names(), item->Value(), Raw(positionTypeItemList));
    }
    b->LoadBannerAd();
}

void SDKBannarTest::ChangeBannerPromotOptionType(DropDownItem* item) {
    SDKBannerAdComponent* b = bannerLoader.Get();
    if (!item || !b) return;
    try {
        // The banner is closed while promotBannerOption still holds the old choice. The new option
        // is stored after that and takes effect with the load below.
        b->CloseBanner();
        if (const auto v = BannerOptions().Parse(item->Value(), this)) {
            b->promotBannerOption = static_cast<PromotBannerOption>(*v);
            DropDownItem::Init(BannerOptions().Names(), item->Value(), Raw(bannerPromotOptionTypeItemList));
        }
        b->LoadBannerAd();
        SDKManager* sdk = SDKManager::Instance();
        if (sdk && !sdk->CheckIfEnableCashAd_Banner()) {
            // Drawn from the field and not from the picked item, so the list shows the option the
            // banner really holds after the load.
            DropDownItem::Init(BannerOptions().Names(), BannerOptions().NameOf(static_cast<int>(b->promotBannerOption)),
                               Raw(bannerPromotOptionTypeItemList));
            MessageBox::ShowTip(paidBannerOffTip, "OK", CloseBox);
        }
    } catch (const std::exception& e) {
        // A failure while closing, parsing, loading or showing the tip ends here as a log entry
        // and does not travel up into the drop-down's event.
        engine::LogError(std::string("SDKBannarTest: ") + e.what(), this);
    }
}

void SDKBannarTest::CloseBannerAd() {
    if (bannerLoader) bannerLoader->CloseBanner();
}
void SDKBannarTest::ShowBannerAd() {
    if (bannerLoader) bannerLoader->LoadBannerAd();
}

// ---------------------------------------------------------------- SDKDemoScene

ENGINE_COMPONENT(SDKDemoScene, engine::Component)

void SDKDemoScene::Describe(engine::TypeBuilder<SDKDemoScene>& t) {
    t.Field("dot", &SDKDemoScene::dot);
    t.Field("speed", &SDKDemoScene::speed);
    t.Field("coverSceneName", &SDKDemoScene::coverSceneName);
    t.Field("gameScenName", &SDKDemoScene::gameScenName);
    t.Field("targetPosition", &SDKDemoScene::targetPosition);
    t.Field("levelInputField", &SDKDemoScene::levelInputField);
    t.Field("levelIndexInputField", &SDKDemoScene::levelIndexInputField);
    t.Field("timeScaleText", &SDKDemoScene::timeScaleText);
    t.Field("adPosition", &SDKDemoScene::adPosition);
    t.Field("adPositionDownItem", &SDKDemoScene::adPositionDownItem);
    t.Method("ShowAd", &SDKDemoScene::ShowAd);
    t.Method("LevelIndexChange", &SDKDemoScene::LevelIndexChange);
    t.Method("LoadCoverScene", &SDKDemoScene::LoadCoverScene);
    t.Method("LoadGameScene", &SDKDemoScene::LoadGameScene);
    t.Method("LoadLevel", &SDKDemoScene::LoadLevel);
    t.Method("Reload", &SDKDemoScene::Reload);
    t.Method("TriggerComplete", &SDKDemoScene::TriggerComplete);
    t.Method("ShowRateme", &SDKDemoScene::ShowRateme);
    t.Method("ResetShowRateme", &SDKDemoScene::ResetShowRateme);
    t.Method("SetTimeScaleFreeze", &SDKDemoScene::SetTimeScaleFreeze);
    t.Method("SetTimeScaleNormal", &SDKDemoScene::SetTimeScaleNormal);
    t.Method("QuitGame", &SDKDemoScene::QuitGame);
    // The name "TestAnalytics" is bound to the variant without parameters, which takes the event
    // name from the input field. The overload with a string is called from there.
    t.Method("TestAnalytics", &SDKDemoScene::TestAnalyticsTyped);
    t.Method("DeleteAllPlayerPrefs", &SDKDemoScene::DeleteAllPlayerPrefs);
    t.Method("OnOfferWallReward", &SDKDemoScene::OnOfferWallReward);
    t.Method("ShowAdByPosition", &SDKDemoScene::ShowAdByPosition);
}

// Shows an interstitial at once when this component wakes up in a game scene. A disabled component
// does nothing.
void SDKDemoScene::Awake() {
    // An empty game scene name names no scene (every name would contain it).
    if (!enabled() || gameScenName.empty()) return;
    engine::Scene* active = engine::Scenes::ActiveScene();
    // A substring match, so with gameScenName "Game" a scene called "Game_02" counts as well.
    if (active && active->name().find(gameScenName) != std::string::npos) ShowAd();
}

void SDKDemoScene::Start() {
    SDKManager::Instance();  // the services' start-up (ads, analytics) when no earlier scene ran it
    engine::Log("SDKDemoScene -> Start ", this);
    // Makes the marker's own place its first target, so it rests there until the first click or
    // touch instead of gliding to the value stored in the field.
    if (dot) targetPosition = engine::Vector3(dot->anchoredPosition(), 0);
    // The counter is static, so it survives a scene change and this event shows the value reached
    // in earlier scenes.
    AnalyticsEvent::LogEventHit("Change Scene", "Count:", count);
    if (levelIndexInputField) levelIndexInputField->SetText(engine::text::FormatInt(count));
    if (auto* d = adPositionDownItem.Get()) {
        d->Init(std::make_shared<std::vector<std::string>>(AdPositions().Names()),
                AdPositions().NameOf(static_cast<int>(adPosition)));
        engine::Ref<SDKDemoScene> self(this);
        d->ValueChangeEvent.AddListener([self](DropDownItem* i) { if (self) self->OnAdPositionChange(i); });
    }
}

// Scales the pointer's offset from the parent's on-screen corner to the parent's local size. With
// a screen rectangle at x 100, 400 pixels wide, and a local width of 200, a pointer at x 300 gives
// (300 - 100) * 200 / 400 = 100.
engine::Vector3 SDKDemoScene::PointerToLocal(engine::Vector2 screen) const {
    auto* parent = dot ? dynamic_cast<engine::ui::RectTransform*>(dot->transform()->parent()) : nullptr;
    if (!parent) return targetPosition;
    const engine::Rect s = parent->ScreenRect();
    const engine::Rect r = parent->rect();
    // Guards the divisions below. With a parent of no visible size the marker keeps its present
    // target.
    if (s.width <= 0 || s.height <= 0) return targetPosition;
    return {(screen.x - s.x) * r.width / s.width, (screen.y - s.y) * r.height / s.height, 0};
}

void SDKDemoScene::Update() {
    // A mouse counts in the frame of the press, a touch in each frame it lasts, so the marker
    // follows a dragged finger but not a dragged mouse. With both present the touch wins.
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 0) {
        const engine::Vector2 p = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                                  : engine::Input::mousePosition();
        targetPosition = PointerToLocal(p);
    }
    if (auto* d = dot.Get()) {
        const engine::Vector2 at = d->anchoredPosition();
        const engine::Vector2 to{targetPosition.x, targetPosition.y};
        const engine::Vector2 delta = to - at;
        // Speed is in local units per second: at 30 and a frame of 0.02 s the marker may move 0.6
        // units.
        const float step = speed * static_cast<float>(engine::Time::deltaTime);
        const float len = glm::length(delta);
        // Within one step of the target the marker lands on it exactly, which prevents
        // overshooting and jitter. Farther away it covers step / len of the way: at distance 10
        // and step 0.6 that is 6 percent of delta. The test for len <= 0 keeps the division from
        // meeting zero even if speed is negative.
        d->SetAnchoredPosition(len <= step || len <= 0 ? to : at + delta * (step / len));
    }
    // Read again each frame, so the label also follows scale changes made outside this component.
    if (auto* t = timeScaleText.Get()) t->SetText("Time scale: " + engine::text::FormatFloat(TimeManager::scale()));
}

void SDKDemoScene::ShowAd() { SDKManager::ShowInterstitialAdWithoutAdPosition(false, ""); }

// The number typed here replaces the analytics counter: after entering 7, the next test event
// carries 8. Text that is not a number leaves the counter alone.
void SDKDemoScene::LevelIndexChange() {
    if (!levelIndexInputField) return;
    if (const auto v = engine::text::ParseInt(levelIndexInputField->text())) count = *v;
}

void SDKDemoScene::LoadCoverScene() { SceneLoading::LoadLevel(coverSceneName); }
void SDKDemoScene::LoadGameScene() { SceneLoading::LoadLevel(gameScenName); }
void SDKDemoScene::LoadLevel(const std::string& name) { SceneLoading::LoadLevel(name); }
// Loads the active scene again by its own name. The static counter keeps its value across this.
void SDKDemoScene::Reload() {
    if (engine::Scene* s = engine::Scenes::ActiveScene()) SceneLoading::LoadLevel(s->name());
}

// Hands the typed level name to the rate-me handler together with what should follow. The
// continuation tests its Ref, as the scene may have changed by the time the handler calls it.
// Without an input field the name is empty.
void SDKDemoScene::TriggerComplete() {
    const std::string level = levelInputField ? levelInputField->text() : std::string();
    engine::Ref<SDKDemoScene> self(this);
    if (RatemeLevelHandler* r = RatemeLevelHandler::GetInstance())
        r->CompleteLevel(level, [self] { if (self) self->ShowWinmenuButton(); });
}

void SDKDemoScene::ShowWinmenuButton() { engine::Log("Show Winmenu Buttons", this); }

void SDKDemoScene::ShowRateme() {
    if (RatemeLevelHandler* r = RatemeLevelHandler::GetInstance()) r->ShowRatemeDialog();
}

void SDKDemoScene::ResetShowRateme() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ResetRateme();
}

void SDKDemoScene::SetTimeScaleFreeze() { TimeManager::SetScale(0); }
void SDKDemoScene::SetTimeScaleNormal() { TimeManager::SetScale(1); }
void SDKDemoScene::QuitGame() { ExitGame::QuitGame(); }

void SDKDemoScene::TestAnalyticsTyped() { TestAnalytics(levelInputField ? levelInputField->text() : std::string()); }

void SDKDemoScene::TestAnalytics(const std::string& eventName) {
    // Raised before sending, so the first test event of a run carries 1 unless a number was typed
    // in.
    ++count;
    AnalyticsEvent::LogEventHit(eventName, "Count:", count);
}

// Every stored key goes; the data tables cached in memory no longer match the store, so the only answer offered
// is to quit (a later write-through would store a mix of old and default rows).
void SDKDemoScene::DeleteAllPlayerPrefs() {
    engine::Prefs::DeleteAll();
    engine::Log("DeleteAllPlayerPrefs: every stored key was deleted", this);
    MessageBox::ShowTip(deletedAllTip, "Yes", [] { ExitGame::QuitGame(); });
}

void SDKDemoScene::OnOfferWallReward(int total) {
    MessageBox::ShowTip("Offer Wall Reward (" + engine::text::FormatInt(total) + ")", "OK", CloseBox);
}

// Only stores the choice; the ad is requested later by ShowAdByPosition. A name that does not
// parse keeps the earlier position.
void SDKDemoScene::OnAdPositionChange(DropDownItem* item) {
    if (!item) return;
    if (const auto v = AdPositions().Parse(item->Value(), this)) adPosition = static_cast<InterstitialAdPosition>(*v);
}

void SDKDemoScene::ShowAdByPosition() { SDKManager::ShowInterstitialAdByCheckAllAdTypes(adPosition, false); }

// ---------------------------------------------------------------- MessageBoxDemo

ENGINE_COMPONENT(MessageBoxDemo, engine::Component)

void MessageBoxDemo::Describe(engine::TypeBuilder<MessageBoxDemo>& t) {
    // ShowMessage is not registered, since it is reached from the answers of these three dialogs
    // and not from a button of the scene.
    t.Method("ShowOkTip", &MessageBoxDemo::ShowOkTip);
    t.Method("ShowYesNo", &MessageBoxDemo::ShowYesNo);
    t.Method("ShowOption", &MessageBoxDemo::ShowOption);
}

// Each answer shows its report in the same box (the box runs a copy of the action, so replacing it is safe).
void MessageBoxDemo::ShowMessage(const std::string& text) { MessageBox::ShowTip(text, "Get it", CloseBox); }

void MessageBoxDemo::ShowOkTip() {
    MessageBox::ShowTip("this is a tip!", "Get it", [] { ShowMessage("You click Ok"); });
}

void MessageBoxDemo::ShowYesNo() {
    MessageBox::ShowYesNoDialog(
        "Do you want to have a test!", "Yes", [] { ShowMessage("You click Yes"); }, "No",
        [] { ShowMessage("You click No"); });
}

// The last action has no label of its own; its report is the one for leaving the box without
// choosing.
void MessageBoxDemo::ShowOption() {
    MessageBox::ShowOptions(
        "Which one would you choose?", "Die", [] { ShowMessage("You choose Die"); }, "Live",
        [] { ShowMessage("You choose Live"); }, [] { ShowMessage("You just give up!"); });
}

}  // namespace devkit
