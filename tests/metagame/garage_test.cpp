// The garage showroom on the shipped scene and data: paging with wrap over the show models, unlocking the shown
// vehicle, upgrades to the last level, paint previews reverted on leaving and owned paints applied and saved, the
// customise guard, the double tap and the entry screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/gfx/material.h"
#include "engine/input/input.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/loop_scroller.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/garage.h"
#include "metagame/final_position.h"
#include "metagame/get_reward_anim.h"
#include "metagame/garage_unlock_check.h"
#include "metagame/rewarded_ad_buttons.h"
#include "metagame/unlock_all_items.h"
#include "metagame/watch_ad_unlock.h"
#include "metagame/garage_lists.h"
#include "metagame/mode_info.h"
#include "metagame/unlock_type_panel.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "ui/process_bar.h"
#include "ui/widget_manager.h"
#include "ui/property_displayer.h"
#include "ui/ui_animation.h"
#include "vehicles/party_bus.h"

// Counts the garage's posts.
class GaragePostProbe : public engine::Component {
    // Listens on the notification bus as a scene component would, so that tests can check how
    // often the garage posts, and not just the state it ends in.
    ENGINE_TYPE(GaragePostProbe)
    int purchases = 0, previews = 0, repaints = 0, resets = 0;
    void PurchaseRewardEvent() { ++purchases; }
    void FreashPartyBusSurface_Temp_Color() { ++previews; }
    void FreashPartyBusSurface() { ++repaints; }
    void ResetCamera() { ++resets; }
};
ENGINE_COMPONENT(GaragePostProbe, engine::Component)
void GaragePostProbe::Describe(engine::TypeBuilder<GaragePostProbe>& t) {
    // These strings must stay equal to the names that Open subscribes, since the name is what ties
    // a post to its counter.
    t.Method("PurchaseRewardEvent", &GaragePostProbe::PurchaseRewardEvent);
    t.Method("FreashPartyBusSurface_Temp_Color", &GaragePostProbe::FreashPartyBusSurface_Temp_Color);
    t.Method("FreashPartyBusSurface", &GaragePostProbe::FreashPartyBusSurface);
    t.Method("ResetCamera", &GaragePostProbe::ResetCamera);
}

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Runs the garage from the shipped assets. Resources, data tables, records, input and the garage's
// entry flag are static, so they are reset before a test and again after it; otherwise an unlock
// or a held button would carry over into the next one.
class GarageTest : public ::testing::Test {
protected:
    GarageTest() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        engine::Resources::ClearCache();
        engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
        // A flag left on would make the entry check in Open act on a widget type chosen by an
        // earlier test.
        Garage::initWidgets = false;
    }
    ~GarageTest() override {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Input::ResetForTests();
        Garage::initWidgets = false;
    }
    // Loads the scene and lets its first frame run before the probe subscribes, so posts made
    // during loading are not counted. Later posts in the 0.3 s wait can be, which is why tests
    // take a baseline or compare with >=. The load is checked with EXPECT because gtest's ASSERT
    // needs a function returning void; callers therefore test the result for null themselves.
    Garage* Open() {
        EXPECT_TRUE(engine::Scenes::LoadNow("Garage"));
        world.Step();
        probe = GameObject::Create("Probe")->AddComponent<GaragePostProbe>();
        if (auto* bus = NotificationCenter::DefaultCenter())
            for (const char* n : {"PurchaseRewardEvent", "FreashPartyBusSurface_Temp_Color", "FreashPartyBusSurface",
                                  "ResetCamera"})
                bus->AddObserver(probe, n);
        world.RunFor(0.3);  // the delayed jump to the chosen car and the entry-screen check
        return Garage::garage.Get();
    }
    // Looks the record up anew at each call, so after a reset of the records it gives the reloaded
    // one and not a pointer kept from before.
    static std::shared_ptr<ItemRecord> Item(const std::string& key) {
        return GameDataExtensions::TryGetCustom<ItemRecord>(key);
    }
    // Reads the colour from the shown model's material, not from the car record, so it proves that
    // a paint has reached the model. A model without a PartyBus or a body gives a fully
    // transparent black, which does not match an opaque paint.
    static engine::Color BodyColor(Garage* g) {
        auto* bus = g->carShows[static_cast<std::size_t>(g->nowCar)]->GetComponent<PartyBus>();
        return bus && bus->body ? bus->body->color : engine::Color(0, 0, 0, 0);
    }
    // A missing object, or one without a RectTransform, gives a default rectangle, so the caller
    // fails on its own expectation instead of on a null pointer.
    static engine::Rect RectOf(const char* path) {
        GameObject* go = GameObject::Find(path);
        auto* rt = go ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
        return rt ? rt->ScreenRect() : engine::Rect{};
    }
    // A pointer tap at the object's centre; false when it is not shown or something lies over it.
    bool Tap(GameObject* go) {
        auto* rt = go && go->activeInHierarchy() ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
        auto* events = engine::ui::EventSystem::current();
        if (!rt || !events) return false;
        const engine::Rect r = rt->ScreenRect();
        const engine::Vector2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        // The topmost hit is often a child of the button, such as its label, so the loop climbs
        // the parents until it meets the wanted object. An overlay from another branch never leads
        // there, and the tap is refused.
        GameObject* hit = events->RaycastTop(at, false);
        bool reaches = false;
        for (engine::Transform* t = hit ? hit->transform() : nullptr; t && !reaches; t = t->parent())
            reaches = t->gameObject() == go;
        if (!reaches) return false;
        engine::Input::InjectMousePosition(at);
        // Press and release fall in separate frames, so that the event system sees the button go
        // down and then up; two further frames let the click take effect.
        engine::Input::InjectMouseButton(0, true);
        world.Step();
        engine::Input::InjectMouseButton(0, false);
        world.Steps(2);
        return true;
    }
    // A rewarded video that fills 0.1 s after it is asked and pays after 1 s.
    static void ConfigureVideo() {
        platform::ads::AdConfig c;
        c.rewardedUnitId = "video";
        c.fillDelay = 0.1;
        c.videoSeconds = 1.0;
        platform::ads::AdSdk::Instance().Configure(c);
        platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Rewarded, {true});
        SDKManager::firstInit = true;
        // Tap positions are computed in screen pixels, so tests with pointer taps fix the size
        // first.
        engine::ui::Screen::SetSize(1280, 720);
    }
    // Fetches the user record at each call, so a baseline and a later reading both come from the
    // current balance.
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }
    engine::testing::World world;
    GaragePostProbe* probe = nullptr;
};

