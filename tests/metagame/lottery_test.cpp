// The prize spin on the shipped wheel dialog and data: slots from the "Lottery" rows (replacement prizes,
// unavailable slots), the weighted draw with its forced row, the wheel's turn and the prize a second after it,
// what each kind of prize grants, the one free spin and the video spin, prizes never lost or paid twice (a quit
// or a closed panel during the turn, cash waiting for its tip), and the reel and frame movements, the claim
// dialog and the bulb patterns on small hand-made fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/car_record.h"
#include "core/info_windows_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/unlock_item_record.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/lottery_control.h"
#include "metagame/lottery_element.h"
#include "metagame/lottery_lights.h"
#include "metagame/lottery_reward.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "support/rewarded_video_game.h"
#include "ui/items_tip_w.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

// Slot indices of the shipped wheel (see src/tools/gde_gen).
constexpr int kCash100 = 0, kEmpty = 1, kPaint = 3, kChance = 5, kCash500 = 6, kRemoveAd = 7, kWheels = 9, kCar2 = 11;

// Makes a slot record by hand. The stock matters because an item out of stock makes its slot
// unavailable and its weight 0. A repeat value forces the slot at that number of prizes won; the
// default -1 matches no count used here.
std::shared_ptr<LotteryViewData> Record(const std::string& key, float weight, int repeat = -1) {
    auto d = std::make_shared<LotteryViewData>();
    d->key = key;
    d->probability = weight;
    d->repeatbility = repeat;
    d->unLockItem = GameDataExtensions::TryGetCustom<UnLockItemRecord>("cash_100");  // always in stock
    return d;
}

