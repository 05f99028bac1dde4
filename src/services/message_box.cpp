/*
 * Runs the game's small dialogs: the shared message box, the exit dialog, the contact panel and
 * the rate-me stars. The static Show calls obtain the single box through Instance, store the
 * callbacks and choose the visible buttons; a later click looks up the callback stored at that
 * moment. The star panel lives in the same box as an alternative to the message, and its answers
 * end by closing the live box. Exit dialog and star panel report their displays and taps as
 * counted analytics events.
 */
#include "services/message_box.h"

#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "platform/device/device.h"
#include "promotion/promot_more_games_list.h"
#include "promotion/quillet_managers.h"
#include "services/analytics_event.h"
#include "services/app_infos.h"
#include "services/rateme_level_handler.h"
#include "services/sdk_components.h"

ENGINE_COMPONENT(MessageBox, engine::Component)
ENGINE_COMPONENT(CheckExitGame, engine::Component)
ENGINE_COMPONENT(ExitGame, engine::Component)
ENGINE_COMPONENT(OpenApp, engine::Component)
ENGINE_COMPONENT(FillInfo, engine::Component)
ENGINE_COMPONENT(StarHandler, engine::Component)
ENGINE_COMPONENT(StarButton, engine::Component)
ENGINE_COMPONENT(RatemeButton, engine::Component)
ENGINE_COMPONENT(RateShowScrpit, engine::Component)

namespace {
// An unset button is skipped, and SetActive is called only when the state really changes.
void SetButton(const engine::Ref<engine::ui::Button>& b, bool active) {
    if (engine::ui::Button* button = b.Get(); button && button->gameObject()->activeSelf() != active)
        button->gameObject()->SetActive(active);
}
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& text) {
    if (engine::ui::Text* label = t.Get()) label->SetText(text);
}
// Each pair of menu and button has its own counter, since the text itself is what is counted. Menu
// "Exit" with button "close" gives "Exit close tap times {0}", which is sent as "Exit close tap
// times 3" on the third tap.
void Count(const std::string& menu, const std::string& buttonType) {
    AnalyticsEvent::LogEventCount(menu + " " + buttonType + " tap times {0}");
}
}  // namespace

// ---- MessageBox ----

void MessageBox::Describe(engine::TypeBuilder<MessageBox>& t) {
    t.Field("messageText", &MessageBox::messageText);
    t.Field("okButton", &MessageBox::okButton);
    t.Field("okButtonText", &MessageBox::okButtonText);
    t.Field("yesButton", &MessageBox::yesButton);
    t.Field("yesButtonText", &MessageBox::yesButtonText);
    t.Field("noButton", &MessageBox::noButton);
    t.Field("noButtonText", &MessageBox::noButtonText);
    t.Field("cancelButton", &MessageBox::cancelButton);
    t.Field("messageBoxRoot", &MessageBox::messageBoxRoot);
    t.Field("starRoot", &MessageBox::starRoot);
    t.Field("rateText", &MessageBox::rateText);
    t.Method("CloseMessageBox", &MessageBox::CloseMessageBox);
}

// Looks for the box in three steps: the remembered one, one already in the scene, then a new copy
// of the template. The result is null without an engine, a template or a MessageBox on the copy,
// and the static Show calls then do nothing.
MessageBox* MessageBox::Instance() {
    if (_instance) return _instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    // A closed box can still be found until its destruction is carried out. Reusing it would put
    // the new message into a box about to vanish, so a new copy is made instead.
    if (MessageBox* found = engine::FindObjectOfType<MessageBox>(); found && !found->IsDestroyPending()) {
        _instance = found;
        return found;
    }
    if (!engine::Resources::Exists<engine::Template>("MessageBox")) {
        engine::LogError("MessageBox: no template \"MessageBox\"");
        return nullptr;
    }
    auto tmpl = engine::Resources::Load<engine::Template>("MessageBox");
    engine::GameObject* go = tmpl ? engine::Instantiate(tmpl) : nullptr;
    MessageBox* box = go ? go->GetComponent<MessageBox>() : nullptr;
    // Set here as well as in Awake, so the box is remembered even if its Awake has not run yet.
    if (box) _instance = box;
    return box;
}

