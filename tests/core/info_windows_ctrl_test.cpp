// The shared dialog on the real "Dialog" template: one dialog at a time under the window layer, its button
// forms, answers by method name to a live target, and the keyword panels picked by the message text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/unlock_item_record.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/final_position.h"
#include "metagame/unlock_type_panel.h"

namespace {

using engine::GameObject;
using engine::LogLevel;

// Counts the answers it receives by name.
class DialogAnswerProbe : public engine::Component {
    ENGINE_TYPE(DialogAnswerProbe)
    void Buy() { calls.push_back("Buy"); }
    void Cancel() { calls.push_back("Cancel"); }
    void Unlocked() { calls.push_back("Unlocked"); }
    // Kept in the order received, so comparing the whole list also catches an answer that arrives
    // twice.
    std::vector<std::string> calls;
};
ENGINE_COMPONENT(DialogAnswerProbe, engine::Component)
void DialogAnswerProbe::Describe(engine::TypeBuilder<DialogAnswerProbe>& t) {
    // The dialog is given method names as text and reaches the methods through these
    // registrations, so the names passed in the tests have to match them.
    t.Method("Buy", &DialogAnswerProbe::Buy);
    t.Method("Cancel", &DialogAnswerProbe::Cancel);
    t.Method("Unlocked", &DialogAnswerProbe::Unlocked);
}

class InfoWindowsCtrlTest : public ::testing::Test {
protected:
    InfoWindowsCtrlTest() {
        // The shipped template and data tables, read afresh.
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        layer = GameObject::CreateWithTransform<engine::ui::RectTransform>("Layer", canvas->transform());
        // Switched off while FinalPosition is added and given its type, so that the type is in
        // place when the layer becomes active. In another order the component could start with its
        // default type and the dialog would miss the layer.
        layer->SetActive(false);
        layer->AddComponent<FinalPosition>()->positionType = FinalPosition::PositionType::FWindow;
        layer->SetActive(true);
        target = GameObject::Create("Garage");
        probe = target->AddComponent<DialogAnswerProbe>();
    }
    // The body runs while world is still alive, so the open dialog can be cleared first. The
    // caches are then dropped so that the next test gets no rows or templates from this one.
    ~InfoWindowsCtrlTest() override {
        InfoWindowsCtrl::ClearInfo();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
    }

    // The dialog hides a button by scaling it to 0 and shows it at 1, so the tests read the scale
    // and not the active flag.
    static float ScaleOf(const engine::Ref<GameObject>& go) { return go.Get()->transform()->localScale().x; }
    // Presses through the Button component instead of calling OnYes, which tests the template's
    // wiring as well.
    static void Click(const engine::Ref<GameObject>& go) { go.Get()->GetComponent<engine::ui::Button>()->Press(); }

    engine::testing::World world;
    // Plain pointers to objects that live in the world; once an object is destroyed and a step has
    // run, its pointer must not be used.
    GameObject* canvas = nullptr;
    GameObject* layer = nullptr;
    GameObject* target = nullptr;
    DialogAnswerProbe* probe = nullptr;
};

TEST_F(InfoWindowsCtrlTest, TipShowsOnlyOkUnderTheWindowLayerAndOkAnswersThenCloses) {
    // The true makes this a tip with just the OK button, and OK sends the first method, Buy. The
    // Cancel passed here has no visible button to send it.
    InfoWindowsCtrl* d = InfoWindowsCtrl::AddInfo(target, InfoWindowsCtrl::notAdCheckinternet, "Buy", true, "Cancel");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(InfoWindowsCtrl::sington.Get(), d);
    EXPECT_EQ(d->transform()->parent(), layer->transform());
    EXPECT_EQ(static_cast<engine::ui::RectTransform*>(d->transform())->anchoredPosition(), engine::Vector2(0, 0));
    EXPECT_EQ(d->info.Get()->text(), "No Ad Available PLEASE CHECK YOUR INTERNET CONNECTION.");
    EXPECT_EQ(ScaleOf(d->ok), 1);
    EXPECT_EQ(ScaleOf(d->yes), 0);
    EXPECT_EQ(ScaleOf(d->no), 0);

    // Taken before the click, because d is gone after the step; the Ref then gives null instead of
    // a stale pointer.
    engine::Ref<GameObject> dialog(d->gameObject());
    Click(d->ok);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Buy"});
    world.Step();
    EXPECT_FALSE(dialog.Get());
    EXPECT_FALSE(InfoWindowsCtrl::sington.Get());
}

TEST_F(InfoWindowsCtrlTest, QuestionShowsYesAndNoAndEachSendsItsMethod) {
    struct Case { const char* button; const char* expected; };
    for (const Case c : {Case{"yes", "Buy"}, Case{"no", "Cancel"}}) {
        SCOPED_TRACE(c.button);
        probe->calls.clear();
        InfoWindowsCtrl* d = InfoWindowsCtrl::AddInfo(target, InfoWindowsCtrl::vehicleUnlockTip, "Buy", false, "Cancel");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ScaleOf(d->ok), 0);
        EXPECT_EQ(ScaleOf(d->yes), 1);
        EXPECT_EQ(ScaleOf(d->no), 1);
        Click(std::string(c.button) == "yes" ? d->yes : d->no);
        // A second press in the same frame (the dialog goes at the end of it) answers nothing more.
        Click(std::string(c.button) == "yes" ? d->yes : d->no);
        EXPECT_EQ(probe->calls, std::vector<std::string>{c.expected});
        world.Step();
    }
}

