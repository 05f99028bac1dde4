#pragma once
// Small UI pieces of the service shell: MessageBox, a modal box with a message and one, two or three buttons whose
// actions the caller gives (rate-me turns it into a star panel); CheckExitGame, which turns the back key into the
// exit dialog after an optional interstitial; ExitGame, the exit dialog; OpenApp, a button that opens a store link
// in the store app; FillInfo, a contact panel whose text can be copied; and the rate-me star panel pieces.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/event_data.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "services/sdk_manager.h"

// The modal box (template "MessageBox"). It belongs to the scene that made it; callers close it in their actions.
class MessageBox : public engine::Component {
    ENGINE_TYPE(MessageBox)

    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Button> okButton, yesButton, noButton, cancelButton;
    engine::Ref<engine::ui::Text> okButtonText, yesButtonText, noButtonText;
    std::function<void()> okAction, yesAction, noAction, cancelAction;
    engine::Ref<engine::GameObject> messageBoxRoot, starRoot;
    engine::Ref<engine::ui::Text> rateText;

    static inline engine::Ref<MessageBox> _instance;

    // The live box; else one in the loaded scenes; else an instance of the template "MessageBox".
    static MessageBox* Instance();

    void Awake() override;
    void OnDestroy() override;

    void Show(const std::string& message, const std::string& yes, std::function<void()> yesCallBackAction,
              const std::string& no, std::function<void()> noCallBackAction, std::function<void()> closeCallBackAction);
    static void ShowTip(const std::string& message, const std::string& ok, std::function<void()> okCallBackAction);
    static void ShowYesNoDialog(const std::string& message, const std::string& yes, std::function<void()> yesCallBackAction,
                                const std::string& no, std::function<void()> noCallBackAction);
    static void ShowOptions(const std::string& message, const std::string& option1, std::function<void()> option1CallBackAction,
                            const std::string& option2, std::function<void()> option2CallBackAction,
                            std::function<void()> cancelCallBackAction);
    // The star panel replaces the message inside the box.
    static void ShowRatepanel(const std::string& ratestring);
    // Runs the action of the pressed button when it has one; the box stays open.
    void OnButtonClick(engine::ui::Button* pressed);
    static bool InvokeAction(engine::ui::Button* pressed, engine::ui::Button* target, const std::function<void()>& action);
    // Destroys the box.
    void CloseMessageBox();
    // Closes the live box, when there is one.
    static void CloseLive();
};

// Opens the exit dialog on the back key (one per set of loaded scenes).
class CheckExitGame : public engine::Component {
    ENGINE_TYPE(CheckExitGame)

    bool showAdaBeforeDialog = true;
    std::shared_ptr<engine::Template> exitGameTemplate;
    engine::Ref<engine::GameObject> exitGameInstance;

    void Update() override;
    // Whether the back key may open the dialog now (scene, promotion views, an open dialog).
    bool CanOpen() const;
    void OpenExitDialog();

private:
    bool reportedMissingTemplate_ = false;  // the missing template is reported once until one is set
};

// The exit dialog: quit, close, more games.
class ExitGame : public engine::Component {
    ENGINE_TYPE(ExitGame)

    std::string menuAnalyticsName = "exit page";
    bool moreGamesPublisherPageFlag = false;
    MoreGameDialogType dialogType = MoreGameDialogType::SplashMoreGameList;

    void Start() override;
    void Yes();
    void No();
    void ShowMoreGame();
    void LogButtonClickEvent(const std::string& buttonType);
    // Ends the run cleanly (the store is closed by the shell on the way out).
    static void QuitGame();
};

// Opens its link in the store app when its button is clicked.
class OpenApp : public engine::Component {
    ENGINE_TYPE(OpenApp)

    std::string url;
    // The web prefix of store app pages that becomes "market://".
    static constexpr const char* kStoreWebPrefix = "https://play.google.com/store/apps/";

    void Start() override;
    void OpenApplication();
    // The link OpenApplication opens.
    static std::string StoreLink(const std::string& url);
};

// The contact panel.
class FillInfo : public engine::Component {
    ENGINE_TYPE(FillInfo)

    engine::Ref<engine::ui::Text> contactText;

    // The contact text becomes the publisher's support address (the facade's, else the setting
    // "publisher.supportEmail") when one is configured; else the authored text stays.
    void Awake() override;
    void OpenInfo();
    void CopyToBoard();
    void ClosePanel();
};

// The star panel inside the message box.
class StarHandler : public engine::Component {
    ENGINE_TYPE(StarHandler)

    std::string menuAnalyticsName = "rating";
    engine::Ref<engine::GameObject> StarRoot;
    std::shared_ptr<engine::ui::Sprite> SelectedSprite, UnselectedSprite;

    void OnEnable() override;
    void Start() override;
    void HoverStar(int id);
    void HoverExitStar(int id);
    void StarClicked();
    void NeverClicked();
    void MaybeClicked();
    void LogButtonClickEvent(const std::string& buttonType);

private:
    void SetStars(int id, bool selected);
};

class StarButton : public engine::Component,
                   public engine::ui::IPointerClickHandler,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler {
    ENGINE_TYPE(StarButton)

    int ID = 0;
    engine::Ref<StarHandler> Handler;

    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    void OnPointerEnter(const engine::ui::PointerEventData& e) override;
    void OnPointerExit(const engine::ui::PointerEventData& e) override;
};

class RatemeButton : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(RatemeButton)
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    static void ShowGameRatePage();
};

class RateShowScrpit : public engine::Component, public engine::ui::IPointerUpHandler {
    ENGINE_TYPE(RateShowScrpit)
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
};