TEST_F(GarageTest, PagingWrapsAndShowsOnlyTheShownModel) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->cars.size(), 3u);
    ASSERT_EQ(g->carShows.size(), 3u);
    // A copy of the references, compared at the end to show that paging only switches models on
    // and off.
    const auto shows = g->carShows;
    EXPECT_EQ(g->nowCar, 0);
    struct Step {
        void (Garage::*op)();
        int expected;
        const char* name;
    };
    // The three steps cover both wraps and a plain move: left from 0 goes to 2, right from 2 goes
    // back to 0, and right again goes to 1.
    for (const Step& s : {Step{&Garage::OnLeft, 2, "Coupe"}, Step{&Garage::OnRight, 0, "Compact"},
                          Step{&Garage::OnRight, 1, "Saloon"}}) {
        (g->*s.op)();
        world.Step();
        EXPECT_EQ(g->nowCar, s.expected);
        EXPECT_EQ(g->carNameShowText[0]->text(), s.name);
        for (std::size_t i = 0; i < shows.size(); ++i)
            EXPECT_EQ(shows[i]->activeSelf(), static_cast<int>(i) == s.expected) << i;
        // The vehicle list shows every car once, the counter counts as many, and the shown car sits in the
        // list's centre frame.
        const engine::Rect viewport = RectOf("Canvas/OverviewPanel/CarList/Viewport");
        const engine::Rect frame = RectOf("Canvas/OverviewPanel/CarList/CenterFrame");
        std::vector<int> seen;
        // Stays -1 when no cell lies in the frame, which matches no car number and so fails the
        // check below.
        int centre = -1;
        for (auto& ref : g->buyCarScroller()->ActiveCells()) {
            auto* cell = dynamic_cast<BuyCarItemView*>(ref.Get());
            if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
            const engine::Rect r = static_cast<engine::ui::RectTransform*>(cell->transform())->ScreenRect();
            const engine::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
            // The scroller may keep cells that are wholly or mostly outside the viewport, and
            // copies of a car among them. Only cells whose middle is inside count as seen by the
            // player.
            if (!viewport.Contains(c)) continue;
            seen.push_back(cell->number);
            if (frame.Contains(c)) centre = cell->number;
        }
        // The list wraps, so the cells can come as 2, 0, 1. Sorting drops the order but keeps
        // duplicates, so a car shown twice still fails.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2})) << "one thumbnail per car";
        EXPECT_EQ(centre, s.expected);
        // The counter starts at 1 while nowCar starts at 0: the last of three cars reads "3 / 3".
        EXPECT_EQ(GameObject::Find("Canvas/CarIndex")->GetComponent<engine::ui::Text>()->text(),
                  std::to_string(s.expected + 1) + " / " + std::to_string(g->cars.size()));
    }
    EXPECT_EQ(g->carShows, shows);  // paging never makes or destroys models
}