TEST_F(InfoWindowsCtrlTest, SecondDialogClosesTheFirstWithoutCallingIt) {
    InfoWindowsCtrl* first = InfoWindowsCtrl::AddInfo(target, "first", "Buy", false, "Cancel");
    engine::Ref<GameObject> firstObject(first->gameObject());
    InfoWindowsCtrl* second = InfoWindowsCtrl::AddInfo(target, "second", "Buy", true, "");
    EXPECT_EQ(InfoWindowsCtrl::sington.Get(), second);
    // The replaced dialog is closed at once but its object lives until the step, so calls on first
    // are valid up to there.
    EXPECT_TRUE(first->closed());
    first->OnYes();  // a button of the replaced dialog pressed in the same frame
    world.Step();
    EXPECT_FALSE(firstObject.Get());
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(layer->transform()->childCount(), 1);

    // Clearing sends no answer, although this dialog has Buy as its method.
    InfoWindowsCtrl::ClearInfo();
    world.Step();
    EXPECT_EQ(layer->transform()->childCount(), 0);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(InfoWindowsCtrlTest, EmptyMethodSendsNothingAndGoneOrDeafTargetsOnlyLog) {
    // A tip whose caller passed "" calls nothing and logs nothing.
    InfoWindowsCtrl::AddInfo(target, "tip", "", true, "")->OnYes();
    world.Step();
    EXPECT_FALSE(world.log().ContainsAt(LogLevel::Error, "has no receiver"));

    // A target without the method: the engine's error line names the method.
    InfoWindowsCtrl::AddInfo(target, "ask", "Refuel", false, "")->OnYes();
    world.Step();
    EXPECT_EQ(world.log().Count("SendMessage Refuel has no receiver!"), 1);

    // A target destroyed while the dialog was open: the same line, nothing called.
    InfoWindowsCtrl* d = InfoWindowsCtrl::AddInfo(target, "ask", "Buy", false, "");
    engine::Destroy(target);
    // The step makes the target really gone while the dialog stays open, so the answer that
    // follows meets a dead reference. The dialog closes all the same, as the last check shows.
    world.Step();
    d->OnYes();
    world.Step();
    EXPECT_EQ(world.log().Count("SendMessage Buy has no receiver!"), 1);
    EXPECT_FALSE(InfoWindowsCtrl::sington.Get());
}

TEST_F(InfoWindowsCtrlTest, KeywordPanelsMatchEveryKeywordInAnyCase) {
    struct Case { std::vector<std::string> keyWords; const char* message; bool matches; };
    // All keywords must be in the message, whatever the case on either side. The third message
    // lacks at least one of them. A panel without keywords matches nothing, so one left unfilled
    // does not turn up on every message.
    const Case cases[] = {
        {{"video", "destination"}, InfoWindowsCtrl::changeCarPositionByWatchAd, true},
        {{"VIDEO", "Destination"}, "watch a short VIDEO to reach the destination", true},
        {{"video", "destination"}, InfoWindowsCtrl::changeCarPositionBySpendCash, false},
        {{}, InfoWindowsCtrl::changeCarPositionByWatchAd, false},
    };
    for (const Case& c : cases) {
        InfoWindowsCtrl::SpecialTypePanel panel;
        panel.keyWords = c.keyWords;
        EXPECT_EQ(panel.Matches(c.message), c.matches) << c.message;
    }
}

TEST_F(InfoWindowsCtrlTest, KeywordPanelsShowHideAndHideWins) {
    InfoWindowsCtrl* d = InfoWindowsCtrl::AddInfo(target, "x", "", true, "");
    GameObject* badge = GameObject::Create("badge", d->transform());
    GameObject* shared = GameObject::Create("shared", d->transform());
    GameObject* other = GameObject::Create("other", d->transform());
    // Drops the template's own panels, so that the two below alone decide what is shown.
    d->specialInfoTypes.clear();
    InfoWindowsCtrl::SpecialTypePanel video;
    video.keyWords = {"video"};
    video.items = {badge, shared};
    video.hideItems = {};
    video.hideComanageMessageText = true;
    InfoWindowsCtrl::SpecialTypePanel cash;
    cash.keyWords = {"cash"};
    cash.items = {other};
    cash.hideItems = {shared};
    cash.hideComanageMessageText = false;
    d->specialInfoTypes = {video, cash};

    // Both panels match. video shows badge and shared and asks for the message text to be hidden;
    // cash shows other and hides shared. Hiding outweighs showing, so shared ends up off, and one
    // panel's wish is enough to hide the text though cash has false.
    d->CheckSpecialInfoType("a video for cash");
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(shared->activeSelf());  // shown by one panel, hidden by another: hidden
    EXPECT_FALSE(d->info.Get()->gameObject()->activeSelf());

    // This call does not build on the one before: badge belongs to a panel that no longer matches
    // and goes off, and the text comes back.
    d->CheckSpecialInfoType("just cash");
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(d->info.Get()->gameObject()->activeSelf());
}

TEST_F(InfoWindowsCtrlTest, TemplateBadgesFollowTheMessages) {
    // Whether the header part is shown (Find sees active objects only).
    auto shown = [](const char* part) {
        // The path names parts of the real template, so a part renamed there gives null here and
        // reads as hidden.
        return GameObject::Find(std::string("Canvas/Layer/Dialog/Card/Header/") + part) != nullptr;
    };
    InfoWindowsCtrl::AddInfo(target, InfoWindowsCtrl::changeCarPositionByWatchAd, "", false, "");
    EXPECT_TRUE(shown("VideoBadge"));
    EXPECT_FALSE(shown("CashBadge"));
    EXPECT_TRUE(shown("Title"));
    world.Step();  // the replaced dialog goes
    InfoWindowsCtrl::AddInfo(target, InfoWindowsCtrl::notAdCheckinternet, "", true, "");
    // The replaced dialog stays under the layer until the frame ends, and both have the same path,
    // so without this step Find could return a part of the old one.
    world.Step();
    EXPECT_FALSE(shown("VideoBadge"));
    EXPECT_TRUE(shown("TitleOffline"));
    EXPECT_FALSE(shown("Title"));
}

TEST_F(InfoWindowsCtrlTest, UnlockAndWatchFormsHideTheButtonsAndRoutesSucceedByName) {
    auto item = GameDataExtensions::TryGetCustom<UnLockItemRecord>("skiplevel");
    ASSERT_TRUE(item);
    InfoWindowsCtrl* d = InfoWindowsCtrl::AddUnlockInfo(target, InfoWindowsCtrl::vehicleUnlockTip, "Buy", "Cancel",
                                                        "Unlocked", item);
    ASSERT_NE(d, nullptr);
    for (const auto& b : {d->ok, d->yes, d->no}) EXPECT_EQ(ScaleOf(b), 0);
    ASSERT_EQ(d->unlockTypePanels.size(), 1u);
    UnlockTypePanel* panel = d->unlockTypePanels[0].Get();
    EXPECT_TRUE(panel->unlockTypesRoot.Get()->activeSelf());
    // Compared with the row's own routes instead of set values, so the test still holds when the
    // data changes.
    EXPECT_EQ(panel->coinUnlockRoot.Get()->activeSelf(), item->HasUnlockRoute(UnlockTypeKeys::Coin));
    EXPECT_EQ(panel->watchUnlockRoot.Get()->activeSelf(), item->HasUnlockRoute(UnlockTypeKeys::WatchAd));
    ASSERT_TRUE(panel->successCallback);
    // Called by hand in place of a finished purchase or video. It sends the name Unlocked to the
    // target, as the buttons do with theirs.
    panel->successCallback();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Unlocked"});
    world.Step();

    probe->calls.clear();
    d = InfoWindowsCtrl::AddWactchInfo(target, InfoWindowsCtrl::changeCarPositionByWatchAd, "Unlocked");
    for (const auto& b : {d->ok, d->yes, d->no}) EXPECT_EQ(ScaleOf(b), 0);
    // AddWactchInfo made a new dialog, so the panel has to be fetched again; the earlier pointer
    // belongs to the old one.
    panel = d->unlockTypePanels[0].Get();
    EXPECT_TRUE(panel->watchUnlockRoot.Get()->activeInHierarchy());  // the template's own video route
    // A copy, so that the second call does not depend on what the first one did to the panel or
    // its own callback.
    auto success = panel->successCallback;
    success();
    success();  // a late second success of the same panel does nothing more
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Unlocked"});

    // A plain dialog switches the routes off.
    d = InfoWindowsCtrl::AddInfo(target, "plain", "", true, "");
    // The same template serves every form tested here, so the routes are present in a plain dialog
    // too and have to be switched off.
    EXPECT_FALSE(d->unlockTypePanels[0].Get()->unlockTypesRoot.Get()->activeSelf());
}

TEST_F(InfoWindowsCtrlTest, WithoutAWindowLayerTheDialogGoesUnderTheParentTagAndSaysSo) {
    // Removed and stepped, so that the search for a window layer finds none and falls back to the
    // object tagged Parent. The dialog still opens, but the fallback is logged as an error.
    engine::Destroy(layer);
    world.Step();
    GameObject* parent = GameObject::CreateWithTransform<engine::ui::RectTransform>("Popups", canvas->transform());
    parent->SetTag("Parent");
    InfoWindowsCtrl* d = InfoWindowsCtrl::AddInfo(target, "x", "", true, "");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->transform()->parent(), parent->transform());
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "no FWindow layer"));
}

}  // namespace