void MessageBox::Awake() {
    _instance = this;
    // Every button runs OnButtonClick with itself.
    engine::Ref<MessageBox> self(this);
    // The listeners are added once and hold references, not actions. The action is looked up at
    // click time, so every later Show can replace it without touching the listeners.
    for (auto* ref : {&okButton, &yesButton, &noButton, &cancelButton}) {
        engine::ui::Button* b = ref->Get();
        if (!b) continue;
        engine::Ref<engine::ui::Button> button(b);
        b->onClick.AddListener([self, button] {
            // The box is checked at the click, so a listener that outlives it does nothing.
            if (MessageBox* m = self.Get()) m->OnButtonClick(button.Get());
        });
    }
}

void MessageBox::OnDestroy() {
    // A newer box may have taken over the reference by now; an older one being destroyed must not
    // clear it.
    if (_instance.Get() == this) _instance = engine::Ref<MessageBox>();
}

// An empty no text selects the one-button layout: the yes text and callback move to the OK button,
// and the no callback is dropped. With a no text, the Yes and No buttons show and OK is hidden.
// The cancel button depends only on whether a close callback was given.
void MessageBox::Show(const std::string& message, const std::string& yes, std::function<void()> yesCallBackAction,
                      const std::string& no, std::function<void()> noCallBackAction,
                      std::function<void()> closeCallBackAction) {
    SetText(messageText, message);
    // The test has to come before the move in the next line, which may leave the callback empty.
    SetButton(cancelButton, static_cast<bool>(closeCallBackAction));
    cancelAction = std::move(closeCallBackAction);
    if (no.empty()) {
        SetButton(noButton, false);
        SetButton(yesButton, false);
        // The box is reused, so callbacks from an earlier message are cleared together with their
        // buttons; this also releases what they captured.
        noAction = nullptr;
        yesAction = nullptr;
        SetButton(okButton, true);
        SetText(okButtonText, yes);
        okAction = std::move(yesCallBackAction);
    } else {
        SetButton(noButton, true);
        SetText(noButtonText, no);
        noAction = std::move(noCallBackAction);
        SetButton(yesButton, true);
        SetText(yesButtonText, yes);
        yesAction = std::move(yesCallBackAction);
        SetButton(okButton, false);
        okAction = nullptr;
    }
    // A previous ShowRatepanel may have left the stars visible and the message hidden, so both
    // roots are set each time.
    if (engine::GameObject* root = messageBoxRoot.Get()) root->SetActive(true);
    if (engine::GameObject* stars = starRoot.Get()) stars->SetActive(false);
    // The box is activated last, when texts, buttons and callbacks are in place.
    gameObject()->SetActive(true);
}

void MessageBox::ShowTip(const std::string& message, const std::string& ok, std::function<void()> okCallBackAction) {
    if (MessageBox* m = Instance()) m->Show(message, ok, std::move(okCallBackAction), "", nullptr, nullptr);
}

void MessageBox::ShowYesNoDialog(const std::string& message, const std::string& yes, std::function<void()> yesCallBackAction,
                                 const std::string& no, std::function<void()> noCallBackAction) {
    if (MessageBox* m = Instance())
        m->Show(message, yes, std::move(yesCallBackAction), no, std::move(noCallBackAction), nullptr);
}

void MessageBox::ShowOptions(const std::string& message, const std::string& option1,
                             std::function<void()> option1CallBackAction, const std::string& option2,
                             std::function<void()> option2CallBackAction, std::function<void()> cancelCallBackAction) {
    if (MessageBox* m = Instance())
        m->Show(message, option1, std::move(option1CallBackAction), option2, std::move(option2CallBackAction),
                std::move(cancelCallBackAction));
}

// Swaps the message for the stars inside the same box. The callbacks of an earlier Show are not
// touched; the next Show replaces them.
void MessageBox::ShowRatepanel(const std::string& ratestring) {
    MessageBox* m = Instance();
    if (!m) return;
    SetText(m->rateText, "Show your love by giving " + ratestring + " 5 stars! Or tell us what do you think.");
    if (engine::GameObject* root = m->messageBoxRoot.Get()) root->SetActive(false);
    if (engine::GameObject* stars = m->starRoot.Get()) stars->SetActive(true);
    m->gameObject()->SetActive(true);
}

