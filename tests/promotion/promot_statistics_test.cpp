// The manager's statistics against the fake promotion server: show and click batches (at most one a minute per
// kind, failed batches re-queued and each record received once), the capped waiting lists, the device id, the
// first-click and each-click reports, installs made from inside this game and the once-per-device install
// report, all kept across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "fake_promotion_server.h"
#include "promotion/json_custom.h"
#include "promotion/promot_platform.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;
using Fault = FakePromotionServer::Fault;

namespace {

// The address ends in com.example. plus the id. The install test puts the same package names in
// installed_, so this form has to match there for an install to be noticed.
PromotGame Game(const std::string& id) {
    PromotGame g;
    g.game_id = id;
    g.name = "Game " + id;
    g.url = "https://store.example.test/store/apps/details?id=com.example." + id;
    return g;
}

// Resource ids for events where their content does not matter. The list must not be empty, because
// an event without ids is not queued.
const std::vector<std::string> kIds{"r1", "r2"};

class PromotStatisticsTest : public ::testing::Test {
protected:
    // The server comes first because the connector scope takes its address. The package query must
    // be in place before Start, so that the manager already gets its answers from the test during
    // Init.
    void SetUp() override {
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        PromotPlatform::packageQuery = [this](std::string_view id) {
            return std::find(installed_.begin(), installed_.end(), std::string(id)) != installed_.end();
        };
        Start();
    }
    void TearDown() override {
        // The query captures the fixture in a static that outlives it, so it has to be cleared
        // here. The scope is released before the server it points to.
        PromotPlatform::packageQuery = nullptr;
        scope_.reset();
        server_.reset();
    }
    // A fresh run: the manager made anew, the stored records read again, the flag answered.
    void Start() {
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
        // The server lives through restarts and keeps counting, so waiting for a fixed number
        // would succeed at once on a second run. Only a count above the one noted before Init
        // shows that this run has reported its start.
        const int starts = server_->Count(ServerConnector::sendGameStartEventApi);
        manager_->Init("US", "English");
        ASSERT_TRUE(StepUntil(world_, [&] {
            return manager_->enablePromot() && server_->Count(ServerConnector::sendGameStartEventApi) > starts;
        }));
        Settle();
    }
    // Imitates closing and reopening the game. The old manager is destroyed and the step completes
    // that before the statics are reset. The in-memory state is dropped while the stored
    // preferences and the server stay, so what the new run knows comes from storage. The package
    // query is saved and put back because the platform reset would lose it.
    void Restart() {
        engine::Destroy(manager_->gameObject());
        world_.Step();
        QuilletManagers::ResetStatics();
        PromotPlayerPrefs::ResetForTests();
        auto query = PromotPlatform::packageQuery;
        PromotPlatform::ResetForTests();
        PromotPlatform::packageQuery = query;
        Start();
    }
    // The condition never holds, so each call runs to its limit. That gives replies time to
    // arrive, and unwanted requests time to show up, before a test checks an exact count.
    void Settle(int frames = 40) {
        for (int i = 0; i < frames; ++i) StepUntil(world_, [] { return false; }, 0.005);
    }
    // Waits for a total since the server was made, not for new requests. It accepts more than
    // asked, so tests that need an exact number call Settle and compare the count afterwards.
    bool WaitFor(const std::string& path, int count) {
        return StepUntil(world_, [&] { return server_->Count(path) >= count; });
    }
    // Returns the bodies for one path in the order the server recorded them, so index 0 is the
    // first batch and index 1 the second.
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& s : server_->Requests())
            if (s.path == path) out.push_back(s.body);
        return out;
    }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    // The package query reads this list on each call, so a change here takes effect at the next
    // check without further setup.
    std::vector<std::string> installed_;
    QuilletManagers* manager_ = nullptr;
};

