// Rate-me continuation and usage-event names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "platform/analytics/analytics.h"
#include "services/analytics_backend.h"
#include "services/analytics_event.h"
#include "services/rateme_level_handler.h"

namespace {

// The rate-me handler and the event counters keep their state in the prefs, so each test starts on
// in-memory prefs and leaves in-memory prefs behind.
class RatemeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::OpenInMemory(); }
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    engine::testing::World world;
};

TEST_F(RatemeTest, CompleteLevelRunsItsContinuationOnce) {
    RatemeLevelHandler* h = RatemeLevelHandler::GetInstance();
    ASSERT_NE(h, nullptr);
    // Nothing in the test places the handler, so GetInstance() has to make the game object that
    // carries it.
    EXPECT_EQ(h->gameObject()->name(), "RatemeLevelHandler");
    int runs = 0;
    // Levels 1, 2, 1, 3: the third distinct level would allow the question; the continuation runs once each time.
    for (const char* id : {"1", "2", "1", "3"}) {
        // Four calls must give four runs. A continuation that ran both at once and again on
        // closing the dialog would push the count above 4, and a lost one would leave it below.
        h->CompleteLevel(id, [&] { ++runs; });
        h->OnRatemeDialogClose();  // closes the question when one was asked, else finds nothing left to run
    }
    EXPECT_EQ(runs, 4);
    // Level 1 was completed twice but is stored once: 1, 2, 1, 3 becomes "1,2,3", and the count is
    // 3.
    EXPECT_EQ(engine::Prefs::GetString(RatemeLevelHandler::nowLevelPrefsKey), "1,2,3");
    EXPECT_EQ(RatemeLevelHandler::PlayedLevelCount(), 3);
    EXPECT_TRUE(world.log().Contains(" Already have target ID : 1"));
    // The third distinct level asked the question: the rule waits for three more levels now.
    EXPECT_FALSE(h->canShowDialgoNow);
    EXPECT_EQ(engine::Prefs::GetInt(RatemeLevelHandler::nowShowRatemeCountPrefsKey), 1);
    // The list as it stood when the question was asked is kept apart, so later levels can be
    // compared with it.
    EXPECT_EQ(engine::Prefs::GetString(RatemeLevelHandler::preLevelPrefsKey), "1,2,3");
}

TEST_F(RatemeTest, QuestionRuleAndIdText) {
    RatemeLevelHandler* h = RatemeLevelHandler::GetInstance();
    // These levels are recorded without a dialog, so the permission to ask stays open instead of
    // being used up as in the test above.
    for (const char* id : {"1", "2", "3"}) h->CompleteLevelWithoutDialog(id);
    EXPECT_TRUE(h->canShowDialgoNow);
    // The stored switch beats the level rule once CheckLevelTrigger works it out again.
    engine::Prefs::SetInt("ratemeDisabled", 1);
    h->CheckLevelTrigger();
    EXPECT_FALSE(h->canShowDialgoNow);

    std::vector<std::string> ids{"x"};
    // The target list is emptied first, so "x" is gone, and an empty text gives no entries instead
    // of one empty id.
    RatemeLevelHandler::String2List(ids, "");
    EXPECT_TRUE(ids.empty());
    RatemeLevelHandler::String2List(ids, "4,5");
    EXPECT_EQ(RatemeLevelHandler::List2String(ids), "4,5");
}

class AnalyticsEventTest : public RatemeTest {
protected:
    // Events wait for the analytics wrapper; it starts in a later frame once its dependencies answer.
    void SetUp() override {
        RatemeTest::SetUp();
        AnalyticsBackend::Sington();
    }
    // Reads the file afresh on each call and so sees what was sent up to that moment. If the file
    // cannot be opened the result is an empty text.
    std::string Sent() {
        std::ifstream in(platform::analytics::Analytics::Instance().FilePath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(AnalyticsEventTest, WordsJoinAndNameRules) {
    // A space follows each non-empty word that is not the last entry. In the second call B is not
    // last, so its space stays although nothing comes after it.
    EXPECT_EQ(AnalyticsEvent::InfoBuilder({"A", "", "C"}), "A C");
    EXPECT_EQ(AnalyticsEvent::InfoBuilder({"A", "B", ""}), "A B ");
    platform::analytics::Analytics::Instance().Initialize(world.dataDir(), true);
    world.RunFor(11);  // events asked earlier than 10 s after launch are held back
    // Empty words drop out and the rest is joined with underscores. A name starting with a digit,
    // like "3D", gets "Event_" in front.
    AnalyticsEvent::LogEventName({"Unlock", "Car", "", "Key", "Coin", "Clicked"});
    AnalyticsEvent::LogEventName({"3D", "Garage", "Show"});
    AnalyticsEvent::LogEventName({AnalyticsEvent::_unlock, AnalyticsEvent::_gameMode, AnalyticsEvent::_byWatchAd,
                                  AnalyticsEvent::_success});
    AnalyticsEvent::LogEventName({AnalyticsEvent::_freeCoin, AnalyticsEvent::_showButton});
    AnalyticsEvent::LogEventName(std::string_view("   "));
    // The second call sends 2 in place of "{0}"; a text without the placeholder gets its count
    // appended, as in "plain_counter_1".
    AnalyticsEvent::LogEventCount("exit page display times {0}");
    AnalyticsEvent::LogEventCount("exit page display times {0}");
    AnalyticsEvent::LogEventCount("plain counter");
    const std::string sent = Sent();
    EXPECT_NE(sent.find("\"Unlock_Car_Key_Coin_Clicked\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("\"Event_3D_Garage_Show\""), std::string::npos);
    EXPECT_NE(sent.find("\"Unlock_GameMode_ByWatch_Ad_Success\""), std::string::npos) << "words of the vocabulary";
    EXPECT_NE(sent.find("\"Free_Coins_Show_Button\""), std::string::npos);
    EXPECT_NE(sent.find("\"exit_page_display_times_2\""), std::string::npos);
    EXPECT_NE(sent.find("\"plain_counter_1\""), std::string::npos);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Error Empty Event Name. "));
}

TEST_F(AnalyticsEventTest, EarlyEventIsSentAfterTheStartDelay) {
    platform::analytics::Analytics::Instance().Initialize(world.dataDir(), true);
    world.RunFor(4);
    AnalyticsEvent::LogEventName({"Early"});
    // The event is asked at 4 s. At 10.5 s it is still held, and by 11.5 s it has been written
    // without being logged again.
    world.RunFor(6.5);
    EXPECT_EQ(Sent().find("\"Early\""), std::string::npos);
    world.RunFor(1);
    EXPECT_NE(Sent().find("\"Early\""), std::string::npos);
}

}  // namespace
