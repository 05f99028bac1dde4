// The data facade and its records: write-through, saved values over the data file, level keys by mode and
// city, money, linked stock and row look-ups.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/coins.h"
#include "core/game_data_extensions.h"
#include "core/lottery_record.h"
#include "core/main.h"
#include "core/scene_data_record.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "metagame/mode_info.h"

namespace {

using engine::LogLevel;
using engine::Prefs;

// The tests run on the game's own data tables, so the row keys, stocks and counts expected below
// (three cars, twelve lottery rows) have to change with the assets.
std::filesystem::path GameResources() { return std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources"; }

class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() { engine::Resources::SetRoot(GameResources()); }
    engine::testing::World world;
    std::shared_ptr<UserDataRecord> User() { return Main::Sington()->GetUserData(); }
    // Looks the row up anew on each call. Saved values are read over the file's at that moment, so
    // a test sees the stock and links stored since its last call.
    std::shared_ptr<UnLockItemRecord> Item(const std::string& key) {
        return GameDataExtensions::TryGetCustom<UnLockItemRecord>(key);
    }
};

TEST_F(GameDataTest, EarnMoneyIsStoredBeforeTheCallReturns) {
    const int before = User()->money;
    Main::EarnMoney(100, false);
    // The fallback -1 marks a key that was not written, so a match proves that the value is in the
    // store by now.
    EXPECT_EQ(Prefs::GetInt("UserData_money", -1), before + 100);
    // A fresh look-up reads the saved value over the data file's.
    EXPECT_EQ(GameDataExtensions::TryGetCustom<UserDataRecord>("UserData")->money.Get(), before + 100);
    Main::PayMoeny(150, false);
    EXPECT_EQ(Prefs::GetInt("UserData_money", -1), before - 50);
}

TEST_F(GameDataTest, SettingAFieldToItsCurrentValueWritesNothing) {
    auto user = User();
    auto car = GameDataExtensions::TryGetCustom<CarRecord>("car1");
    auto level = GameDataExtensions::TryGetCustom<LevelDataRecord>("level1");
    // Each field gets back the value just read. No key may appear, since a stored copy would from
    // then on cover the data file's value.
    user->money = user->money.Get();
    user->gameOil = user->gameOil.Get();
    user->nowScene = user->nowScene.Get();
    car->isunlock = car->isunlock.Get();
    level->nowStars = level->nowStars.Get();
    for (const char* key : {"UserData_money", "UserData_gameOil", "UserData_nowScene", "car1_isunlock",
                            "level1_nowStars"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    // The same referenced object set again writes nothing either.
    auto paint = car->nowpaint.Get();
    car->nowpaint = paint;
    EXPECT_FALSE(Prefs::HasKey("car1_nowpaint"));
}

TEST_F(GameDataTest, FieldsAreStoredInTheirEncodings) {
    auto level = GameDataExtensions::TryGetCustom<LevelDataRecord>("level2");
    level->isunlock = true;
    level->isCompleted = true;
    // Goes through true first so that false is a real change: setting a field to the value it
    // already has writes nothing, and the 0 expected below could be missing.
    level->isCompleted = false;
    auto user = User();
    user->gameOil = 42.5f;
    user->nowScene = "scene2";
    auto car = GameDataExtensions::TryGetCustom<CarRecord>("car1");
    // A reference is stored as the key of its row, not as the row's contents.
    car->nowpaint = GameDataExtensions::TryGetCustom<ItemRecord>("car1_paint_blue");
    EXPECT_EQ(Prefs::GetInt("level2_isunlock", -1), 1);
    EXPECT_EQ(Prefs::GetInt("level2_isCompleted", -1), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("UserData_gameOil", -1), 42.5f);
    EXPECT_EQ(Prefs::GetString("UserData_nowScene"), "scene2");
    EXPECT_EQ(Prefs::GetString("car1_nowpaint"), "car1_paint_blue");

    // Setting a reference to no row is refused and stores nothing.
    car->tempwheel = nullptr;
    EXPECT_FALSE(Prefs::HasKey("car1_tempwheel"));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "car1_tempwheel"));

    // The next look-up of the car resolves the saved reference.
    auto again = GameDataExtensions::TryGetCustom<CarRecord>("car1");
    EXPECT_EQ(again->nowpaint.key(), "car1_paint_blue");
    EXPECT_EQ(again->nowpaint.Get()->Key, "car1_paint_blue");
    EXPECT_EQ(again->tempwheel.key(), "car1_wheel_standard");
    EXPECT_EQ(again->paint_list.size(), 3u);
}

TEST_F(GameDataTest, LevelKeyFollowsModeAndCity) {
    struct Case {
        ModeTypes mode;
        const char* city;
        const char* key;
    };
    // In mission and truck mode the city's name goes in front of level3, except for scene1, which
    // adds nothing. Crane mode puts pipe in front and ignores the city, so both cities give
    // pipelevel3.
    const Case cases[] = {
        {ModeTypes::Mission, "scene1", "level3"},    {ModeTypes::Mission, "scene2", "scene2level3"},
        {ModeTypes::Crane, "scene1", "pipelevel3"},  {ModeTypes::Crane, "scene2", "pipelevel3"},
        {ModeTypes::Truck, "scene1", "level3"},      {ModeTypes::Truck, "scene2", "scene2level3"},
        {ModeTypes::Free, "scene1", "level3"},
    };
    for (const Case& c : cases) {
        // Mode and city live in two places, ModeInfo and the user record, and both must be set
        // before the key is asked for.
        ModeInfo::GetSington()->SetNowModeType(c.mode);
        User()->nowScene = c.city;
        EXPECT_EQ(Main::Sington()->GetLevelKey(3), c.key) << static_cast<int>(c.mode) << " " << c.city;
        EXPECT_EQ(Main::Sington()->GetNowLevelData(3)->Key, c.key);
    }
}

TEST_F(GameDataTest, NowLevelUsesThePipeLevelOutsideMissionMode) {
    auto user = User();
    // Different values, so the number returned tells which of the two fields was read.
    user->nowlevel = 4;
    user->nowPipeLevel = 2;
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Truck);
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    // In truck mode the write goes to nowPipeLevel; nowlevel keeps its 4, which the mission half
    // then reads.
    Main::Sington()->SetNowlevel(7);
    EXPECT_EQ(Prefs::GetInt("UserData_nowPipeLevel"), 7);
    EXPECT_EQ(Prefs::GetInt("UserData_nowlevel"), 4);

    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
    EXPECT_EQ(Main::Sington()->nowlevel(), 4);
    Main::Sington()->SetNowlevel(5);
    EXPECT_EQ(Prefs::GetInt("UserData_nowlevel"), 5);
}