TEST_F(GarageTest, UnlockingTheShownCarPostsThePurchaseAndIsSaved) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    // Opening the garage may already have posted resets, so only the difference made by paging is
    // checked.
    const int resetsBefore = probe->resets;
    g->OnRight();  // car2, locked
    EXPECT_TRUE(g->isnowPageLock);
    EXPECT_EQ(probe->resets, resetsBefore + 1);  // the camera and turntable go back to their start
    EXPECT_EQ(g->describleText->text(), "Unlock Saloon");
    EXPECT_FALSE(g->upgradePanel->gameObject()->activeSelf());  // no upgrades for a locked car
    ASSERT_TRUE(g->unlockPanel->successCallback);
    // Calls what the panel runs after a successful unlock, so the test needs neither money nor a
    // video and covers just the garage's side of it.
    g->unlockPanel->successCallback();
    EXPECT_TRUE(g->GetNowCar()->isunlock.Get());
    EXPECT_FALSE(g->isnowPageLock);
    EXPECT_EQ(probe->purchases, 1);
    EXPECT_TRUE(g->upgradePanel->gameObject()->activeSelf());
    GameDataExtensions::ResetForTests();  // a fresh read of the saved row
    EXPECT_TRUE(GameDataExtensions::TryGetCustom<CarRecord>("car2")->isunlock.Get());
}

TEST_F(GarageTest, UpgradeToTheLastLevelPlaysTheAnimationsOnceAndHidesThePanel) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    // Builds a two-frame animation with automatic play off, so doPlay can only turn true when the
    // garage starts it.
    auto makeAnim = [](const char* name) {
        GameObject* go = GameObject::CreateWithTransform<engine::ui::RectTransform>(name);
        go->AddComponent<engine::ui::Image>();
        auto* a = go->AddComponent<UiAnimation>();
        a->aotoPlay = false;
        for (const char* f : {"Sprites/Anim/Burst/burst_00", "Sprites/Anim/Burst/burst_01"})
            a->lSprites.push_back(engine::Resources::Load<engine::ui::Sprite>(f));
        return a;
    };
    auto* anim = makeAnim("Burst");
    auto* extra = makeAnim("Stars");
    g->upgradeFullAnim = anim;
    g->upgradeFullAnimAddition = {extra};
    // One level below the top. The level is written straight into the record, behind the garage's
    // back, so the page has to be refreshed before the panel and bars follow.
    g->GetNowCar()->nowLevel.Set(4);
    g->FreashPage();
    world.Step();
    EXPECT_TRUE(g->upgradePanel->gameObject()->activeSelf());
    EXPECT_FALSE(anim->doPlay);
    g->upgradePanel->successCallback();
    EXPECT_EQ(g->GetNowCar()->nowLevel.Get(), 5);
    EXPECT_TRUE(anim->doPlay);
    EXPECT_TRUE(extra->doPlay);
    EXPECT_FALSE(g->upgradePanel->gameObject()->activeSelf());
    PropertyDisplayer* speed = g->speedProperty[0].Get();
    // The target bar previews the next level. At the top there is none, so both bars must aim at
    // the same value.
    EXPECT_FLOAT_EQ(speed->current->targetProcess, speed->target->targetProcess);
    world.RunFor(1);
    EXPECT_FALSE(anim->doPlay);  // one pass only
    // The panel is hidden by now but its callback still exists; running it again must neither go
    // past 5 nor restart the animation.
    g->upgradePanel->successCallback();  // already at the top: nothing more
    EXPECT_EQ(g->GetNowCar()->nowLevel.Get(), 5);
    EXPECT_FALSE(anim->doPlay);
}