// The action parameter refers to a member of the box. Besides closing the box, an action may call
// Show and so assign to that very member while it runs; the local copy keeps the running function
// alive in both cases. The result is true whether or not anything ran.
bool MessageBox::InvokeAction(engine::ui::Button* pressed, engine::ui::Button* target, const std::function<void()>& action) {
    if (pressed && pressed == target && action) {
        auto copy = action;  // the action may close (destroy) the box
        copy();
    }
    return true;
}

void MessageBox::OnButtonClick(engine::ui::Button* pressed) {
    // A destroyed button arrives as null. Without this check null would equal the first button
    // field that is unset.
    if (!pressed) return;
    if (pressed == okButton.Get()) InvokeAction(pressed, okButton.Get(), okAction);
    else if (pressed == yesButton.Get()) InvokeAction(pressed, yesButton.Get(), yesAction);
    else if (pressed == noButton.Get()) InvokeAction(pressed, noButton.Get(), noAction);
    else if (pressed == cancelButton.Get()) InvokeAction(pressed, cancelButton.Get(), cancelAction);
}

void MessageBox::CloseMessageBox() {
    // The reference goes first, so a Show called from now on gets another box instead of the one
    // being destroyed.
    if (_instance.Get() == this) _instance = engine::Ref<MessageBox>();
    engine::Destroy(gameObject());
}

// Uses _instance directly, because Instance would create a box merely to close it.
void MessageBox::CloseLive() {
    if (MessageBox* m = _instance.Get()) m->CloseMessageBox();
}

// ---- exit dialog ----

void CheckExitGame::Describe(engine::TypeBuilder<CheckExitGame>& t) {
    t.Field("showAdaBeforeDialog", &CheckExitGame::showAdaBeforeDialog);
    t.Field("exitGameTemplate", &CheckExitGame::exitGameTemplate);
}

// Refuses the dialog in a scene whose name contains "Loading" (case matters), while an earlier
// exit dialog is still there, and while a promotion or the more-games list is on screen.
bool CheckExitGame::CanOpen() const {
    if (AppInfos::GetCurrentSceneName().find("Loading") != std::string::npos) return false;
    if (exitGameInstance) return false;
    if (Quillet::QuilletManagers* q = Quillet::QuilletManagers::instance.Get())
        if (q->InShowingInterstitalTypePromotItem() || q->InShowingPromotMoregames()) return false;
    if (Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::instance.Get())
        if (list->InShowingPromotMoregameList()) return false;
    return true;
}

void CheckExitGame::Update() {
    if (!exitGameTemplate) {
        // Update repeats for as long as the template is missing, so the error is logged once. The
        // flag is reset when a template appears, and a later loss is reported again.
        if (!reportedMissingTemplate_)
            engine::LogError(gameObject()->name() + ": CheckExitGame has no exit dialog template", this);
        reportedMissingTemplate_ = true;
        return;
    }
    reportedMissingTemplate_ = false;
    // The key is tested first, so the lookups in CanOpen run only when the back key goes down.
    if (!engine::Input::GetBackKeyDown() || !CanOpen()) return;
    OpenExitDialog();
}

void CheckExitGame::OpenExitDialog() {
    // The interstitial is requested before the dialog is created, and the dialog follows without
    // waiting for a result from it.
    if (showAdaBeforeDialog) SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::ExitDialog, false);
    engine::GameObject* go = engine::Instantiate(exitGameTemplate);
    if (!go) return;
    go->SetName("ExitGame");
    // CanOpen reads this reference, which is what keeps a second press from stacking another
    // dialog.
    exitGameInstance = go;
}

void ExitGame::Describe(engine::TypeBuilder<ExitGame>& t) {
    t.Field("menuAnalyticsName", &ExitGame::menuAnalyticsName);
    t.Field("moreGamesPublisherPageFlag", &ExitGame::moreGamesPublisherPageFlag);
    t.Field("dialogType", &ExitGame::dialogType);
    t.Method("Yes", &ExitGame::Yes);
    t.Method("No", &ExitGame::No);
    t.Method("ShowMoreGame", &ExitGame::ShowMoreGame);
}

void ExitGame::Start() { AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}"); }

void ExitGame::Yes() {
    // The tap is counted before the quit request, while the engine is still running.
    LogButtonClickEvent("exit");
    QuitGame();
}

void ExitGame::No() {
    LogButtonClickEvent("close");
    engine::Destroy(gameObject());
}