TEST_F(GameDataTest, SellingConsumesLinkedStockOnceAndThenReportsSoldOut) {
    // Written straight to the store before the first look-up, which gives the crane row a link and
    // the truck row a stock of 2 without touching the data file.
    Prefs::SetString("mode_crane_linkedUnlock", "mode_truck");
    Prefs::SetInt("mode_truck_goodCount", 2);
    Main::SellUnlockItems(Item("mode_crane"));
    // One sale takes one piece from the item and one from the item it links to: the crane stock
    // reaches 0 and the truck's goes from 2 to 1.
    EXPECT_EQ(Item("mode_crane")->goodCount.Get(), 0);
    EXPECT_EQ(Item("mode_truck")->goodCount.Get(), 1);
    EXPECT_FALSE(Main::CheckUnlockItemsAvailable(Item("mode_crane")));

    // A refused sale does not follow the link either, so the truck stays at 1.
    Main::SellUnlockItems(Item("mode_crane"));
    EXPECT_TRUE(world.log().Contains("mode_crane --> Good have been sell out. Shouldn't be sell again"));
    EXPECT_EQ(Item("mode_crane")->goodCount.Get(), 0);
    EXPECT_EQ(Item("mode_truck")->goodCount.Get(), 1);

    // Unlimited stock stays unlimited and available.
    Main::SellUnlockItems(Item("cash_100"));
    EXPECT_EQ(Item("cash_100")->goodCount.Get(), -1);
    EXPECT_FALSE(Prefs::HasKey("cash_100_goodCount"));
    EXPECT_TRUE(Main::CheckUnlockItemsAvailable(Item("cash_100")));

    // A missing item is reported and sells nothing.
    Main::SellUnlockItems(std::shared_ptr<UnLockItemRecord>());
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "SellUnlockItems"));
}