TEST_F(GarageTest, LockedPaintPreviewsAndIsRevertedOnPlayWhileAnOwnedOneIsAppliedAndSaved) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    auto car = g->GetNowCar();
    const auto red = Item("car1_paint_red"), blue = Item("car1_paint_blue");
    ASSERT_TRUE(red && blue);
    ASSERT_FALSE(blue->isunlock.Get());
    g->PaintClick();  // the paint state opens on the first locked paint
    EXPECT_EQ(g->currentState, GarageState::PaintCustom);
    // The list needs this time to bring the locked paint to its centre, and it is the arrival
    // there that selects it.
    world.RunFor(0.5);
    EXPECT_EQ(car->temppaint.Get()->Key, "car1_paint_blue");  // the centred cell was chosen
    // A preview changes temppaint alone. nowpaint stays on the owned red, which is what the revert
    // goes back to.
    EXPECT_EQ(car->nowpaint.Get()->Key, "car1_paint_red");
    EXPECT_GE(probe->previews, 1);
    EXPECT_EQ(BodyColor(g), blue->paintcolor.Get());

    const int repaints = probe->repaints;
    // car1 itself is owned, so Play goes straight through: it puts the red back, repaints the
    // model once and stores car1 as the vehicle to load.
    g->Play();
    EXPECT_EQ(car->temppaint.Get()->Key, "car1_paint_red");
    EXPECT_EQ(probe->repaints, repaints + 1);
    EXPECT_EQ(BodyColor(g), red->paintcolor.Get());
    auto user = GameDataExtensions::TryGetCustom<UserDataRecord>("UserData");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->nowLoader.Get(), "car1");

    // Once the paint is unlocked, the same kind of call that only previewed before makes it the
    // car's paint and saves it under the car's key plus "_nowpaint".
    blue->isunlock.Set(true);
    g->ChangeColor(blue);
    EXPECT_EQ(car->nowpaint.Get()->Key, "car1_paint_blue");
    EXPECT_EQ(BodyColor(g), blue->paintcolor.Get());
    EXPECT_EQ(engine::Prefs::GetString("car1_nowpaint"), "car1_paint_blue");
}

// Choosing a locked paint or wheel opens the garage's small unlock window with the item's price; too little money
// buys nothing, the price buys it and the car wears it.
TEST_F(GarageTest, ALockedPaintOrWheelCanBeBoughtForItsPrice) {
    const struct {
        bool paint;
        const char* key;
        int price;
    } cases[] = {{true, "car1_paint_blue", 200}, {false, "car1_wheel_sport", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Both cases run in one test, so each begins with empty preferences. The tables and
        // records are dropped after that, because they would otherwise still hold the money and
        // unlocks of the paint case.
        engine::Prefs::OpenInMemory();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        Garage* g = Open();
        ASSERT_NE(g, nullptr);
        c.paint ? g->PaintClick() : g->WheelClick();
        world.RunFor(0.5);
        auto car = g->GetNowCar();
        // Paint and wheel run through the same steps and differ only in the record fields they
        // use, hence the choices on c.paint here and below.
        ASSERT_EQ((c.paint ? car->temppaint.Get() : car->tempwheel.Get())->Key, c.key) << "the locked item is chosen";
        WatchAdToUnlockItem* window = WatchAdToUnlockItem::sington.Get();
        ASSERT_NE(window, nullptr) << "no unlock window opened";
        UnlockTypePanel* panel = window->unlockTypePanel.Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
        EXPECT_EQ(panel->coinPriceText->text(), std::to_string(c.price));

        auto user = Main::Sington()->GetUserData();
        // One coin short, 199 for the paint at 200, checks the limit itself: the purchase must be
        // refused and the balance left untouched.
        user->money = c.price - 1;
        panel->UnLockByCashBuy();
        EXPECT_FALSE(Item(c.key)->isunlock.Get());
        EXPECT_EQ(user->money.Get(), c.price - 1);
        // Clears any message from the refused purchase, so the second attempt starts without a
        // window in front.
        InfoWindowsCtrl::ClearInfo();

        // The 5 extra coins show that exactly the price is taken: 205 - 200 leaves 5, and so does
        // 305 - 300.
        user->money = c.price + 5;
        panel->UnLockByCashBuy();
        EXPECT_TRUE(Item(c.key)->isunlock.Get());
        EXPECT_EQ(user->money.Get(), 5);
        EXPECT_EQ((c.paint ? car->nowpaint.Get() : car->nowwheel.Get())->Key, c.key) << "the bought item is worn";
        world.RunFor(0.5);
        EXPECT_FALSE(panel->gameObject()->activeInHierarchy()) << "the window closes after the purchase";
    }
}

TEST_F(GarageTest, LeavingThePaintStateRevertsALockedPreviewWithoutADialogWhenNoVideoIsReady) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    auto car = g->GetNowCar();
    // Enters the state directly, so the paint under test is the yellow passed to ChangeColor and
    // not one the list picks after a scroll.
    g->ChangeState(GarageState::PaintCustom);
    g->ChangeColor(Item("car1_paint_yellow"));
    EXPECT_EQ(car->temppaint.Get()->Key, "car1_paint_yellow");
    world.RunFor(0.6);  // past the customise guard
    // No video is configured in this test, so there is nothing to offer for the locked yellow, and
    // the garage reverts it and leaves at once.
    g->CustomMenu();
    EXPECT_EQ(car->temppaint.Get()->Key, "car1_paint_red");
    EXPECT_EQ(g->currentState, GarageState::CustomMenu);
    EXPECT_EQ(GameObject::Find("Dialog"), nullptr);
}