void ExitGame::ShowMoreGame() {
    LogButtonClickEvent("moregames");
    MoreGameButton::OpenMoreGames(moreGamesPublisherPageFlag, dialogType, "");
    engine::Destroy(gameObject());
}

void ExitGame::LogButtonClickEvent(const std::string& buttonType) { Count(menuAnalyticsName, buttonType); }

// This only asks the engine to quit and does not remove the dialog. The log line is written even
// when there is no engine.
void ExitGame::QuitGame() {
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
    engine::Log("Application.Quit ();");
}

// ---- OpenApp, FillInfo ----

void OpenApp::Describe(engine::TypeBuilder<OpenApp>& t) {
    t.Field("url", &OpenApp::url);
    t.Method("OpenApplication", &OpenApp::OpenApplication);
}

void OpenApp::Start() {
    // The click is wired only if a Button sits on the same object; otherwise OpenApplication has
    // to be called some other way.
    if (auto* b = GetComponent<engine::ui::Button>()) {
        engine::Ref<OpenApp> self(this);
        b->onClick.AddListener([self] {
            if (OpenApp* o = self.Get()) o->OpenApplication();
        });
    }
}

std::string OpenApp::StoreLink(const std::string& link) {
    if (link.rfind("market", 0) == 0) return link;
    const std::string prefix = kStoreWebPrefix;
    if (link.rfind(prefix, 0) == 0) return "market://" + link.substr(prefix.size());
    return link;
}

// The opener turns a market link into the store's web page where no store app exists (the desktop).
void OpenApp::OpenApplication() { platform::device::OpenLink(StoreLink(url)); }

void FillInfo::Describe(engine::TypeBuilder<FillInfo>& t) {
    t.Field("contactText", &FillInfo::contactText);
    t.Method("OpenInfo", &FillInfo::OpenInfo);
    t.Method("CopyToBoard", &FillInfo::CopyToBoard);
    t.Method("ClosePanel", &FillInfo::ClosePanel);
}

// Prefers the address held by PublisherInfos on the SDK manager's object and falls back to the
// setting when the manager, the component or its value is missing. If both are empty, the text
// already in the label stays.
void FillInfo::Awake() {
    std::string address;
    if (SDKManager* m = SDKManager::UnSafeInstance())
        if (const PublisherInfos* p = m->gameObject()->GetComponent<PublisherInfos>()) address = p->publisherSupportEmail;
    if (address.empty()) address = engine::Settings::GetString("publisher.supportEmail");
    if (!address.empty()) SetText(contactText, address);
}

void FillInfo::OpenInfo() {
    if (auto tmpl = engine::Resources::Load<engine::Template>("InfoContact")) engine::Instantiate(tmpl);
}

void FillInfo::CopyToBoard() {
    // Copies what the label shows, so the clipboard matches the visible text even when Awake found
    // no address.
    if (engine::ui::Text* t = contactText.Get()) platform::device::SetClipboardText(t->text());
}

void FillInfo::ClosePanel() { engine::Destroy(gameObject()); }

// ---- rate-me star panel ----

void StarHandler::Describe(engine::TypeBuilder<StarHandler>& t) {
    t.Field("menuAnalyticsName", &StarHandler::menuAnalyticsName);
    t.Field("StarRoot", &StarHandler::StarRoot);
    t.Field("SelectedSprite", &StarHandler::SelectedSprite);
    t.Field("UnselectedSprite", &StarHandler::UnselectedSprite);
    t.Method("StarClicked", &StarHandler::StarClicked);
    t.Method("NeverClicked", &StarHandler::NeverClicked);
    t.Method("MaybeClicked", &StarHandler::MaybeClicked);
    t.Method("HoverStar", &StarHandler::HoverStar);
    t.Method("HoverExitStar", &StarHandler::HoverExitStar);
}

void StarHandler::OnEnable() { AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}"); }

// A star's ID is its child index under StarRoot. Children without a StarButton use up an index
// too, which matches the way SetStars counts.
void StarHandler::Start() {
    engine::GameObject* root = StarRoot.Get();
    if (!root) return;
    const int n = root->transform()->childCount();
    for (int i = 0; i < n; ++i)
        if (auto* star = root->transform()->GetChild(i)->gameObject()->GetComponent<StarButton>()) {
            star->Handler = this;
            star->ID = i;
        }
}