// The helpers and members are public because the case tables below hold lambdas that take a
// LotteryTest&. Protected members could not be reached through such a reference from a derived
// test.
class LotteryTest : public ::testing::Test {
public:
    LotteryTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        // A fixed seed makes the random draws the same on every run, so the share test cannot fail
        // by chance from one run to the next.
        engine::Random::Seed(57);
        canvas = GameObject::CreateWithTransform<engine::ui::RectTransform>("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->SetTag("Parent");
        manager = GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    // What is reset here is static and would reach the next test. The time scale is among it
    // because a test may stop early while game time is frozen. World is a member, so it is still
    // alive while this body runs.
    ~LotteryTest() override {
        platform::ads::AdSdk::ResetForTests();
        engine::Time::timeScale = 1;
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
    }

    // The wheel dialog as the top bar opens it.
    LotteryReward* OpenWheel() {
        // The function returns a value, so it can't use ASSERT. A failed Push is reported, panel
        // becomes null and the caller gets null, which the callers that go on to use the result
        // heavily check for.
        auto* w = manager->Push(WidgetName::SpinPrizeWheelPanel, true, true, false, false, true);
        EXPECT_NE(w, nullptr);
        world.Steps(2);
        panel = w ? w->gameObject() : nullptr;
        return w ? w->GetComponent<LotteryReward>() : nullptr;
    }
    // Gives null when the dialog's engine is not a wheel, as the same slot in LotteryReward can
    // hold another kind of control.
    LotteryWheelControl* Wheel(LotteryReward* r) { return dynamic_cast<LotteryWheelControl*>(r->lottery.Get()); }
    // Looks up a part by its path below the open panel. No panel or no such path gives null, so
    // the tests can ask about parts after the panel is gone.
    GameObject* Part(const std::string& path) {
        engine::Transform* t = panel ? panel->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Reads the part's own active flag, not whether its parents are active. A part that isn't
    // found counts as not shown.
    bool Shown(const std::string& path) {
        GameObject* go = Part(path);
        return go && go->activeSelf();
    }
    // A fresh game: empty store, no money facade, no panel, a new panel stack.
    void Fresh() {
        // The order matters: the store is renewed first, then the objects that worked on the old
        // one go, and a Step runs before a new manager is made, so old and new don't live side by
        // side in a later frame.
        testsupport::StartFreshGameWithRewardedVideo();
        if (Main* main = Main::sington.Get()) engine::Destroy(main->gameObject());
        if (panel) engine::Destroy(panel);
        // Destroy doesn't clear this pointer, and Part() would otherwise search the destroyed
        // panel.
        panel = nullptr;
        engine::Destroy(manager->gameObject());
        world.Step();
        manager = GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    // The smaller of the two ways round the circle between two angles. 350 and 10 differ by 340,
    // which gives 20; -330 and 30 differ by 360, which gives 0, so an angle read back in another
    // range still compares equal.
    static float AngleGap(float a, float b) {
        const float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::fmin(d, 360.0f - d);
    }
    Varnel::Widget::ItemsTipW* Tip() {
        // Looks only at the widget on top of the stack, so a tip covered by another widget gives
        // null just as no tip does.
        Varnel::Widget::Widget* top = manager->GetTopWidget();
        return top && top->Id() == WidgetName::OutletsTipPanel ? dynamic_cast<Varnel::Widget::ItemsTipW*>(top) : nullptr;
    }
    static int Money() { return Main::Sington()->GetUserData()->money.Get(); }
    static int Stock(const std::string& key) { return GameDataExtensions::TryGetCustom<UnLockItemRecord>(key)->goodCount; }

    engine::testing::World world;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    WidgetManager* manager = nullptr;
};

TEST_F(LotteryTest, SlotsComeFromTheLotteryRowsWithReplacementsAndUnavailableSlots) {
    // The second car is owned already (its prize turns into its replacement) and the ads are gone (no
    // replacement: the slot cannot be won).
    GameDataExtensions::TryGetCustom<UnLockItemRecord>("unlock_car2")->goodCount = 0;
    // Both stocks are emptied before OpenWheel, since the slots pick their item or its replacement
    // when the dialog loads its rows.
    GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead")->goodCount = 0;
    LotteryReward* reward = OpenWheel();
    ASSERT_NE(reward, nullptr);
    LotteryWheelControl* wheel = Wheel(reward);
    ASSERT_EQ(reward->viewDatas.size(), 12u);
    ASSERT_EQ(wheel->items.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        LotteryBaseElement* slot = wheel->items[static_cast<size_t>(i)].Get();
        EXPECT_EQ(slot->gameObject()->name(), "lottery" + std::to_string(i + 1));
        EXPECT_EQ(slot->data, reward->viewDatas[static_cast<size_t>(i)]) << "one record shared by view and engine";
        // Slot i sits at -30 x i degrees, against the turn of the wheel: turning the rotor by +30
        // x i brings slot i under the pointer.
        EXPECT_LT(AngleGap(slot->transform()->localEulerAngles().z, -30.0f * static_cast<float>(i)), 0.01f);
    }
    EXPECT_EQ(wheel->elementAngleValue, 30.0f);
    EXPECT_FALSE(Part("Card/Wheel/Rotor/SlotTemplate")->activeSelf()) << "the template is not a slot";

    LotteryBaseElement* car = wheel->items[kCar2].Get();
    EXPECT_EQ(car->data->unLockItem->Key, "cash_1000");
    EXPECT_TRUE(car->isAvailable);
    EXPECT_EQ(car->nameText->text(), "1000");
    LotteryBaseElement* ads = wheel->items[kRemoveAd].Get();
    EXPECT_FALSE(ads->isAvailable);
    // Being unavailable is written into the record itself as weight 0, so the draw needs no
    // separate test; the row checked below has width 0 and no number can fall into it.
    EXPECT_EQ(ads->data->probability, 0.0f);
    EXPECT_TRUE(ads->transform()->Find("SoldOut")->gameObject()->activeSelf());
    EXPECT_TRUE(ads->transform()->Find("Bg/Shade")->gameObject()->activeSelf());
    EXPECT_FALSE(wheel->items[kCash100]->transform()->Find("SoldOut")->gameObject()->activeSelf());
    EXPECT_EQ(wheel->actionRateList[kRemoveAd].z, 0.0f);
    EXPECT_EQ(wheel->items[kPaint]->nameText->text(), "Yellow");
    EXPECT_EQ(reward->viewDatas[kCash100]->ToString(), "lottery1,100,,cash,20");

    // A refresh keeps the records; a shorter list hides the views past it, a longer one makes new views.
    const auto first = reward->viewDatas.front();
    reward->RefreshData();
    EXPECT_EQ(reward->viewDatas.front(), first);
    // Five slots give 360 / 5 = 72 degrees. The seven views left over are only switched off and
    // stay in items, ready for a longer list.
    wheel->SetDatas({reward->viewDatas.begin(), reward->viewDatas.begin() + 5});
    EXPECT_EQ(wheel->elementAngleValue, 72.0f);
    EXPECT_FALSE(wheel->items[5]->gameObject()->activeSelf());
    EXPECT_TRUE(wheel->items[4]->gameObject()->activeSelf());
    LotteryViewData::List more = reward->viewDatas;
    // Twelve records and six new ones make 18 slots of 20 degrees. The hidden views are switched
    // on again and only the missing ones are created.
    for (int i = 0; i < 6; ++i) more.push_back(Record("extra" + std::to_string(i), 1));
    wheel->SetDatas(more);
    EXPECT_EQ(wheel->items.size(), 18u);
    EXPECT_EQ(wheel->elementAngleValue, 20.0f);
    EXPECT_TRUE(wheel->items[17]->gameObject()->activeSelf());
}

TEST_F(LotteryTest, SlotAngleIsTheWholeDegreesOfTheWheelPerSlot) {
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    // The angle is cut down to whole degrees: 360 / 7 = 51.4 gives 51 and 360 / 11 = 32.7 gives
    // 32. An empty list gives 0 instead of dividing by zero.
    const struct {
        int slots;
        float angle;
    } cases[] = {{7, 51}, {12, 30}, {11, 32}, {1, 360}, {0, 0}};
    for (const auto& c : cases) {
        LotteryViewData::List list;
        for (int i = 0; i < c.slots; ++i) list.push_back(Record("r" + std::to_string(i), 1));
        wheel->SetDatas(list);
        EXPECT_EQ(wheel->elementAngleValue, c.angle) << c.slots;
    }
    // No slots: no spin, nothing pending, the pointer finds nothing.
    world.log().Clear();
    reward->StartAction();
    EXPECT_FALSE(wheel->inAction());
    EXPECT_FALSE(wheel->rewardPending());
    EXPECT_EQ(wheel->GetCurrentPointElementIndex(), -1);
}

TEST_F(LotteryTest, WeightRowsForcedRowAndFallbacks) {
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    wheel->SetDatas({Record("a", 1), Record("b", 1, 3), Record("c", 2)});
    // Each row holds its lower bound, its upper bound and its share of the total weight. Weights
    // 1, 1, 2 add up to 4, so the shares are 0.25, 0.25 and 0.5, and each row starts where the one
    // before it ends.
    wheel->FreshProbabilityList(0);
    ASSERT_EQ(wheel->actionRateList.size(), 3u);
    EXPECT_EQ(wheel->actionRateList[0], engine::Vector3(0, 0.25f, 0.25f));
    EXPECT_EQ(wheel->actionRateList[1], engine::Vector3(0.25f, 0.5f, 0.25f));
    EXPECT_EQ(wheel->actionRateList[2], engine::Vector3(0.5f, 1, 0.5f));

    // A row takes its lower bound but not its upper one: 0.2499 is slot 0 and 0.25 is slot 1. A
    // draw of 1, or rows without any width, hits nothing and gives -1, which the wheel treats as
    // its last slot.
    const struct {
        const char* what;
        std::vector<float> weights;
        int prizes;
        std::vector<std::pair<float, int>> draws;  // r -> slot
    } cases[] = {
        {"normal weights", {1, 1, 2}, 0, {{0, 0}, {0.2499f, 0}, {0.25f, 1}, {0.5f, 2}, {0.999f, 2}, {1, -1}}},
        {"forced at 3 prizes", {1, 1, 2}, 3, {{0, 1}, {0.3f, 1}, {0.99f, 1}}},
        {"at 4 prizes the weights again", {1, 1, 2}, 4, {{0.1f, 0}, {0.6f, 2}}},
        {"forced row of weight 0 falls back", {1, 0, 2}, 3, {{0.1f, 0}, {0.5f, 2}}},
        {"no weight at all: the last slot", {0, 0, 0}, 0, {{0, -1}, {0.5f, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The middle record carries repeat 3 in every case, so only the number of prizes passed on
        // decides whether it is forced. The match is exact: at 4 prizes the weights count again,
        // and a forced record without weight is passed over.
        wheel->SetDatas({Record("a", c.weights[0]), Record("b", c.weights[1], 3), Record("c", c.weights[2])});
        wheel->FreshProbabilityList(c.prizes);
        for (const auto& [r, slot] : c.draws) EXPECT_EQ(wheel->GetActionListIndex(r), slot) << r;
    }
}

TEST_F(LotteryTest, DrawSharesMatchTheShippedWeights) {
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    // The shipped 500 cash row is forced while no prize has been won. With 0 here each draw would
    // land on it and the shares could not be measured.
    wheel->FreshProbabilityList(1);  // past the forced first prize
    double total = 0;
    for (const auto& d : reward->viewDatas) total += d->probability;
    std::vector<int> hits(reward->viewDatas.size(), 0);
    // With 100000 draws the standard error of a share is at most about 0.0016, so the tolerance of
    // 0.01 leaves more than six times that.
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const int slot = wheel->GetRandomActionListIndex();
        ASSERT_GE(slot, 0);
        ++hits[static_cast<size_t>(slot)];
    }
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i] / static_cast<double>(kDraws), reward->viewDatas[i]->probability / total, 0.01) << i;

    // With no prize won yet the first spin is forced onto the 500 cash slot, whatever the draw.
    wheel->FreshProbabilityList(0);
    // Repeated because a single draw could hit the slot by its weight alone; 200 in a row can't
    // reasonably do so without the forced row.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(wheel->GetRandomActionListIndex(), kCash500);
}

TEST_F(LotteryTest, TheWheelTurnsInTwoSecondsOfGameTimeAndThePrizeFollowsOneSecondLater) {
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    std::vector<LotteryBaseElement*> rewarded;
    int knots = 0;
    // The listeners write to locals of this test by reference. They stay registered over all the
    // cases, which is why each case clears the list and the counter first.
    wheel->callbackEvents.rewardItemEvent.AddListener([&](LotteryBaseElement* e) { rewarded.push_back(e); });
    wheel->callbackEvents.knotItemEvent.AddListener([&](LotteryBaseElement*) { ++knots; });
    // The end angle is the offset plus 30 degrees per slot, brought below 360: offset 15 and slot
    // 2 give 15 + 60 = 75. The last case ends on 0, where a value just under 360 would also be
    // right.
    const struct {
        float offset;
        int slot;
        float endAngle;  // read back in [0, 360)
    } cases[] = {{0, 5, 150}, {0, 11, 330}, {15, 2, 75}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        rewarded.clear();
        knots = 0;
        wheel->selectorRotationOffset = c.offset;
        // Two whole laps, 720 degrees, come on top of the slot's own angle. For offset 15 and slot
        // 2 the target is 795, which reads back as 75.
        EXPECT_EQ(wheel->TargetAngle(c.slot), c.offset + 30.0f * c.slot + 720.0f);
        wheel->StartAction(c.slot);
        EXPECT_TRUE(wheel->inAction());
        // Game time stands still at scale 0: so does the wheel.
        engine::Time::timeScale = 0;
        // Half a second of frames runs with the scale at 0. If the wheel used real time, it would
        // have moved here and would also stop too early below.
        const float before = wheel->rotationRoot->localEulerAngles().z;
        world.RunFor(0.5);
        EXPECT_EQ(wheel->rotationRoot->localEulerAngles().z, before);
        engine::Time::timeScale = 1;
        // The times close in on both events from each side: still turning at 1.9 seconds, stopped
        // at 2.05, no prize at 2.95 and the prize at 3.1. The frozen half second is not counted.
        world.RunFor(1.9);
        EXPECT_TRUE(wheel->inAction());
        world.RunFor(0.15);
        EXPECT_FALSE(wheel->inAction());
        EXPECT_LT(AngleGap(wheel->rotationRoot->localEulerAngles().z, c.endAngle), 0.01f);
        // The pointer works out its slot from the angle and the offset, so it must agree with the
        // requested slot even when the offset moves the end angle.
        EXPECT_EQ(wheel->GetCurrentPointElementIndex(), c.slot);
        EXPECT_GT(knots, 12) << "more than a lap of slots passed the pointer";
        world.RunFor(0.9);
        EXPECT_TRUE(rewarded.empty());
        world.RunFor(0.15);
        ASSERT_EQ(rewarded.size(), 1u);
        EXPECT_EQ(rewarded[0], wheel->items[static_cast<size_t>(c.slot)].Get());
        world.RunFor(8);  // the prize's tip closes
    }
    // A second request while the wheel turns is refused and leaves the target alone.
    rewarded.clear();
    wheel->StartAction(4);
    // The log is cleared after the first request, so the busy message found below can only come
    // from the second one.
    world.log().Clear();
    wheel->StartAction(9);
    EXPECT_TRUE(world.log().Contains(LotteryBaseControl::kBusyError));
    EXPECT_EQ(wheel->targetElementIndex, 4);
    world.RunFor(3.2);
    EXPECT_EQ(rewarded.size(), 1u);
}

TEST_F(LotteryTest, EachKindOfPrizeGrantsWhatItShows) {
    // One kind of prize per entry. check runs after the prize has been granted, and tip says
    // whether the prize tip must then be on top; the two slots without a tip have a dialog of
    // their own.
    struct Case {
        const char* what;
        int slot;
        std::function<void(LotteryTest&)> check;
        bool tip;
    };
    const Case cases[] = {
        {"cash pays when its tip closes", kCash100,
         [](LotteryTest& t) {
             // A fresh game starts with 1000. Cash waits for its tip, so the amount is the same
             // right after the prize and rises by 100 once the tip has closed by itself.
             EXPECT_EQ(Money(), 1000) << "nothing before the tip closes";
             t.world.RunFor(7);
             EXPECT_EQ(Money(), 1100);
         },
         true},
        {"a vehicle is unlocked and taken out of stock", kCar2,
         [](LotteryTest&) {
             EXPECT_TRUE(GameDataExtensions::TryGetCustom<CarRecord>("car2")->isunlock.Get());
             EXPECT_EQ(Stock("unlock_car2"), 0);
         },
         true},
        {"a paint is unlocked", kPaint,
         [](LotteryTest&) { EXPECT_TRUE(GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_yellow")->isunlock.Get()); },
         true},
        {"wheels are unlocked", kWheels,
         [](LotteryTest&) { EXPECT_TRUE(GameDataExtensions::TryGetCustom<ItemRecord>("car1_wheel_sport")->isunlock.Get()); },
         true},
        {"the ads go for good and the slot cannot be won again", kRemoveAd,
         [](LotteryTest& t) {
             SDKManager* sdk = SDKManager::Instance();
             EXPECT_FALSE(sdk->isInterstitialOpen);
             EXPECT_FALSE(sdk->isBannerOpen);
             // The fallback is 1, so a 0 can only be a stored value: the banner stays off in the
             // next session too.
             EXPECT_EQ(engine::Prefs::GetInt(SDKManager::kBannerOpenKey, 1), 0);
             EXPECT_EQ(Stock("removead"), 0);
             // The grant empties the stock and the wheel follows in the same panel, with weight 0,
             // so the next spin can't land on the ads again.
             LotteryWheelControl* wheel = t.Wheel(t.panel->GetComponent<LotteryReward>());
             EXPECT_FALSE(wheel->items[kRemoveAd]->isAvailable);
             EXPECT_EQ(wheel->actionRateList[kRemoveAd].z, 0.0f);
         },
         true},
        {"nothing won: the no-luck dialog, no tip", kEmpty,
         [](LotteryTest& t) { EXPECT_TRUE(t.Shown("Card/NoLuckDialog")); },
         false},
        {"an extra spin: its dialog, and its claim spins again", kChance,
         [](LotteryTest& t) {
             EXPECT_TRUE(t.Shown("Card/ExtraSpinDialog"));
             EXPECT_FALSE(t.Shown("Card/Side/AdSpin")) << "neither button is touched";
             EXPECT_FALSE(t.Shown("Card/Side/FreeSpin")) << "the free spin is gone";
             LotteryWheelControl* wheel = t.Wheel(t.panel->GetComponent<LotteryReward>());
             // The claim is called directly on the dialog. The callback it was shown with starts
             // the next spin, so the wheel turns at once and the dialog closes.
             t.Part("Card/ExtraSpinDialog")->GetComponent<LotteryItemClaimDialog>()->OnClaim();
             EXPECT_TRUE(wheel->inAction());
             EXPECT_FALSE(t.Shown("Card/ExtraSpinDialog"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an untouched game, as a grant changes money, stock and the prize count,
        // and the count decides about the forced row.
        Fresh();
        LotteryReward* reward = OpenWheel();
        ASSERT_NE(reward, nullptr);
        EXPECT_FALSE(Shown("Card/NoLuckDialog"));
        // Read before the spin: a grant can empty the item's stock, and a refresh then puts the
        // replacement in the slot, so the text read afterwards could belong to another item.
        const std::string shown = reward->viewDatas[static_cast<size_t>(c.slot)]->unLockItem->info.Get();
        reward->StartAction(c.slot);
        // Two seconds of turning and one of delay, with a small margin for the frame steps.
        world.RunFor(3.1);
        // Every result counts as a prize got, the empty slot and the extra spin included. The free
        // spin is used up as well, although this spin was not started from its button.
        EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 1);
        EXPECT_TRUE(DailyLotteryReward::HasGetFirstFreeSpin());
        EXPECT_EQ(Tip() != nullptr, c.tip);
        if (c.tip) {
            ASSERT_NE(Tip(), nullptr);
            EXPECT_EQ(Tip()->infoText->text(), shown);
        }
        // The extra spin is left out because its dialog stands in place of the buttons until it is
        // claimed; its own check looks at them.
        if (c.slot != kChance) {
            EXPECT_FALSE(Shown("Card/Side/FreeSpin"));
            EXPECT_TRUE(Shown("Card/Side/AdSpin")) << "the video spin shows after the prize";
        }
        c.check(*this);
    }
}

TEST_F(LotteryTest, CashIsTheLeadingWholeNumberOfItsTextElseItsPrice) {
    // The record is changed in place, and CashOf reads it anew for each case. Its price is 300,
    // the value expected whenever the text gives no usable number.
    auto pack = GameDataExtensions::TryGetCustom<UnLockItemRecord>("cash_300");
    const struct {
        const char* info;
        // Leading spaces are skipped and text after the digits is ignored. 99999999999 doesn't fit
        // in an int, so it counts as no number and the price is used instead of a cut-off value.
        int cash;
    } cases[] = {{"500", 500}, {" 750 coins", 750}, {"coins", 300}, {"", 300}, {"99999999999", 300}};
    for (const auto& c : cases) {
        pack->info = std::string(c.info);
        EXPECT_EQ(LotteryReward::CashOf(*pack), c.cash) << c.info;
    }
}

TEST_F(LotteryTest, TheFreeSpinIsOneSpinAndThenTheVideoSpinTakesOver) {
    // The loads of the rewarded video are scripted to succeed before the dialog opens, so the
    // later wait for a ready video has something to wait for.
    platform::ads::AdSdk::Instance().ScriptFills(platform::ads::AdKind::Rewarded, {true, true});
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    auto* daily = panel->GetComponent<DailyLotteryReward>();
    engine::ui::Button* free = Part("Card/Side/FreeSpin")->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(Shown("Card/Side/FreeSpin"));
    free->Press();
    EXPECT_TRUE(wheel->inAction());
    EXPECT_FALSE(Shown("Card/Side/FreeSpin")) << "hidden while the wheel turns";
    EXPECT_FALSE(Shown("Card/Side/AdSpin"));
    // 2.2 seconds lies between the end of the turn and the prize at 3. The wheel is idle there, so
    // inAction() alone would let a second free spin through.
    world.RunFor(2.2);  // the turn is over, the prize is still to come
    ASSERT_FALSE(wheel->inAction());
    world.log().Clear();
    // The handler is called directly because the button is hidden; it has to refuse by itself,
    // here and again after the prize.
    daily->DailyNormalSpinButtonClick();
    EXPECT_FALSE(wheel->inAction()) << "no second free spin in the prize's delay";
    world.RunFor(1);
    EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 1);
    EXPECT_TRUE(DailyLotteryReward::HasGetFirstFreeSpin());
    // The day of the year is stored with the used spin; the fallback of -1 is no day, so a missing
    // entry can't match.
    EXPECT_EQ(engine::Prefs::GetInt("UsedNormalSpin_Day", -1), engine::Clock::Now().dayOfYear);
    world.RunFor(7);
    // The free spin is an ordinary draw with no slot given. It must pay 500 on top of the first
    // 1000, since the row forced at zero prizes won decides it.
    EXPECT_EQ(Money(), 1500) << "the first prize is the 500 cash";
    EXPECT_FALSE(Shown("Card/Side/FreeSpin"));
    daily->DailyNormalSpinButtonClick();
    EXPECT_FALSE(wheel->inAction()) << "the free spin is gone for good";

    // The video spin: watched to the end, one spin.
    ASSERT_TRUE(Shown("Card/Side/AdSpin"));
    // A ready video is not enough: the dialog looks for it in its own frames, so two more run
    // before the watch button is expected.
    ASSERT_TRUE(world.RunUntil([] { return SDKManager::Instance()->IsRewardAdReady(); }, 5));
    world.Steps(2);
    ASSERT_TRUE(Shown("Card/Side/AdSpin/Watch"));
    Part("Card/Side/AdSpin/Watch")->GetComponent<engine::ui::Button>()->Press();
    // The press only starts the video, and the spin begins once it has been watched. The test
    // therefore waits for the wheel itself, for up to five seconds.
    ASSERT_TRUE(world.RunUntil([&] { return wheel->inAction(); }, 5));
    world.RunFor(3.2);
    EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 2);

    // A panel opened later (a new scene) shows no free spin.
    world.RunFor(8);
    // Unlike Fresh(), this keeps the store and the game's records and renews only the panel and
    // the manager. What the new dialog shows can thus only come from the saved state.
    engine::Destroy(panel);
    panel = nullptr;
    engine::Destroy(manager->gameObject());
    world.Step();
    manager = GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    OpenWheel();
    EXPECT_FALSE(Shown("Card/Side/FreeSpin"));
    EXPECT_TRUE(Shown("Card/Side/AdSpin"));
}

TEST_F(LotteryTest, APrizeIsNeverLostNorPaidTwice) {
    // The times pick the stage at which the spin is cut off: 1.0 in the turn, 2.5 in the delay
    // before the prize and 4.0 with the cash tip open. The prize is always the forced 500 cash, so
    // each case expects the same money.
    const struct {
        const char* what;
        double after;  // seconds into the spin
        std::function<void(LotteryTest&)> end;
    } cases[] = {
        {"quit while the wheel turns", 1.0, [](LotteryTest& t) { t.world.engine().SendApplicationQuit(); }},
        {"quit in the prize's delay", 2.5, [](LotteryTest& t) { t.world.engine().SendApplicationQuit(); }},
        {"quit with the cash tip open", 4.0, [](LotteryTest& t) { t.world.engine().SendApplicationQuit(); }},
        {"the panel goes while the wheel turns", 1.0, [](LotteryTest& t) {
             engine::Destroy(t.panel);
             t.panel = nullptr;
             // The money is checked right after this case, so the panel's removal must have paid
             // the prize by the end of this one frame.
             t.world.Step();
         }},
        {"the application pauses while the wheel turns", 1.0,
         [](LotteryTest& t) { t.world.engine().SendApplicationPause(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        OpenWheel();
        Part("Card/Side/FreeSpin")->GetComponent<engine::ui::Button>()->Press();
        world.RunFor(c.after);
        c.end(*this);
        // Checked without running any more time. After a real quit no further frame would come, so
        // the payment has to happen inside the event itself.
        EXPECT_EQ(Money(), 1500) << "the 500 cash is paid at once";
        EXPECT_TRUE(DailyLotteryReward::HasGetFirstFreeSpin());
        EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 1);
        // Ten seconds are enough for the turn, the delay and the tip to run their course, so a
        // payment still waiting in one of them would show up as a second 500. After a pause the
        // wheel can go on turning.
        world.RunFor(10);
        EXPECT_EQ(Money(), 1500) << "and only once";
        EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 1);
    }
}

// Here the dialog is closed but not destroyed. It is hidden, so the turn and the prize's delay
// must not depend on the panel being shown; 13 seconds in all cover both and the tip.
TEST_F(LotteryTest, ClosingTheDialogWhileTheWheelTurnsStillPaysThePrize) {
    OpenWheel();
    Part("Card/Side/FreeSpin")->GetComponent<engine::ui::Button>()->Press();
    world.RunFor(1.0);
    panel->GetComponent<Varnel::Widget::Widget>()->Close();
    world.RunFor(12);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(DailyLotteryReward::HasGotRewardIndex(), 1);
    EXPECT_EQ(Money(), 1500);
}

TEST_F(LotteryTest, DeveloperButtonsSpinToTheirSlotAndTheNoVideoTipExplains) {
    LotteryReward* reward = OpenWheel();
    GameObject* buttons = GameObject::CreateWithTransform<engine::ui::RectTransform>("TestButtons", panel->transform());
    // Two more buttons than slots, so that the last one shows how a number past the end is
    // handled.
    for (int i = 0; i < 14; ++i) {
        GameObject* b = GameObject::CreateWithTransform<engine::ui::RectTransform>("B", buttons->transform());
        b->AddComponent<engine::ui::Button>();
        GameObject::Create("Label", b->transform())->AddComponent<engine::ui::Text>();
    }
    // The parent must be set first: GetTestButtons collects the buttons below it and labels them
    // by index, and AddTestButtonEvnet then connects the ones collected.
    reward->testButtonParent = buttons->transform();
    reward->GetTestButtons();
    reward->AddTestButtonEvnet();
    ASSERT_EQ(reward->testButtons.size(), 14u);
    EXPECT_EQ(reward->testButtons[13]->gameObject()->GetComponentInChildren<engine::ui::Text>()->text(), "13");
    // The index wraps round the number of slots: 13 mod 12 = 1. The target is known as soon as the
    // button is pressed, before the wheel has turned.
    reward->testButtons[13]->Press();  // 13 of 12 slots: slot 1
    EXPECT_EQ(Wheel(reward)->targetElementIndex, 1);
    world.RunFor(3.2);

    reward->OnNoAd();
    ASSERT_NE(InfoWindowsCtrl::sington.Get(), nullptr);
    EXPECT_EQ(InfoWindowsCtrl::sington->info->text(), "No Ad Available \n PLEASE CHECK YOUR INTERNET CONNECTION.");
    InfoWindowsCtrl::ClearInfo();
}

TEST_F(LotteryTest, WhenNoSlotHasAWeightAnUnavailableLastSlotPaysNothing) {
    LotteryReward* reward = OpenWheel();
    LotteryWheelControl* wheel = Wheel(reward);
    // The records are shared with the wheel, so this takes the weight from all of its slots.
    // SetDatas afterwards makes the wheel build its rows again from the changed values.
    for (auto& d : reward->viewDatas) d->probability = 0;
    // The car alone would be replaced by the 1000 cash. Only with both out of stock does the last
    // slot stay unavailable.
    GameDataExtensions::TryGetCustom<UnLockItemRecord>("unlock_car2")->goodCount = 0;
    GameDataExtensions::TryGetCustom<UnLockItemRecord>("cash_1000")->goodCount = 0;  // its replacement too
    wheel->SetDatas(reward->viewDatas);
    ASSERT_FALSE(wheel->items.back()->isAvailable);
    reward->StartAction();
    // The draw finds no row and leaves -1 as the target. The wheel still needs a place to stop and
    // takes its last slot, but the prize is checked for availability again before it is granted.
    EXPECT_EQ(wheel->targetElementIndex, -1);
    world.RunFor(3.2);
    EXPECT_EQ(wheel->GetCurrentPointElementIndex(), 11) << "the wheel stops on the last slot";
    EXPECT_TRUE(Shown("Card/NoLuckDialog")) << "granted as nothing won";
    EXPECT_FALSE(GameDataExtensions::TryGetCustom<CarRecord>("car2")->isunlock.Get());
    EXPECT_EQ(Tip(), nullptr);
}

// ------------------------------------------------------------------ the reel and the frame, on hand-made slots

class LotteryMovementTest : public ::testing::Test {
protected:
    LotteryMovementTest() {
        testsupport::StartFreshGameWithRewardedVideo();
        root = GameObject::Create("Lottery");
    }
    ~LotteryMovementTest() override {
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        engine::Prefs::OpenInMemory();
    }
    // Builds the smallest slot a control can copy: an element with a background image and a sprite
    // for the chosen look. The sprite is a new object each time, so a test can recognise it by its
    // pointer.
    template <class Element>
    Element* MakeTemplate(engine::Transform* parent) {
        GameObject* t = GameObject::Create("Slot", parent);
        auto* e = t->AddComponent<Element>();
        GameObject* bg = GameObject::Create("Bg", t->transform());
        e->itemBg = bg->AddComponent<engine::ui::Image>();
        e->choosedSprite = std::make_shared<engine::ui::Sprite>();
        return e;
    }
    static LotteryViewData::List Records(int n) {
        LotteryViewData::List list;
        for (int i = 0; i < n; ++i) {
            auto d = Record("slot" + std::to_string(i), 1);
            d->unLockItem = GameDataExtensions::TryGetCustom<UnLockItemRecord>("cash_100");
            list.push_back(d);
        }
        return list;
    }
    engine::testing::World world;
    GameObject* root = nullptr;
};

TEST_F(LotteryMovementTest, TheReelRunsTwoLapsAndStopsWithTheDrawnSlotAtThePointer) {
    auto* reel = root->AddComponent<LotteryAxisMoveControl>();
    GameObject* strip = GameObject::Create("Strip", root->transform());
    // The strip is both the part that moves and the parent of the slots, so moving it carries
    // every slot along. The template stays outside it and is not taken for a slot.
    reel->axisMoveRoot = strip->transform();
    reel->itemsParent = strip->transform();
    reel->centerPivot = GameObject::Create("Pointer", root->transform())->transform();
    reel->minLimit = GameObject::Create("Min", root->transform())->transform();
    reel->maxLimit = GameObject::Create("Max", root->transform())->transform();
    reel->itemTemplate = MakeTemplate<LotteryAxisMoveElement>(root->transform());
    world.Step();  // Start: the measuring pivot
    ASSERT_NE(reel->tempPivot.Get(), nullptr);
    EXPECT_EQ(reel->tempPivot->gameObject()->name(), "LotteryAxisMoveControl_TempPivot");
    reel->SetDatas(Records(12));
    // The limits were created at the origin; SetDatas places them around the pointer. A slot that
    // leaves this window is moved by one strip, 12 slots of 200 = 2400.
    EXPECT_EQ(reel->minLimit->localPosition().x, -1000.0f);
    EXPECT_EQ(reel->maxLimit->localPosition().x, 1000.0f);
    EXPECT_EQ(reel->GetCurrentPointElementIndex(), 0);

    std::vector<LotteryBaseElement*> rewarded;
    reel->callbackEvents.rewardItemEvent.AddListener([&](LotteryBaseElement* e) { rewarded.push_back(e); });
    reel->StartAction(3);
    world.RunFor(1.0);
    for (auto& item : reel->items) {  // mid-spin every slot stays within one strip of the window
        EXPECT_GE(item->transform()->position().x, -1000.0f - 2400.0f);
        EXPECT_LE(item->transform()->position().x, 1000.0f + 2400.0f);
    }
    world.RunFor(1.1);
    EXPECT_FALSE(reel->inAction());
    // Two laps and three slots to the left: 2 x 2400 + 3 x 200 = 5400.
    EXPECT_NEAR(strip->transform()->localPosition().x, -5400.0f, 0.01f);
    EXPECT_EQ(reel->GetCurrentPointElementIndex(), 3);
    // Slot 3 began at 600 on the strip. Two shifts of 2400 bring it to 5400, which cancels the
    // strip's -5400 and leaves it at the pointer; without the shifts it would be far off to the
    // left.
    EXPECT_NEAR(reel->items[3]->transform()->position().x, 0.0f, 0.01f);
    world.RunFor(1.1);
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0], reel->items[3].Get());

    // A slot pushed past the left end comes back at the right end one strip further on.
    strip->transform()->SetLocalPosition({0, 0, 0});
    reel->ApplyLayout();
    reel->items[0]->transform()->SetLocalPosition({-1500, 0, 0});
    reel->ClampItemPositions();
    EXPECT_NEAR(reel->items[0]->transform()->localPosition().x, -1500.0f + 2400.0f, 0.01f);
}

TEST_F(LotteryMovementTest, TheFrameStepsSlotBySlotSkippingUnavailableOnesAndStopsOnTheDrawnSlot) {
    // Both directions start on slot 6 and leave out slot 4, which can't be won. Clockwise that is
    // 11 places with one skipped, so 10 visits; the other way it is 21 places with slot 4 passed
    // three times, so 18.
    const struct {
        bool clockwise;
        int target;
        std::vector<int> visited;
    } cases[] = {
        {true, 1, {7, 0, 1, 2, 3, 5, 6, 7, 0, 1}},
        {false, 1, {5, 3, 2, 1, 0, 7, 6, 5, 3, 2, 1, 0, 7, 6, 5, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockwise ? "clockwise" : "counter-clockwise");
        GameObject* go = GameObject::Create("Frame", root->transform());
        auto* frame = go->AddComponent<LotteryFrameMoveControl>();
        frame->clockwise = c.clockwise;
        GameObject* places = GameObject::Create("Places", go->transform());
        // The angle step is an eighth of a circle. Sine for x and cosine for y put place 0 at the
        // top and let the numbers rise clockwise, which gives the clockwise flag its meaning here.
        for (int i = 0; i < 8; ++i)  // a ring of eight places
            GameObject::Create("P" + std::to_string(i), places->transform())
                ->transform()
                ->SetLocalPosition({100 * std::sin(i * 0.785398f), 100 * std::cos(i * 0.785398f), 0});
        frame->itemPositionParents = {places->transform()};
        // The places are read before the first Step, which hides their parent; the slots later
        // take over these positions.
        frame->GetItemPositions();
        frame->itemsParent = go->transform();
        frame->itemTemplate = MakeTemplate<LotteryFrameMoveElement>(root->transform());
        GameObject* highlight = GameObject::Create("Highlight", go->transform());
        frame->frameCanvasGroup = highlight->AddComponent<engine::ui::CanvasGroup>();
        world.Step();
        EXPECT_FALSE(places->activeSelf());
        EXPECT_EQ(frame->frameCanvasGroup->alpha, 0.0f);
        auto records = Records(8);
        // Slot 4 gets the ads item with its stock emptied. This has to come before SetDatas, which
        // decides whether each slot is available.
        records[4]->unLockItem = GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead");
        GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead")->goodCount = 0;
        frame->SetDatas(records);
        EXPECT_FALSE(frame->items[4]->isAvailable);
        EXPECT_EQ(frame->ClampElementIndex(-1), 7);
        // The frame starts from the slot its highlight lies on. Placed on slot 6, the first visit
        // is 7 clockwise and 5 the other way.
        highlight->transform()->SetPosition(frame->items[6]->transform()->position());

        std::vector<LotteryBaseElement*> rewarded;
        frame->callbackEvents.rewardItemEvent.AddListener([&](LotteryBaseElement* e) { rewarded.push_back(e); });
        frame->StartAction(c.target);
        // Two laps of eight beyond the drawn slot, in the direction of travel: 1 + 16 = 17 or 1 -
        // 16 = -15. Values outside 0 to 7 are wrapped to a slot on the way.
        EXPECT_EQ(frame->targetValue, c.clockwise ? 17 : -15);
        // The number of steps differs between the directions, so the test waits for the prize, up
        // to 30 seconds, instead of running a fixed time.
        ASSERT_TRUE(world.RunUntil([&] { return !rewarded.empty(); }, 30));
        EXPECT_EQ(frame->visited(), c.visited);
        EXPECT_EQ(rewarded[0], frame->items[static_cast<size_t>(c.target)].Get());
        EXPECT_EQ(frame->frameCanvasGroup->alpha, 0.0f);
        // The drawn slot keeps its chosen look after the highlight has faded out. The copies share
        // the template's sprite, so comparing pointers is enough.
        EXPECT_EQ(frame->items[static_cast<size_t>(c.target)]->itemBg->sprite, frame->items[1]->choosedSprite);
        engine::Destroy(go);
        // The item's record is shared by the whole game data, so its stock is put back, and the
        // frame is destroyed before the next direction builds its own.
        GameDataExtensions::TryGetCustom<UnLockItemRecord>("removead")->goodCount = 1;
        world.Step();
    }
}

// ---------------------------------------------------------------------- the claim dialog and the bulb ring

TEST(LotteryLightsTest, BulbPatterns) {
    engine::testing::World world;
    GameObject* ring = GameObject::Create("Ring");
    auto* control = ring->AddComponent<FlashLightControl>();
    // The ring is its own parent for the bulbs; GetItems then collects them in child order, so an
    // index in lightItems is the number in the bulb's name.
    control->lightsParent = ring->transform();
    for (int i = 0; i < 10; ++i) {
        GameObject* bulb = GameObject::Create("Bulb" + std::to_string(i), ring->transform());
        auto* light = bulb->AddComponent<FlashLight>();
        light->onStateFlags = {GameObject::Create("On", bulb->transform())};
        light->offStateFlags = {GameObject::Create("Off", bulb->transform())};
    }
    control->GetItems();
    ASSERT_EQ(control->lightItems.size(), 10u);
    world.Step();  // Start: the first step
    // Lists the lit bulbs by index and checks on the way that each bulb shows exactly one of its
    // two looks, never both or none.
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 10; ++i) {
            FlashLight* b = control->lightItems[static_cast<size_t>(i)].Get();
            EXPECT_EQ(b->onStateFlags[0]->activeSelf(), !b->offStateFlags[0]->activeSelf());
            if (b->onStateFlags[0]->activeSelf()) on.push_back(i);
        }
        return on;
    };
    // The running lamp lights count bulbs from index on, round the end: 3 from 8 are 8, 9 and 0.
    // The count is held between 1 and one less than the ring, so 0 lights one bulb and 20 lights
    // nine. Normal lights the bulbs that are odd or even like the index.
    const struct {
        FlashLightControl::LightState state;
        int count, index;
        std::vector<int> on;
    } cases[] = {
        {FlashLightControl::LightState::RuningHorseLamp, 3, 8, {0, 8, 9}},
        {FlashLightControl::LightState::RuningHorseLamp, 0, 2, {2}},
        {FlashLightControl::LightState::RuningHorseLamp, 20, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {FlashLightControl::LightState::Normal, 0, 3, {1, 3, 5, 7, 9}},
        {FlashLightControl::LightState::Normal, 0, 4, {0, 2, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        control->lightState = c.state;
        control->horseLampCount = c.count;
        control->nowIndex = c.index;
        // Shows the state as it is set, without stepping on. ChangeState would do more, so it is
        // not used for these fixed indices.
        control->FreshState();
        EXPECT_EQ(lit(), c.on) << static_cast<int>(c.state) << " " << c.count << " " << c.index;
    }
    // Random: each bulb on with even odds, repeatable from a seed.
    control->lightState = FlashLightControl::LightState::Random;
    engine::Random::Seed(3);
    // 200 rounds of 10 bulbs give 2000 samples. The standard error is about 0.011, so 0.05 is wide
    // enough for fair odds and still rejects a clear bias.
    int on = 0;
    for (int i = 0; i < 200; ++i) {
        control->FreshState();
        on += static_cast<int>(lit().size());
    }
    EXPECT_NEAR(on / 2000.0, 0.5, 0.05);
    engine::Random::Seed(3);
    control->FreshState();
    const auto first = lit();
    engine::Random::Seed(3);
    control->FreshState();
    EXPECT_EQ(lit(), first);

    // A step every stateInterval of real time, also while the game is paused.
    control->lightState = FlashLightControl::LightState::Normal;
    control->stateInterval = 2;
    // Restarts the timer with the new interval; otherwise the rest of the old one would decide
    // when the next step comes. The index is read only after this call, so a step made by it does
    // no harm.
    control->ChangeState();
    const int index = control->nowIndex;
    engine::Time::timeScale = 0;
    world.RunFor(1.9);
    EXPECT_EQ(control->nowIndex, index);
    // 2.1 seconds in all, just past one interval, so exactly one step is expected. The index wraps
    // from 9 to 0.
    world.RunFor(0.2);
    EXPECT_EQ(control->nowIndex, (index + 1) % 10);
    engine::Time::timeScale = 1;

    // No bulbs: the steps only restart the timer.
    control->lightItems.clear();
    // Any index would do. It must stay as it is, because with no bulbs there is no ring size to
    // wrap it by, while the timer still gets its full 2 seconds.
    control->nowIndex = 4;
    control->ChangeState();
    EXPECT_EQ(control->nowIndex, 4);
    EXPECT_EQ(control->stateTimeLeft, 2.0f);
}

TEST(LotteryLightsTest, ClaimDialogShowsTheItemAndCallsBackOnceOnClaim) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("Claim");
    auto* dialog = go->AddComponent<LotteryItemClaimDialog>();
    dialog->infoText = GameObject::Create("Info", go->transform())->AddComponent<engine::ui::Text>();
    auto* icon = GameObject::Create("Icon", go->transform())->AddComponent<engine::ui::Image>();
    dialog->icons = {icon};
    dialog->setNativeSize = false;
    // Three counters for three kinds of call: the two events keep their listeners, while the
    // callback given to ShowClaimDialog belongs to that one showing.
    int shown = 0, claimed = 0, called = 0;
    dialog->showClaimAdditionAction.AddListener([&] { ++shown; });
    dialog->onClaimAdditionAction.AddListener([&] { ++claimed; });
    world.Step();
    EXPECT_FALSE(go->activeSelf()) << "hidden once set up";

    auto sprite = std::make_shared<engine::ui::Sprite>();
    LotteryItemClaimDialog::ShowClaimDialog(dialog, sprite, "A new car!", [&] { ++called; });
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(dialog->infoText->text(), "A new car!");
    EXPECT_EQ(icon->sprite, sprite);
    EXPECT_EQ(shown, 1);
    // A frame runs after the dialog is shown, since hiding it belongs to its first set-up only and
    // must not happen again when it becomes active.
    world.Step();
    EXPECT_TRUE(go->activeSelf()) << "its own start does not hide a shown dialog";
    dialog->OnClaim();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(called, 1);
    // A second claim still raises the event, so claimed rises to 2, but the callback was dropped
    // when it was used. A reward tied to it can't be given twice by a double press.
    dialog->OnClaim();  // no callback stored any more
    EXPECT_EQ(claimed, 2);
    EXPECT_EQ(called, 1);

    int direct = 0;
    // A missing dialog must not swallow what was to follow the claim, so a caller can pass null
    // and still have its callback run once.
    LotteryItemClaimDialog::ShowClaimDialog(nullptr, nullptr, "x", [&] { ++direct; });
    EXPECT_EQ(direct, 1) << "without a dialog the callback runs at once";
}

}  // namespace