// The search text includes the quotes, so "a" matches the id but not the name "Game a" or the end
// of the address. Moving on by one character also counts overlapping matches.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST_F(PromotStatisticsTest, ClicksGoInBatchesAtMostOnceAMinute) {
    // Shows wait for the automatic try (a minute after the last batch) unless a view asks to send now.
    const std::string show = ServerConnector::sendResourceDisplayedEventApi;
    manager_->AddDisplayedEvent(Game("c"), kIds);
    Settle();
    EXPECT_EQ(server_->Count(show), 0);
    // The send-now flag sends the whole waiting list, not just this record, so the earlier "c"
    // goes in the same body.
    manager_->AddDisplayedEvent(Game("d"), kIds, true);
    ASSERT_TRUE(WaitFor(show, 1));
    EXPECT_NE(Bodies(show)[0].find("\"c\""), std::string::npos);
    EXPECT_NE(Bodies(show)[0].find("\"d\""), std::string::npos);
    const std::string click = ServerConnector::sendResourceClickEventApi;
    // The show batch has only just gone out, yet this click is sent at once: the minute is kept
    // separately for shows and clicks.
    manager_->AddClickEvent(Game("a"), kIds);
    ASSERT_TRUE(WaitFor(click, 1));
    world_.Step(10);
    manager_->AddClickEvent(Game("b"), kIds);  // inside the minute: waits
    Settle();
    EXPECT_EQ(server_->Count(click), 1);
    // Counted from the first click batch, "b" is queued at about 10 seconds, this step reaches 65
    // and the next one 125. Only the last is beyond the two minutes of the automatic try.
    world_.Step(55);  // past the minute, but the automatic try waits two minutes after the last batch
    Settle();
    EXPECT_EQ(server_->Count(click), 1);
    world_.Step(60);
    ASSERT_TRUE(WaitFor(click, 2));
    const auto bodies = Bodies(click);
    EXPECT_EQ(Occurrences(bodies[0], "\"a\""), 1);
    EXPECT_EQ(Occurrences(bodies[1], "\"b\""), 1);
    EXPECT_EQ(Occurrences(bodies[1], "\"a\""), 0);
}

// A failed batch has to leave the sending list and return to the waiting list, or its records
// would be lost or stuck.
TEST_F(PromotStatisticsTest, AFailedBatchIsSentAgainOnceWithTheNextOne) {
    const std::string show = ServerConnector::sendResourceDisplayedEventApi;
    server_->SetFault(show, Fault::Status500);
    manager_->AddDisplayedEvent(Game("a"), kIds, true);
    ASSERT_TRUE(WaitFor(show, 1));
    Settle();
    EXPECT_TRUE(manager_->inSendingDisplayedEventIds.empty());
    // One record, although the event carries two resource ids: the queue holds events, not single
    // resources.
    ASSERT_EQ(manager_->currentDisplayedEventIds.size(), 1u);
    server_->SetFault(show, Fault::None);
    manager_->AddDisplayedEvent(Game("b"), kIds);
    // Passes the one-minute limit so that the send-now flag of "c" can work. All three records are
    // expected in one body, so "b" must still be waiting after this step.
    world_.Step(61);
    manager_->AddDisplayedEvent(Game("c"), kIds, true);
    ASSERT_TRUE(WaitFor(show, 2));
    Settle();
    // Everything went in one body, the failed record among them, and nothing is sent again later.
    const std::string body = Bodies(show)[1];
    for (const char* id : {"\"a\"", "\"b\"", "\"c\""}) EXPECT_EQ(Occurrences(body, id), 1) << id;
    // Goes well past the automatic try as well, so a record left behind in either list would cause
    // a third request.
    world_.Step(200);
    Settle();
    EXPECT_EQ(server_->Count(show), 2);
    EXPECT_TRUE(manager_->currentDisplayedEventIds.empty());
}