// Changes the children from 0 up to and including id and leaves the rest alone: id 2 of five stars
// sets 0, 1 and 2. An id past the end stops at the last child, and a negative one changes nothing.
void StarHandler::SetStars(int id, bool selected) {
    engine::GameObject* root = StarRoot.Get();
    if (!root) return;
    const int n = root->transform()->childCount();
    for (int i = 0; i <= id && i < n; ++i)
        if (auto* img = root->transform()->GetChild(i)->gameObject()->GetComponent<engine::ui::Image>())
            img->sprite = selected ? SelectedSprite : UnselectedSprite;
}

void StarHandler::HoverStar(int id) { SetStars(id, true); }
// Clears the same range that HoverStar filled. Moving from star 3 to star 1 therefore needs the
// exit before the enter: 0 to 3 are cleared, then 0 and 1 are filled.
void StarHandler::HoverExitStar(int id) { SetStars(id, false); }

// No star number is passed in, so each star leads to the same store page.
void StarHandler::StarClicked() {
    LogButtonClickEvent("ok");
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->ShowGameRatePage();
    if (RatemeLevelHandler* h = RatemeLevelHandler::UnSafeInstance()) h->OnRatemeDialogClose();
    // Closing comes last, because it destroys the box that may contain this panel.
    MessageBox::CloseLive();
}

void StarHandler::NeverClicked() {
    LogButtonClickEvent("never");
    if (SDKManager* m = SDKManager::UnSafeInstance()) {
        // Goes through AppInfos so that its own ratemePrefsKey is used.
        if (AppInfos* app = m->gameObject()->GetComponent<AppInfos>()) app->SetRatemeDisabled(true);
    } else {
        // Without a manager the mark is written directly, with the same 1 that
        // SetRatemeDisabled(true) stores.
        engine::Prefs::SetInt(SDKManager::kRatemePrefsKey, 1);
    }
    if (RatemeLevelHandler* h = RatemeLevelHandler::UnSafeInstance()) h->OnRatemeDialogClose();
    MessageBox::CloseLive();
}

// Stores no mark, so this answer does not disable later requests.
void StarHandler::MaybeClicked() {
    LogButtonClickEvent("maybelater");
    if (RatemeLevelHandler* h = RatemeLevelHandler::UnSafeInstance()) h->OnRatemeDialogClose();
    MessageBox::CloseLive();
}

void StarHandler::LogButtonClickEvent(const std::string& buttonType) { Count(menuAnalyticsName, buttonType); }

void StarButton::Describe(engine::TypeBuilder<StarButton>& t) {
    t.Field("ID", &StarButton::ID);
    t.Field("Handler", &StarButton::Handler);
}
void StarButton::OnPointerClick(const engine::ui::PointerEventData&) {
    // Handler is assigned in StarHandler::Start; until then, or once the panel is gone, pointer
    // events on the star are ignored.
    if (StarHandler* h = Handler.Get()) h->StarClicked();
}
void StarButton::OnPointerEnter(const engine::ui::PointerEventData&) {
    if (StarHandler* h = Handler.Get()) h->HoverStar(ID);
}
void StarButton::OnPointerExit(const engine::ui::PointerEventData&) {
    if (StarHandler* h = Handler.Get()) h->HoverExitStar(ID);
}

void RatemeButton::Describe(engine::TypeBuilder<RatemeButton>&) {}
void RatemeButton::OnPointerUp(const engine::ui::PointerEventData&) { ShowGameRatePage(); }
void RatemeButton::ShowGameRatePage() {
    if (SDKManager* m = SDKManager::UnSafeInstance()) m->ShowGameRatePage();
}

void RateShowScrpit::Describe(engine::TypeBuilder<RateShowScrpit>&) {}
// Adds the click sound and then takes the same static path as RatemeButton, so both controls open
// the page in the same way.
void RateShowScrpit::OnPointerUp(const engine::ui::PointerEventData&) {
    engine::audio::Sounds::Play("Menu_Click01");
    RatemeButton::ShowGameRatePage();
}

namespace {
// The static box reference can survive from one test world to the next; clearing it makes Instance
// search or create a box in the new world.
const engine::EngineModuleRegistrar kMessageBoxReset({"services message box", 65,
    [](engine::Engine& e) {
        if (e.isTestWorld()) MessageBox::_instance = engine::Ref<MessageBox>();
    },
    [](engine::Engine&) {}});
}  // namespace