TEST_F(GarageTest, LeavingThePaintStateWithAVideoReadyOffersToUnlockThePreview) {
    // The fill arrives 0.1 s after the request, so the test must wait for IsRewardAdReady before
    // leaving the paint state; any earlier and the garage would revert the preview as if there
    // were no video.
    platform::ads::AdConfig c;
    c.rewardedUnitId = "video";
    c.fillDelay = 0.1;
    platform::ads::AdSdk::Instance().Configure(c);
    platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Rewarded, {true});
    SDKManager::firstInit = true;
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    SDKManager* m = SDKManager::Instance();
    ASSERT_TRUE(world.RunUntil([&] { return m->IsRewardAdReady(); }, 5));
    auto car = g->GetNowCar();
    g->ChangeState(GarageState::PaintCustom);
    g->ChangeColor(Item("car1_paint_yellow"));
    g->CustomMenu();
    ASSERT_TRUE(InfoWindowsCtrl::sington);
    // The dialog holds its answers as names of garage methods. Checking the names and then calling
    // the method directly covers both ends without playing the video.
    EXPECT_EQ(InfoWindowsCtrl::sington->messFunction, "CustomMenuWithoutUnlockCheck");
    EXPECT_EQ(InfoWindowsCtrl::sington->messSuccessFunction, "UnlockTempColorAndFreshView");
    EXPECT_EQ(car->temppaint.Get()->Key, "car1_paint_yellow");  // kept until answered
    // Unlocks the previewed item and applies it, so temppaint must still hold the yellow at this
    // point; a revert on opening the dialog would leave nothing to unlock.
    g->UnlockTempColorAndFreshView();  // the dialog's unlock succeeded
    EXPECT_TRUE(Item("car1_paint_yellow")->isunlock.Get());
    EXPECT_EQ(car->nowpaint.Get()->Key, "car1_paint_yellow");
    platform::ads::AdSdk::Instance().Configure(platform::ads::AdConfig{});
}

// The gold shop of the top bar, opened and used with pointer taps: its free pack's WATCH plays a video, and the
// "+300" it wins flies to the garage's cash counter and pays once it lands, once per video.
TEST_F(GarageTest, TheGoldShopsFreePackPaysForAVideoWhenItsGainLands) {
    ConfigureVideo();
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(SDKManager::Instance(), nullptr);
    ASSERT_TRUE(Tap(GameObject::Find("Canvas/TopBar/Bar/GoldButton")));
    WatchAdGetReward* offer = nullptr;
    // The panel may take some frames to appear, so the search is repeated each time and keeps the
    // first free pack it finds.
    ASSERT_TRUE(world.RunUntil([&] { return (offer = engine::FindObjectOfType<WatchAdGetReward>()) != nullptr; }, 3))
        << "the gold shop has no free pack";
    GameObject* gain = nullptr;
    // The argument true includes inactive children; without it the hidden label would not be
    // found.
    for (auto* t : offer->GetComponentsInChildren<engine::ui::Text>(true))
        if (t->gameObject()->name() == "Gain") gain = t->gameObject();
    ASSERT_NE(gain, nullptr);
    EXPECT_FALSE(gain->activeSelf());  // the gain label waits hidden
    ASSERT_TRUE(world.RunUntil([&] { return offer->watchAdButton->gameObject()->activeInHierarchy(); }, 5))
        << "no video got ready";
    EXPECT_FALSE(offer->noAdButton->gameObject()->activeSelf());
    world.RunFor(1.0);  // the shop's fade-in
    ASSERT_NE(FinalPosition::GetFinalPosition(FinalPosition::PositionType::Money), nullptr)
        << "the garage has no cash marker for the gain to fly to";

    const int before = Money();
    ASSERT_TRUE(Tap(offer->watchAdButton->gameObject()));
    ASSERT_TRUE(platform::ads::AdSdk::Instance().IsShowing()) << "WATCH started no video";
    ASSERT_TRUE(world.RunUntil([] { return !platform::ads::AdSdk::Instance().IsShowing(); }, 5));
    world.RunFor(0.5);
    // Half a second after the video closes the label is still flying. The two checks together
    // place the payment at its landing, between 0.5 and 2.5 s.
    EXPECT_EQ(Money(), before) << "paid before the gain reached the counter";
    world.RunFor(2.0);
    EXPECT_EQ(Money(), before + 300);
    platform::ads::AdSdk::Instance().Configure(platform::ads::AdConfig{});
}