TEST_F(PromotStatisticsTest, WaitingListsKeepTheNewest500AndSkipViewsWithoutResources) {
    // No event asks to be sent now and the world is not stepped, so the queue only grows. Of 620
    // records the oldest 120 are dropped, which leaves g120 to g619.
    for (int i = 0; i < 620; ++i) manager_->AddDisplayedEvent(Game("g" + std::to_string(i)), kIds);
    ASSERT_EQ(manager_->currentDisplayedEventIds.size(), QuilletManagers::kMaxWaitingEventRecords);
    EXPECT_EQ(manager_->currentDisplayedEventIds.front().game_id, "g120");
    EXPECT_EQ(manager_->currentDisplayedEventIds.back().game_id, "g619");
    // An event without resource ids is logged and not queued, so the newest record is still g619.
    manager_->AddDisplayedEvent(Game("none"), {});
    EXPECT_EQ(manager_->currentDisplayedEventIds.back().game_id, "g619");
    EXPECT_GE(world_.log().Count("Null Promot Event Resource Ids of Game none"), 1);
}

TEST_F(PromotStatisticsTest, BatchesCarryTheStoredRandomDeviceId) {
    manager_->AddClickEvent(Game("a"), kIds);
    ASSERT_TRUE(WaitFor(ServerConnector::sendResourceClickEventApi, 1));
    // Read after the batch has been received, then searched for in the body, so the stored id and
    // the sent one must be the same.
    const std::string id = engine::Prefs::GetString(ServerConnector::kDeviceIdKey);
    ASSERT_EQ(id.size(), 32u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    EXPECT_NE(Bodies(ServerConnector::sendResourceClickEventApi)[0].find("\"device_id\":\"" + id + "\""),
              std::string::npos);
}

// The first-click report depends on a stored record for each game, while the each-click report
// does not. Two clicks on "a" therefore give two each-click reports and a single first-click
// report.
TEST_F(PromotStatisticsTest, FirstClickOnceEachClickEveryTimeAcrossARestart) {
    const std::string first = ServerConnector::sendGameInnerFirstClickEventApi;
    const std::string each = ServerConnector::sendGameInnerEachClickEventApi;
    manager_->AddClickEvent(Game("a"), kIds);
    manager_->AddClickEvent(Game("a"), kIds);
    ASSERT_TRUE(WaitFor(each, 2));
    Settle();
    EXPECT_EQ(server_->Count(first), 1);
    const auto* stored = PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent("a");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->hasSendInnerFirstClick);
    EXPECT_NE(Bodies(first)[0].find("\"promot_account_id\":\"acc-77\""), std::string::npos);

    Restart();
    manager_->AddClickEvent(Game("a"), kIds);
    ASSERT_TRUE(WaitFor(each, 3));
    Settle();
    EXPECT_EQ(server_->Count(first), 1);

    // A failed first click goes out as an each-click report once, and is not retried by itself.
    server_->SetFault(first, Fault::Status500);
    // Both paths fail now, and failed requests still count on the server. Three each-click reports
    // exist so far; the click on "b" adds its own and the one that replaces the failed first
    // click, which makes 5.
    server_->SetFault(each, Fault::Status500);
    manager_->AddClickEvent(Game("b"), kIds);
    ASSERT_TRUE(WaitFor(first, 2));
    Settle(80);
    EXPECT_EQ(server_->Count(first), 2);
    EXPECT_EQ(server_->Count(each), 5);  // the degraded first click and the click's own report, no retries
    // The record for "b" exists but is not marked as sent, since the mark is set only by a report
    // that succeeded.
    EXPECT_FALSE(PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent("b")->hasSendInnerFirstClick);
}

