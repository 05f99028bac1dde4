// Promotion records in the key-value store: the install flag, the three click lists, reading once per run,
// damaged texts and a restart over the same store file.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "engine/testing/world.h"
#include "promotion/promot_player_prefs.h"

using namespace Quillet;

namespace {

// Fills just the id, name and url, which these tests expect to find again in the stored records;
// the other fields keep their defaults.
PromotResponseGameInfo Game(std::string id, std::string name, std::string url) {
    PromotResponseGameInfo g;
    g.game_id = std::move(id);
    g.name = std::move(name);
    g.url = std::move(url);
    return g;
}

TEST(PromotPlayerPrefsTest, InstallFlagTexts) {
    engine::testing::World world;
    // With nothing stored the flag reads false. The overload without an argument reads, the one
    // with a bool writes.
    EXPECT_FALSE(PromotPlayerPrefs::hasSendInstalledEvent());
    PromotPlayerPrefs::hasSendInstalledEvent(true);
    EXPECT_EQ(engine::Prefs::GetString("Quillet.HasSendInstallEvent"), "True");
    EXPECT_TRUE(PromotPlayerPrefs::hasSendInstalledEvent());
    struct Case { const char* stored; bool expected; };
    // Reading ignores case and surrounding spaces, so " TRUE " counts as true. Other texts,
    // including "1" and "yes", read as false rather than falling back to a default.
    for (const Case& c : {Case{"true", true}, Case{" TRUE ", true}, Case{"False", false}, Case{"1", false},
                          Case{"yes", false}}) {
        engine::Prefs::SetString("Quillet.HasSendInstallEvent", c.stored);
        EXPECT_EQ(PromotPlayerPrefs::hasSendInstalledEvent(), c.expected) << c.stored;
    }
    // The second argument is what an absent key gives; here it is true, so the result can't be
    // confused with the false of an unreadable text.
    EXPECT_TRUE(PromotPlayerPrefs::GetBool("Quillet.Absent", true));
}

// An install click and a first click for the same game go to separate lists, each with its own key
// in the store and its own look-up.
TEST(PromotPlayerPrefsTest, RecordsByKindAndLookUps) {
    engine::testing::World world;
    const auto game = Game("g-201", "Truck", "https://store.test/store/apps/details?id=com.example.truck");
    PromotPlayerPrefs::AddInnerInstallOtherClickEvent(&game, "acc-77", "g-100", "");
    auto* install = PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent("g-201");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->promot_account_id, "acc-77");
    EXPECT_EQ(install->promot_game_id, "g-100");
    EXPECT_EQ(install->GetSendGameId(), "g-201");
    // Ids are compared exactly, so the same id with a capital letter is a different record.
    EXPECT_EQ(PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent("G-201"), nullptr);

    auto* first = PromotPlayerPrefs::AddInnerFirstClickEvent(&game, "acc-77", "g-100", "");
    // Add returns the record held in the list, so the flag is changed in place. Such a change
    // reaches the store through the Save call, not through the assignment.
    first->hasSendInnerFirstClick = true;
    PromotPlayerPrefs::SaveInnerFirstClickRecordData();

    // A broadcast click has no promoted game, so the game and account fields stay empty and
    // GetSendGameId falls back to the id of the game that showed the broadcast.
    auto* cast = PromotPlayerPrefs::AddBroadcastFirstClickEvent("g-100", "b1");
    EXPECT_EQ(cast->gameId, "");
    EXPECT_EQ(cast->promot_game_id, "");
    EXPECT_EQ(cast->promot_account_id, "");
    EXPECT_EQ(cast->showBroadcast_game_id, "g-100");
    EXPECT_EQ(cast->GetSendGameId(), "g-100");
    EXPECT_NE(PromotPlayerPrefs::CheckHasRecordBroadcastFirstClickEvent("b1"), nullptr);
    // The whole text is compared because field names, their order and the written defaults form
    // the stored format; a renamed field would leave lists saved by an earlier run unreadable.
    EXPECT_EQ(engine::Prefs::GetString("Quillet.BroadcastFirstClickRecordDatas"),
              R"([{"gameName":"","gameId":"","gameUrl":"","promot_account_id":"","promot_game_id":"",)"
              R"("promot_broadcast_id":"b1","showBroadcast_game_id":"g-100","hasSendInnerInstallOther":false,)"
              R"("hasSendInnerFirstClick":false}])");

    // Read once per run: a change behind the list's back is not seen until the next run.
    engine::Prefs::SetString("Quillet.InnerFirstClickRecordDatas", "[]");
    // The record is still found although the store now holds an empty list, because the list in
    // memory answers.
    EXPECT_NE(PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent("g-201"), nullptr);
    // Drops the lists in memory, which stands for a new run: the next look-up reads the store and
    // meets the "[]" written above.
    PromotPlayerPrefs::ResetForTests();
    EXPECT_EQ(PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent("g-201"), nullptr);
}

TEST(PromotPlayerPrefsTest, DamagedListReadsEmptyAndIsReplacedAtTheNextAdd) {
    engine::testing::World world;
    // This is valid JSON, but gameId is a number where a text is expected. One such field makes
    // the entire list read as empty and logs an error.
    engine::Prefs::SetString("Quillet.InnerInstallOtherRecordDatas", R"([{"gameId":5}])");
    EXPECT_TRUE(PromotPlayerPrefs::GetInnerInstallOtherRecordData().empty());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error,
                                       "Json To List<Quillet.InnerInstallOtherRecordData> Error."));
    const auto game = Game("g-9", "Nine", "u");
    PromotPlayerPrefs::AddInnerInstallOtherClickEvent(&game, "a", "p", "");
    // Forces the next read to come from the store, so the size of 1 shows that Add wrote the new
    // list over the damaged text and not merely into memory.
    PromotPlayerPrefs::ResetForTests();
    ASSERT_EQ(PromotPlayerPrefs::GetInnerInstallOtherRecordData().size(), 1u);
    EXPECT_EQ(PromotPlayerPrefs::GetInnerInstallOtherRecordData()[0].gameName, "Nine");
}

TEST(PromotPlayerPrefsTest, RecordsSurviveARestart) {
    // Declared outside the inner block so that the folder and its file outlive the first world and
    // are there for the second.
    engine::testing::TempDir dir;
    const auto file = dir.path() / "prefs.sqlite3";
    {
        engine::testing::World world;
        ASSERT_TRUE(engine::Prefs::Open(file));
        const auto game = Game("g-1", "One", "https://store.test/store/apps/details?id=com.one");
        PromotPlayerPrefs::AddInnerInstallOtherClickEvent(&game, "acc", "g-0", "");
        // Edits the record in the list by reference; the Save call that follows is what carries
        // the flag over to the next world.
        PromotPlayerPrefs::GetInnerInstallOtherRecordData()[0].hasSendInnerInstallOther = true;
        PromotPlayerPrefs::SaveInnerInstallOtheRecordData();
        PromotPlayerPrefs::hasSendInstalledEvent(true);
        // The first connection is closed before the second world opens the same file.
        engine::Prefs::Close();
    }
    engine::testing::World world;
    ASSERT_TRUE(engine::Prefs::Open(file));
    EXPECT_TRUE(PromotPlayerPrefs::hasSendInstalledEvent());
    // The look-up comes first because it is what loads the list from the reopened store.
    auto* r = PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent("g-1");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->hasSendInnerInstallOther);
    EXPECT_EQ(r->gameUrl, "https://store.test/store/apps/details?id=com.one");
    engine::Prefs::Close();
}

}  // namespace