// The garage's free-cash button beside BACK: hidden while the gold shop (with its own free pack) is open; tapped,
// its video pays 100 at once and a "+100" flies to the cash counter.
TEST_F(GarageTest, TheFreeCashButtonPaysAHundredForAVideoAndMakesWayForTheGoldShop) {
    ConfigureVideo();
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(SDKManager::Instance(), nullptr);
    GameObject* button = GameObject::Find("Canvas/SubBar/FreeCash");
    ASSERT_NE(button, nullptr);
    // This offer pays as soon as the video ends, unlike the gold shop's pack, which waits for its
    // label to land.
    auto* offer = button->GetComponent<WatchADsGetRewardNoWait>();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return offer->watchAdButton->gameObject()->activeInHierarchy(); }, 5))
        << "no video got ready";

    ASSERT_TRUE(Tap(GameObject::Find("Canvas/TopBar/Bar/GoldButton")));
    world.RunFor(0.5);
    EXPECT_FALSE(button->activeInHierarchy()) << "shown over the gold shop";
    GameObject* close = nullptr;
    // Several panels can have a button called CloseButton, so only one that is shown now is taken.
    // If none is, close stays null and Tap returns false.
    for (auto* b : engine::FindObjectsOfType<engine::ui::Button>())
        if (b->gameObject()->name() == "CloseButton" && b->gameObject()->activeInHierarchy()) close = b->gameObject();
    ASSERT_TRUE(Tap(close));
    world.RunFor(1.0);
    ASSERT_TRUE(button->activeInHierarchy()) << "not back once the gold shop closed";

    const int before = Money();
    ASSERT_TRUE(Tap(offer->watchAdButton->gameObject()));
    ASSERT_TRUE(platform::ads::AdSdk::Instance().IsShowing()) << "the button started no video";
    ASSERT_TRUE(world.RunUntil([] { return !platform::ads::AdSdk::Instance().IsShowing(); }, 5));
    world.RunFor(0.1);
    // Already paid 0.1 s after the video, while the "+100" is still on its way: the flight is only
    // for show here.
    EXPECT_EQ(Money(), before + 100);
    // The "+100" copy flies off to the cash counter's marker.
    auto* fly = button->GetComponent<FlyingMoney>();
    ASSERT_NE(fly, nullptr);
    ASSERT_TRUE(fly->_targetObj.Get()) << "no +100 flew";
    world.RunFor(1.0);
    GameObject* copy = fly->_targetObj.Get();
    ASSERT_NE(copy, nullptr);
    // On arrival the copy hangs under the counter's coin, so its parent tells that it flew to the
    // right marker.
    EXPECT_EQ(copy->transform()->parent(), GameObject::Find("Canvas/SubBar/Money/Coin")->transform());
    world.RunFor(2.0);
    EXPECT_EQ(fly->_targetObj.Get(), nullptr) << "the +100 stayed on screen";
    // The balance is read again after the copy has gone, to make sure that the landing does not
    // pay a second time.
    EXPECT_EQ(Money(), before + 100);
    platform::ads::AdSdk::Instance().Configure(platform::ads::AdConfig{});
}

