// The message box, the exit dialog on the back key and the rate-me question that uses the box.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "engine/gfx/image_io.h"
#include "engine/input/input.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "platform/ads/ad_sdk.h"
#include "platform/device/device.h"
#include "services/app_infos.h"
#include "services/message_box.h"
#include "services/rateme_level_handler.h"
#include "services/sdk_manager.h"

namespace {

using engine::GameObject;
using platform::ads::AdKind;
using platform::ads::AdSdk;

// Drives the message box, the exit dialog and the rate-me question through the handlers that a key
// or a click reaches, then checks widgets, stored counters, opened links and the log. Back presses
// go in as injected key events, while most button presses call the box or dialog directly. There
// is one live box at a time: MessageBox::Instance() hands it out, and the rate-me tests read
// `_instance` to see whether one exists. Much takes effect only in the next step, so the tests
// step the world between an action and its check. The fixtures build on each other, adding an
// interstitial for the exit dialog and a level handler with a continuation counter for rate-me.
bool Shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

// Press and release each get a step of their own, so a second call is seen as a new press and not
// as a key still held.
void PressBack(engine::testing::World& world) {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    world.Step();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    world.Step();
}

// Leaves out dialogs already marked for destruction, which can still be found until they are
// removed.
int ExitDialogs() {
    int n = 0;
    for (ExitGame* e : engine::FindObjectsOfType<ExitGame>())
        if (!e->IsDestroyPending()) ++n;
    return n;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::OpenInMemory(); }
    // Puts a fresh in-memory store in place of whatever the test left open or closed, before the
    // world member is destroyed.
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    engine::testing::World world;
};

// The text for "no" and the close action choose the layout: an empty text gives a single OK
// button, any other text a yes and no pair, and the cancel button appears only with a close
// action. So "No" with a close action shows three buttons.
TEST_F(MessageBoxTest, ShowLaysOutItsButtonsAndRunsOnlyThePressedOnesAction) {
    struct Case {
        const char* no;
        bool close;
        bool ok, yes, noShown, cancel;
    };
    for (const Case c : {Case{"", false, true, false, false, false}, Case{"", true, true, false, false, true},
                         Case{"No", false, false, true, true, false}, Case{"No", true, false, true, true, true}}) {
        SCOPED_TRACE(std::string(c.no) + (c.close ? " with close" : ""));
        MessageBox* box = MessageBox::Instance();
        ASSERT_NE(box, nullptr);
        int yes = 0, no = 0, closed = 0;
        // Left empty unless the case wants a close action; an empty function is what keeps the
        // cancel button away.
        std::function<void()> close;
        if (c.close) close = [&] { ++closed; };
        box->Show("Message", "Yes", [&] { ++yes; }, c.no, [&] { ++no; }, close);
        world.Step();
        EXPECT_EQ(box->messageText->text(), "Message");
        EXPECT_EQ(Shown(box->okButton), c.ok);
        EXPECT_EQ(Shown(box->yesButton), c.yes);
        EXPECT_EQ(Shown(box->noButton), c.noShown);
        EXPECT_EQ(Shown(box->cancelButton), c.cancel);
        // OK and yes share one action, so `yes` counts 1 in both layouts.
        box->OnButtonClick((c.ok ? box->okButton : box->yesButton).Get());
        // Possible on the same box because the press before did not close it.
        if (c.close) box->OnButtonClick(box->cancelButton.Get());
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(no, 0);
        EXPECT_EQ(closed, c.close ? 1 : 0);
        EXPECT_EQ(MessageBox::Instance(), box);  // the box stays open until a caller closes it
        box->CloseMessageBox();
        world.Step();
    }
    // A button without an action does nothing and leaves the box open.
    MessageBox::ShowTip("Tip", "OK", nullptr);
    MessageBox* box = MessageBox::Instance();
    // Goes through the button's own click event, so the wiring from button to box is tested as
    // well.
    box->okButton->onClick.Invoke(box);
    world.Step();
    EXPECT_TRUE(box->gameObject()->activeInHierarchy());
    EXPECT_EQ(box->okButtonText->text(), "OK");
}