TEST_F(GameDataTest, ALinkedChainThatLoopsBackSellsEachRowOnce) {
    Prefs::SetString("unlock_car2_linkedUnlock", "unlock_car3");
    Prefs::SetString("unlock_car3_linkedUnlock", "unlock_car2");
    Prefs::SetInt("unlock_car2_goodCount", 5);
    Prefs::SetInt("unlock_car3_goodCount", 5);
    // The walk goes from car2 to car3 and back to car2, which was already sold in this call and
    // ends it. Both stocks go from 5 to 4; without that stop each round would take one more.
    Main::SellUnlockItems(Item("unlock_car2"));
    EXPECT_EQ(Item("unlock_car2")->goodCount.Get(), 4);
    EXPECT_EQ(Item("unlock_car3")->goodCount.Get(), 4);
}

TEST_F(GameDataTest, PayingForAnItemChargesItsCoinAndSellsIt) {
    Prefs::SetInt("UserData_money", 1000);
    auto item = Item("unlock_car1_paint_blue");  // coin 200, stock 1
    EXPECT_TRUE(Main::CheckEnoughtMoney(item));
    EXPECT_FALSE(Main::CheckEnoughtMoney(1001));
    // Charges and sells in one call: 1000 less the coin price of 200 is 800, and the single piece
    // in stock goes to 0. The fallback -9 below tells a missing key from a stock of 0 or -1.
    Main::PayMoeny(item, false);
    EXPECT_EQ(Prefs::GetInt("UserData_money"), 800);
    EXPECT_EQ(Prefs::GetInt("unlock_car1_paint_blue_goodCount", -9), 0);
}

TEST_F(GameDataTest, MoneySaturatesInsteadOfWrapping) {
    // Ten below the largest int, so adding 100 would pass it by 90; the sum stops at the limit
    // instead.
    Prefs::SetInt("UserData_money", std::numeric_limits<int>::max() - 10);
    Main::EarnMoney(100, false);
    EXPECT_EQ(Prefs::GetInt("UserData_money"), std::numeric_limits<int>::max());
    // Paying a negative amount adds money, and the lowest int has no positive counterpart, so its
    // sign can't be turned within int. The result must again be the limit and not a wrapped
    // number.
    Main::PayMoeny(std::numeric_limits<int>::min(), false);
    EXPECT_EQ(Prefs::GetInt("UserData_money"), std::numeric_limits<int>::max());
    // Money may go negative when a caller pays without checking.
    User()->money = 10;
    Main::AdjustMoney(-30, false);
    EXPECT_EQ(Prefs::GetInt("UserData_money"), -20);
}

TEST_F(GameDataTest, BuySoundPlaysOnlyWhenAsked) {
    std::vector<std::string> played;
    // SoundEffectPlayer hands out the function itself by reference, and the lambda refers to the
    // local played. It is set back to nullptr before the test ends, or a later sound would write
    // to a vector that is gone.
    Main::SoundEffectPlayer() = [&](std::string_view name) { played.emplace_back(name); };
    Main::EarnMoney(5, false);
    Main::EarnMoney(5, true);
    Main::PayMoeny(5, true);
    Main::SoundEffectPlayer() = nullptr;
    EXPECT_EQ(played, (std::vector<std::string>{"Buy", "Buy"}));
}