// A tap on the cash counter opens the gold shop, whose packs pop in one after another from the left.
TEST_F(GarageTest, TheCashCounterOpensTheGoldShopWhosePacksPopInInTurn) {
    engine::ui::Screen::SetSize(1280, 720);
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    // The widget stack tells which panel is on top, so the test knows that the tap opened the gold
    // shop and not some other panel.
    auto* stack = Varnel::Widget::WidgetManager::Instance();
    ASSERT_NE(stack, nullptr);
    for (int round = 0; round < 2; ++round) {  // the shop is pooled: the second opening pops the packs in again
        SCOPED_TRACE(round);
        ASSERT_TRUE(Tap(GameObject::Find("Canvas/SubBar/Money")));
        ASSERT_TRUE(stack->CheckTopWidget(Varnel::Widget::WidgetName::GoldShopPanel)) << "the counter opened no shop";
        std::vector<GameObject*> packs;
        // The names are listed from left to right, so front() is the first pack to pop in and
        // back() the last.
        for (const char* name : {"Pack1", "Pack2", "Pack3", "FreePack"}) {
            GameObject* pack = nullptr;
            for (auto* t : stack->GetTopWidget()->GetComponentsInChildren<engine::Transform>())
                if (t->gameObject()->name() == name) pack = t->gameObject();
            ASSERT_NE(pack, nullptr) << name;
            packs.push_back(pack);
        }
        // Early enough to catch the packs at different sizes: the first has already grown further
        // than the last, which is still under 0.9.
        world.RunFor(0.12);
        const float first = packs.front()->transform()->localScale().x, last = packs.back()->transform()->localScale().x;
        EXPECT_LT(last, first) << "the packs popped in together";
        EXPECT_LT(last, 0.9f);
        world.RunFor(1.0);
        for (GameObject* pack : packs) EXPECT_FLOAT_EQ(pack->transform()->localScale().x, 1.0f) << pack->name();
        stack->Pop(true);
        // Lets the closing finish, so that the counter can be tapped again in the second round.
        world.RunFor(0.6);
    }
}

TEST_F(GarageTest, CustomiseStatesAreGuardedAndADoubleTapTogglesTheDetailView) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    g->PaintClick();
    // Two tabs tapped in quick succession would start a second change during the first, so a
    // customise state refuses another one for a short time; 0.6 s later the same call is accepted.
    g->WheelClick();  // within the guard time: ignored
    EXPECT_EQ(g->currentState, GarageState::PaintCustom);
    world.RunFor(0.6);
    g->WheelClick();
    EXPECT_EQ(g->currentState, GarageState::WheelCustom);
    // Follows the wheel click with no wait: going back to the overview is not held up by the
    // guard.
    g->BuyCarClick();
    EXPECT_EQ(g->currentState, GarageState::Overview);

    world.RunFor(1);
    g->AreaClickDown();
    // The waits of 0.4 and 0.6 s lie on either side of the double-tap limit, so the test holds for
    // a limit between them.
    world.RunFor(0.4);
    g->AreaClickDown();  // 0.4 s later: a double tap
    EXPECT_EQ(g->currentState, GarageState::Detail);
    world.RunFor(0.6);
    g->AreaClickDown();  // 0.6 s after the last: a single tap
    EXPECT_EQ(g->currentState, GarageState::Detail);
    // The single tap just before counts as the first of a new pair, so this one completes a double
    // tap and leads back to the overview.
    world.RunFor(0.2);
    g->AreaClickDown();
    EXPECT_EQ(g->currentState, GarageState::Overview);
}

TEST_F(GarageTest, PlayingALockedCarAsksToUnlockItAndDecliningPlaysTheLastOwnedOne) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    g->OnLeft();  // car3, locked
    g->Play();
    world.Step();
    ASSERT_TRUE(InfoWindowsCtrl::sington);  // the unlock dialog is open
    // As with the paint dialog, the answers are method names, so the test checks them and then
    // calls the one for No itself.
    EXPECT_EQ(InfoWindowsCtrl::sington->noFunction, "PlayWithoutUnlockCheck");
    EXPECT_EQ(InfoWindowsCtrl::sington->messSuccessFunction, "UnlockSuccessAndPlay");
    // Goes back to the vehicle stored in nowLoader, which is car1 at index 0, because the locked
    // car3 must not be played.
    g->PlayWithoutUnlockCheck();  // the dialog's answer No
    EXPECT_EQ(g->nowCar, 0);
    EXPECT_EQ(Main::Sington()->GetUserData()->nowLoader.Get(), "car1");
    // A stored vehicle that is unknown falls back to the first owned one, never to a locked one.
    Main::Sington()->GetUserData()->nowLoader.Set("no_such_car");
    // Moves to the locked car3 again, so that ending at index 0 can only come from the fallback.
    g->OnLeft();
    g->PlayWithoutUnlockCheck();
    EXPECT_EQ(g->nowCar, 0);
    EXPECT_EQ(Main::Sington()->GetUserData()->nowLoader.Get(), "car1");
}