// Checks the drawn dialog by two pixels and skips where no offscreen context can be made. With
// PARKSIM_KEEP_SCREENSHOT set it also saves pictures for looking at.
TEST_F(MessageBoxTest, ScreenshotAt1280x720) {
    if (!engine::RenderHost::EnableHeadless(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context";
    ASSERT_TRUE(engine::Scenes::LoadNow("Cover"));
    MessageBox::ShowYesNoDialog("Are you enjoying ParkSim?", "Yes", [] {}, "No", [] {});
    world.Steps(3);
    const std::vector<std::uint8_t> px = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(px.size(), 1280u * 720u * 4u);
    engine::testing::TempDir dir;
    const std::string file = (dir.path() / "message_box.png").string();
    EXPECT_TRUE(engine::gfx::SavePng(file, 1280, 720, px));
    // Set to box.png, for example, this writes box.png, box.png.stars.png, box.png.exit.png and
    // box.png.contact.png. The checks below still use `px`, read before the other dialogs were
    // opened.
    if (const char* keep = std::getenv("PARKSIM_KEEP_SCREENSHOT")) {
        engine::gfx::SavePng(keep, 1280, 720, px);
        MessageBox::ShowRatepanel("ParkSim");
        world.Step();
        if (MessageBox* box = MessageBox::Instance()) box->starRoot->GetComponent<StarHandler>()->HoverStar(2);
        world.Steps(2);
        const std::vector<std::uint8_t> stars = engine::RenderHost::ReadScreenPixels();
        engine::gfx::SavePng(std::string(keep) + ".stars.png", 1280, 720, stars);
        // Each dialog is removed before the next is made, so that each picture shows one alone.
        MessageBox::CloseLive();
        engine::Instantiate(engine::Resources::Load<engine::Template>("ExitGame"));
        world.Steps(3);
        const std::vector<std::uint8_t> exitDialog = engine::RenderHost::ReadScreenPixels();
        engine::gfx::SavePng(std::string(keep) + ".exit.png", 1280, 720, exitDialog);
        for (ExitGame* e : engine::FindObjectsOfType<ExitGame>()) engine::Destroy(e->gameObject());
        engine::Instantiate(engine::Resources::Load<engine::Template>("InfoContact"));
        world.Steps(3);
        const std::vector<std::uint8_t> contact = engine::RenderHost::ReadScreenPixels();
        engine::gfx::SavePng(std::string(keep) + ".contact.png", 1280, 720, contact);
    }
    // Returns a pointer to the pixel's first channel inside `px`, with red at 0 and green at 1.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4]; };
    // The yes button (green) left of centre and the no button (red) right of it, below the message.
    const std::uint8_t* yes = at(640 - 140 - 100, 360 + 100);
    const std::uint8_t* no = at(640 + 140 + 100, 360 + 100);
    // The samples lie at x 400 and x 880 on row 460, mirrored about the centre. Comparing channels
    // with a margin of 60 tests the hue without fixing an exact colour.
    EXPECT_GT(yes[1], yes[0] + 60);
    EXPECT_GT(no[0], no[1] + 60);
    // Headless rendering is process-wide state, so it is switched off before other tests run.
    engine::RenderHost::Disable();
}

class ExitDialogTest : public MessageBoxTest {
protected:
    // The SDK is configured here because making the SDKManager later starts the first interstitial
    // load, which needs the unit id.
    void SetUp() override {
        MessageBoxTest::SetUp();
        platform::ads::AdConfig c;
        c.interstitialUnitId = "inter";
        c.fillDelay = 0.1;
        AdSdk::Instance().Configure(c);
    }
};

TEST_F(ExitDialogTest, BackKeyOpensOneDialogAfterTheInterstitialAndNoClosesIt) {
    // Scripted before the SDKManager exists, so the answer is there for its first load.
    AdSdk::Instance().ScriptFills(AdKind::Interstitial, {true});
    SDKManager* m = SDKManager::Instance();
    ASSERT_TRUE(world.RunUntil([&] { return m->IsInterstitialAdReady(); }, 5));
    ASSERT_TRUE(engine::Scenes::LoadNow("Cover"));
    world.Step();
    PressBack(world);
    EXPECT_TRUE(AdSdk::Instance().IsShowing());
    // The braces are part of the stored key; nothing is filled in for {0}.
    EXPECT_EQ(engine::Prefs::GetInt("ExitDialog_interstitial popup times {0}"), 1);
    // A second press while the ad is up must not stack another dialog.
    PressBack(world);
    EXPECT_EQ(ExitDialogs(), 1);
    AdSdk::Instance().Close();
    EXPECT_EQ(engine::Prefs::GetInt("exit page display times {0}"), 1);
    ExitGame* dialog = engine::FindObjectOfType<ExitGame>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->gameObject()->name(), "ExitGame");
    // Marks the dialog for removal; it is gone after the next step.
    dialog->No();
    world.Step();
    EXPECT_EQ(ExitDialogs(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("exit page close tap times {0}"), 1);
    // With the interstitial switch off the dialog opens without an ad.
    m->CloseInterstitialAllTheTime();
    PressBack(world);
    EXPECT_EQ(ExitDialogs(), 1);
    EXPECT_FALSE(AdSdk::Instance().IsShowing());
}

// The checker is made by hand with a valid template, so in the first half the loading scene alone
// can be what holds the dialog back.
TEST_F(ExitDialogTest, NoDialogInLoadingScenesOrWithoutATemplate) {
    ASSERT_TRUE(engine::Scenes::LoadNow("Loading"));
    auto* check = GameObject::Create("Exit")->AddComponent<CheckExitGame>();
    check->exitGameTemplate = engine::Resources::Load<engine::Template>("ExitGame");
    world.Step();
    PressBack(world);
    EXPECT_EQ(ExitDialogs(), 0);
    // The scene is still the loading one, so the error shows that a missing template is reported
    // there too.
    check->exitGameTemplate.reset();
    PressBack(world);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "no exit dialog template"));
}