TEST_F(GameDataTest, AMissingKeyGivesAZeroRecordAndExistKeyFalse) {
    auto level = GameDataExtensions::TryGetCustom<LevelDataRecord>("level999");
    // A key without a row still gives an object, with the key set and its fields zero, false or
    // empty, so a caller has to ask ExistKey whether the row exists.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Key, "level999");
    EXPECT_FALSE(level->isunlock.Get());
    EXPECT_EQ(level->nowStars.Get(), 0);
    EXPECT_EQ(level->g1st.Get(), 0.f);
    EXPECT_EQ(level->showName.Get(), "");
    EXPECT_EQ(level->levelRewardItems.size(), 0u);
    EXPECT_FALSE(GameDataExtensions::ExistKey("level999"));
    EXPECT_TRUE(world.log().Contains("Null Item Of Target Key:level999"));
    EXPECT_TRUE(GameDataExtensions::ExistKey("level1"));

    // Saved values still apply to a row the data file lacks.
    Prefs::SetInt("level999_nowStars", 2);
    EXPECT_EQ(GameDataExtensions::TryGetCustom<LevelDataRecord>("level999")->nowStars.Get(), 2);
}

TEST_F(GameDataTest, ElementIndexSkipsNullEntries) {
    std::vector<std::shared_ptr<LevelDataRecord>> list = {
        GameDataExtensions::TryGetCustom<LevelDataRecord>("level1"), nullptr,
        GameDataExtensions::TryGetCustom<LevelDataRecord>("level3")};
    // Nulls are logged and passed over but still count as positions, so level3 is at 2, not 1.
    EXPECT_EQ(GameDataExtensions::GetElementIndex(list, "level3"), 2);
    EXPECT_TRUE(world.log().Contains("Error : list[1] is null!"));
    EXPECT_EQ(GameDataExtensions::GetElementIndex(list, list[0]), 0);
    EXPECT_EQ(GameDataExtensions::GetElementIndex(list, "level2"), -1);

    EXPECT_EQ(GameDataExtensions::GetElementIndex(list, ""), -1);
    EXPECT_TRUE(world.log().Contains("Data Key is null"));
    // nullptr gives the compiler no list type to deduce from, hence the explicit template
    // argument.
    EXPECT_EQ(GameDataExtensions::GetElementIndex<LevelDataRecord>(nullptr, "level1"), -1);
    EXPECT_TRUE(world.log().Contains("Error data of level1 is null!"));

    EXPECT_EQ(GameDataExtensions::TryGetCustom(list, "level3"), list[2]);
    // Searching a list gives null for an unknown key, unlike the table look-up, which makes a zero
    // record.
    EXPECT_EQ(GameDataExtensions::TryGetCustom(list, "nope"), nullptr);
    EXPECT_TRUE(GameDataExtensions::IsNullOrEmpty(list[1]));
}

TEST_F(GameDataTest, TablesListInFileOrder) {
    const auto cars = Main::Sington()->GetAllCars();
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0]->Key, "car1");
    EXPECT_EQ(GameDataExtensions::GetKeysList<SceneDataRecord>(), (std::vector<std::string>{"scene1", "scene2"}));
    EXPECT_EQ(GameDataExtensions::GetDataList<LotteryRecord>().size(), 12u);
    EXPECT_EQ(Main::Sington()->GetGameDate().at("cash_100"), "UnLockItem");
    auto scene = GameDataExtensions::TryGetCustom<SceneDataRecord>("scene2");
    EXPECT_EQ(scene->unLockItem.Get()->Key, "unlock_scene2");
    EXPECT_TRUE(scene->unLockItem->HasUnlockRoute(UnlockTypeKeys::Coin));
    EXPECT_TRUE(scene->unLockItem->HasUnlockRoute(UnlockTypeKeys::WatchAd));
    EXPECT_TRUE(scene->unLockItem->IsItemType(ItemTypeKeys::Scene));
}