TEST_F(GarageTest, EntryScreensFollowTheModeAndTheMenuFlag) {
    Garage* g = Open();  // the stand-in level chooser's menu makes Mission the mode at its start
    ASSERT_NE(g, nullptr);
    engine::Prefs::SetInt(CarParkGameRule::isOpenMenue, 1);
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    auto* stack = Varnel::Widget::WidgetManager::Instance();
    ASSERT_NE(stack, nullptr);
    // Only differences from this size are checked, since the scene may already have widgets on the
    // stack.
    const int base = stack->nowStackSize();
    g->CheckPushDialog();
    EXPECT_EQ(stack->nowStackSize(), base);  // Truck mode opens nothing
    EXPECT_EQ(engine::Prefs::GetInt("FirstenterGame"), 1);  // stored by the entry check 0.1 s after start
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
    g->CheckPushDialog();
    EXPECT_EQ(stack->nowStackSize(), base + 1);  // the level selection
    // The mode is still Mission, which opened the level selection a moment ago. With the flag set,
    // the requested widget type takes precedence, so nothing is pushed for the mode either.
    Garage::initWidgets = true;
    Garage::initWidgetType = Varnel::Widget::WidgetName::GiftPanel;  // not an entry screen: only clears the flag
    g->CheckPushDialog();
    EXPECT_FALSE(Garage::initWidgets);
    EXPECT_EQ(stack->nowStackSize(), base + 1);
}

}  // namespace

namespace {

TEST_F(GarageTest, TabBadgesFollowTheCashAndTheShownCarAndTheCarsOfferSitsOnTheOverview) {
    Garage* g = Open();
    ASSERT_NE(g, nullptr);
    auto* check = g->GetComponent<GarageUnlockCheck>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(g->unlockAllDatas.Get());
    // The offer is shown as long as something in it is still locked, and a new player owns only
    // car1.
    EXPECT_TRUE(g->unlockAllDatas->gameObject()->activeSelf());  // car2 and car3 are locked
    EXPECT_NE(dynamic_cast<UnlockAllItems_CarsAndLevels*>(g->unlockAllDatas.Get()), nullptr);
    auto user = Main::Sington()->GetUserData();
    // car1's cheapest locked paint costs 200, its sport wheels 300, an upgrade 500.
    struct Case {
        int cash;
        // The amounts sit on the limits: 199 is one short of the paint, while 200, 300 and 500
        // equal a price exactly, so having just enough must light the badge.
        bool paint, wheel, upgrade;
    } cases[] = {{199, false, false, false}, {200, true, false, false}, {300, true, true, false}, {500, true, true, true}};
    for (const Case& c : cases) {
        user->money = c.cash;
        // The badges are refreshed at intervals and not when the money changes, so each change
        // needs this wait before it is read.
        world.RunFor(0.25);  // the next refresh
        EXPECT_EQ(check->paintUnlockAvailable->activeSelf(), c.paint) << c.cash;
        EXPECT_EQ(check->tyreUnlockAvailable->activeSelf(), c.wheel) << c.cash;
        EXPECT_EQ(check->upgradeAvailable->activeSelf(), c.upgrade) << c.cash;
    }
    // The cash is still 500, enough for an upgrade, so only the top level can turn the badge off.
    g->GetNowCar()->nowLevel.Set(5);
    world.RunFor(0.25);
    EXPECT_FALSE(check->upgradeAvailable->activeSelf());
    g->OnRight();  // car2, locked: no badge whatever the cash
    user->money = 100000;
    world.RunFor(0.25);
    EXPECT_FALSE(check->paintUnlockAvailable->activeSelf() || check->tyreUnlockAvailable->activeSelf() ||
                 check->upgradeAvailable->activeSelf());
    // The cash is passed in, so the 100000 set above plays no part. The limit is the 3000 of the
    // cheapest locked car, and having exactly that much is enough.
    EXPECT_TRUE(GarageUnlockCheck::CheckBuyCar(g->cars, 3000));
    EXPECT_FALSE(GarageUnlockCheck::CheckBuyCar(g->cars, 2999));
}

}  // namespace