TEST_F(PromotStatisticsTest, InstallsFromInsideTheGameAreReportedOneAMinuteAndOnce) {
    const std::string path = ServerConnector::sendGameInnerInstallOtherEventApi;
    manager_->AddClickEvent(Game("a"), kIds);
    manager_->AddClickEvent(Game("b"), kIds);
    installed_ = {"com.example.a", "com.example.b"};
    // Returning to the game starts the check for clicked games that are now installed. Both are
    // found, but one report goes out; the other follows after the minute without another focus
    // event, in click order.
    manager_->OnApplicationFocus(true);
    ASSERT_TRUE(WaitFor(path, 1));
    Settle();
    EXPECT_EQ(server_->Count(path), 1);
    world_.Step(61);
    ASSERT_TRUE(WaitFor(path, 2));
    world_.Step(61);
    Settle();
    EXPECT_EQ(server_->Count(path), 2);
    EXPECT_NE(Bodies(path)[0].find("\"game_id\":\"a\""), std::string::npos);
    EXPECT_NE(Bodies(path)[1].find("\"game_id\":\"b\""), std::string::npos);

    // The reports already made are kept in storage, so the new run finds both games installed and
    // still sends nothing.
    Restart();
    manager_->OnApplicationFocus(true);
    world_.Step(61);
    Settle();
    EXPECT_EQ(server_->Count(path), 2);
    // Uninstalled (seen by the next run) and clicked again: reported again once it is back.
    installed_ = {"com.example.b"};
    // This run starts while "a" is absent, which clears the way for a new report. The click must
    // come before the package is back, as only an install that follows a click is counted.
    Restart();
    manager_->AddClickEvent(Game("a"), kIds);
    installed_ = {"com.example.a", "com.example.b"};
    manager_->OnApplicationFocus(true);
    ASSERT_TRUE(WaitFor(path, 3));
}

TEST_F(PromotStatisticsTest, TheInstallIsReportedOncePerDeviceAndRetriedAtTheNextStart) {
    const std::string path = ServerConnector::sendGameInstalledEventApi;
    // SetUp has already started the game once, so the report has been sent before the test body
    // begins.
    ASSERT_EQ(server_->Count(path), 1);
    EXPECT_TRUE(PromotPlayerPrefs::hasSendInstalledEvent());
    Restart();
    EXPECT_EQ(server_->Count(path), 1);

    // Removing the stored mark makes the next start behave like the first one on a device. The
    // fault must be set before Restart, because the report goes out during the start.
    engine::Prefs::DeleteKey(PromotPlayerPrefs::kHasSendInstallEvent);
    server_->SetFault(path, Fault::Status500);
    Restart();
    EXPECT_EQ(server_->Count(path), 2);
    EXPECT_FALSE(PromotPlayerPrefs::hasSendInstalledEvent());
    server_->SetFault(path, Fault::None);
    // The failed attempt left the mark unset, so this start sends again. The server has counted
    // the failed request too, hence 3.
    Restart();
    EXPECT_EQ(server_->Count(path), 3);
    EXPECT_TRUE(PromotPlayerPrefs::hasSendInstalledEvent());
}

// Does not use the fixture, so no fake server is running and the promotion flag is never answered.
// The manager must still accept clicks without letting them pile up.
TEST(PromotStatisticsOffline, NothingIsSentAndTheQueuesStayBounded) {
    engine::testing::World world;
    promotion_test::ConnectorScope scope("", "", "");
    QuilletManagers* m = QuilletManagers::Instance();
    ASSERT_NE(m, nullptr);
    m->Init("US", "English");
    for (int i = 0; i < 700; ++i) m->AddClickEvent(Game("g" + std::to_string(i % 3)), kIds);
    // Lets 300 seconds pass, longer than both the one-minute limit and the two-minute automatic
    // try, so the sending logic has had its chances to run.
    world.RunFor(300, 1.0);
    // The two lists are added together because records may move from one to the other; 700 clicks
    // must still come to no more than the limit in total.
    EXPECT_LE(m->currentClickEventIds.size() + m->inSendingClickEventIds.size(),
              QuilletManagers::kMaxWaitingEventRecords);
    EXPECT_FALSE(m->enablePromot());
}

}  // namespace