TEST_F(GameDataTest, GenericCodeWorksThroughFieldInterfaces) {
    auto car = GameDataExtensions::TryGetCustom<CarRecord>("car2");
    // The interface setter must reach the same store key as the field itself, though the caller
    // sees nothing of the record's type.
    IRecordPropertyIsunlock& lockable = *car;
    lockable.SetIsunlock(true);
    EXPECT_EQ(Prefs::GetInt("car2_isunlock"), 1);
    // This overload starts from the car and sells the item the car points to, so the stock that
    // drops is that of unlock_car2. get() only lends the pointer; car keeps the record alive
    // during the call.
    Main::SellUnlockItems(static_cast<const IRecordPropertyUnLockItem*>(car.get()));
    EXPECT_EQ(Prefs::GetInt("unlock_car2_goodCount", -9), 0);
}

TEST_F(GameDataTest, NextCarWrapsAround) {
    struct Case {
        const char* from;
        const char* to;
    };
    // The last car is followed by the first, and a stored key that names no car also leads to the
    // first.
    for (const Case& c : {Case{"car1", "car2"}, Case{"car3", "car1"}, Case{"nocar", "car1"}}) {
        User()->nowcar = c.from;
        Main::Sington()->TestNextCarAndReload();
        EXPECT_EQ(Prefs::GetString("UserData_nowcar"), c.to) << c.from;
    }
}

TEST_F(GameDataTest, SingtonIsOneKeptObject) {
    Main* m = Main::Sington();
    EXPECT_EQ(Main::Sington(), m);
    EXPECT_EQ(m->gameObject()->name(), "Main");
    EXPECT_TRUE(m->gameObject()->keptAcrossLoads);
}

// A stand-in UI text: anything with a "text" field.
class CoinsProbeText : public engine::Component {
    ENGINE_TYPE(CoinsProbeText)
    std::string text;
};
ENGINE_COMPONENT(CoinsProbeText, engine::Component)
void CoinsProbeText::Describe(engine::TypeBuilder<CoinsProbeText>& t) { t.Field("text", &CoinsProbeText::text); }

TEST_F(GameDataTest, CoinsShowsTheMoneyAndFollowsChanges) {
    Prefs::SetInt("UserData_money", 1234);
    auto* go = engine::GameObject::Create("Coins");
    auto* label = go->AddComponent<CoinsProbeText>();
    go->AddComponent<Coins>()->text = label;
    world.RunFor(0.1);
    EXPECT_EQ(label->text, "1234");
    Main::EarnMoney(6, false);
    // The label gets 0.6 seconds to follow. 1234 plus 6 has to be shown by then, and values on the
    // way are not checked.
    world.RunFor(0.6);
    EXPECT_EQ(label->text, "1240");
}

// A plain TEST without the fixture, whose World would live through the whole test, while a restart
// needs one World to end before the next begins. The resource root is therefore set by hand.
TEST(GameDataRestart, MoneySurvivesARestart) {
    engine::Resources::SetRoot(GameResources());
    engine::testing::TempDir dir;  // outlives the worlds of this test
    ASSERT_FALSE(dir.path().empty());
    const auto file = dir.path() / "prefs.sqlite3";
    int saved = 0;
    {
        engine::testing::World world;
        ASSERT_TRUE(Prefs::Open(file));
        Main::EarnMoney(321, false);
        saved = Main::Sington()->GetUserData()->money;
    }
    engine::testing::World world;  // a new game: new Main, new user data cache
    // With the file not yet opened the store has no money, which proves that the value found later
    // comes from the file and not from memory.
    EXPECT_EQ(Prefs::GetInt("UserData_money", -1), -1);
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Main::Sington()->GetUserData()->money.Get(), saved);
    // Keeps the test from passing on two zeros.
    EXPECT_NE(saved, 0);
}

}  // namespace