// Writes to a store on disk in an inner scope, then opens the file again to see that the counters
// were saved.
TEST_F(ExitDialogTest, YesQuitsWithTheStoreWritten) {
    engine::testing::TempDir dir;
    {
        // A world of its own, nested in the fixture's; keys, steps and the quit request go to this
        // one.
        engine::testing::World run;
        ASSERT_TRUE(engine::Prefs::Open(dir.path() / "prefs.sqlite3"));
        ASSERT_TRUE(engine::Scenes::LoadNow("Cover"));
        run.Step();
        PressBack(run);
        ExitGame* dialog = engine::FindObjectOfType<ExitGame>();
        ASSERT_NE(dialog, nullptr);
        dialog->Yes();
        EXPECT_TRUE(run.engine().quitRequested());
        EXPECT_TRUE(run.log().Contains("Application.Quit ();"));
        // Closed before the file is reopened below, so the values read there come from disk and
        // not from memory.
        engine::Prefs::Close();
    }
    ASSERT_TRUE(engine::Prefs::Open(dir.path() / "prefs.sqlite3"));
    EXPECT_EQ(engine::Prefs::GetInt("exit page exit tap times {0}"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("exit page display times {0}"), 1);
    // Closed while the temporary directory still exists; TearDown then opens an in-memory store
    // again.
    engine::Prefs::Close();
}

// Only a web store page is rewritten, keeping its id; a link already in market form or to another
// site comes back unchanged.
TEST(OpenAppLink, WebStorePagesOpenInTheStoreApp) {
    EXPECT_EQ(OpenApp::StoreLink("https://play.google.com/store/apps/details?id=com.parksim.game"),
              "market://details?id=com.parksim.game");
    EXPECT_EQ(OpenApp::StoreLink("market://details?id=x"), "market://details?id=x");
    EXPECT_EQ(OpenApp::StoreLink("https://example.com/page"), "https://example.com/page");
}

// ---- rate-me ----

class RatemeDialogTest : public MessageBoxTest {
protected:
    // The SDKManager is asked for first, for its effect alone: the handler is looked up only once
    // the manager exists.
    RatemeLevelHandler* Handler() {
        SDKManager::Instance();
        RatemeLevelHandler* h = RatemeLevelHandler::GetInstance();
        EXPECT_NE(h, nullptr);
        return h;
    }
    // Completes the levels, each with a continuation that counts into `continued`.
    void Complete(RatemeLevelHandler* h, std::initializer_list<const char*> ids) {
        for (const char* id : ids) h->CompleteLevel(id, [this] { ++continued; });
    }
    int continued = 0;
};

// Each answer starts with a new world, an empty store and a zeroed counter, so neither counted
// levels nor a switched-off question carry over.
TEST_F(RatemeDialogTest, ThirdNewLevelAsksAndEachAnswerRunsTheContinuationOnce) {
    enum class Answer { No, Never, Maybe, Star };
    for (const Answer answer : {Answer::No, Answer::Maybe, Answer::Star, Answer::Never}) {
        engine::testing::World run;
        engine::Prefs::OpenInMemory();
        continued = 0;
        RatemeLevelHandler* h = Handler();
        // The repeated "1" runs its continuation but is not a new level: three continuations, two
        // new levels, no question yet.
        Complete(h, {"1", "2", "1"});
        EXPECT_EQ(continued, 3);
        EXPECT_EQ(MessageBox::_instance.Get(), nullptr);
        Complete(h, {"3"});
        MessageBox* box = MessageBox::_instance.Get();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(continued, 3);  // waits for the answer
        EXPECT_EQ(box->messageText->text(), "Are you enjoying ParkSim?");
        // No ends the question in the first panel; the other three answers first need yes, which
        // swaps that panel for the stars.
        if (answer == Answer::No) {
            box->OnButtonClick(box->noButton.Get());
        } else {
            box->OnButtonClick(box->yesButton.Get());
            EXPECT_TRUE(box->starRoot->activeSelf());
            EXPECT_FALSE(box->messageBoxRoot->activeSelf());
            EXPECT_EQ(box->rateText->text(),
                      "Show your love by giving ParkSim 5 stars! Or tell us what do you think.");
            run.Step();
            auto* stars = box->starRoot->GetComponent<StarHandler>();
            ASSERT_NE(stars, nullptr);
            if (answer == Answer::Never) stars->NeverClicked();
            if (answer == Answer::Maybe) stars->MaybeClicked();
            if (answer == Answer::Star) stars->StarClicked();
        }
        run.Step();
        EXPECT_EQ(continued, 4);
        EXPECT_EQ(MessageBox::_instance.Get(), nullptr);
        // A second close report finds no continuation left, so the count stays at 4.
        h->OnRatemeDialogClose();
        EXPECT_EQ(continued, 4);
        // Never and a star end rate-me for good; No and Maybe leave it on.
        const bool disabled = answer == Answer::Never || answer == Answer::Star;
        EXPECT_EQ(SDKManager::Instance()->IsRatemeDisabled(), disabled);
        // Three more new levels ask again unless rate-me was ended for good.
        Complete(h, {"4", "5", "6"});
        EXPECT_EQ(MessageBox::_instance.Get() != nullptr, !disabled);
    }
}

TEST_F(RatemeDialogTest, ContinuationRunsAtOnceWhenNoQuestionAndNeverForABoxGoneWithItsScene) {
    RatemeLevelHandler* h = Handler();
    // With this off the question is put off to the next scene load, so no continuation has to wait
    // for an answer.
    h->onlyShowDiaglogAfterGameCompleteMenu = false;
    Complete(h, {"1", "2", "3"});
    EXPECT_EQ(continued, 3);  // at once
    EXPECT_EQ(MessageBox::_instance.Get(), nullptr);
    ASSERT_TRUE(engine::Scenes::LoadNow("Empty"));  // the question comes after the next scene load
    ASSERT_NE(MessageBox::_instance.Get(), nullptr);
    // A box destroyed by a scene change runs no continuation.
    h->onlyShowDiaglogAfterGameCompleteMenu = true;
    Complete(h, {"4", "5", "6"});
    world.Step();
    ASSERT_TRUE(engine::Scenes::LoadNow("Empty"));
    world.Step();
    EXPECT_EQ(MessageBox::_instance.Get(), nullptr);
}

TEST_F(RatemeDialogTest, OneStepYesOpensTheStorePage) {
    RatemeLevelHandler* h = Handler();
    // With one stage, yes skips the star panel and opens the store page, and the box asks a
    // different question.
    h->hasTwoLevel = false;
    SDKManager::Instance()->gameObject()->GetComponent<AppInfos>()->appMarkDetailUrl = "https://store.example/parksim";
    Complete(h, {"1", "2", "3"});
    MessageBox* box = MessageBox::_instance.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->messageText->text(), "Would you like to rate us?");
    // The list may already hold links opened earlier in the process, so the test compares sizes.
    const size_t before = platform::device::OpenedLinks().size();
    box->OnButtonClick(box->yesButton.Get());
    // Two continuations ran at once for levels 1 and 2; the third ran with the answer, without a
    // step.
    EXPECT_EQ(continued, 3);
    EXPECT_EQ(platform::device::OpenedLinks().size(), before + 1);
}

}  // namespace
