// The cross-promotion manager against the fake promotion server: the start-up order and its retries, Init
// with and without force, kind lists and type culls, installed games and their replacements, pending
// game-list requests, broadcasts, and the house-ad readiness with its download queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/testing/world.h"
#include "fake_promotion_server.h"
#include "platform/digest/digest.h"
#include "promotion/promot_platform.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;
using Fault = FakePromotionServer::Fault;

namespace {

struct GameSpec {
    GameSpec(std::string i, bool inter, std::vector<std::pair<int, std::string>> res)
        : id(std::move(i)), interstitial(inter), resources(std::move(res)) {}
    std::string id;
    bool interstitial = false;
    std::vector<std::pair<int, std::string>> resources;  // kind, url
    std::string package;                                   // store id (default com.example.<id>)
    std::string md5;
};

// Builds one game object as the server would send it. Strings go in without escaping, so ids, urls
// and packages must hold no quotes or backslashes. Game "p" with kind 0 gets the resource id
// "rp_0"; two resources of one kind in a game would therefore share an id.
std::string GameJson(const GameSpec& g) {
    std::string res;
    for (const auto& [kind, url] : g.resources) {
        if (!res.empty()) res += ",";
        res += R"({"resource_id":"r)" + g.id + "_" + std::to_string(kind) + R"(","resource_type":)" +
               std::to_string(kind) + R"(,"name":"f.png","md5":")" + g.md5 + R"(","url":")" + url + R"("})";
    }
    // The package reaches the JSON only inside the id parameter of the store url. For game "a"
    // that is com.example.a, the same text the tests put into installed_ to mark the game as
    // installed.
    const std::string package = g.package.empty() ? "com.example." + g.id : g.package;
    return R"({"name":"Game )" + g.id + R"(","game_id":")" + g.id +
           R"(","url":"https://store.example.test/store/apps/details?id=)" + package + R"(","interstitial":)" +
           (g.interstitial ? "true" : "false") + R"(,"resources":[)" + res + "]}";
}

// Joins the games with commas and no trailing one. An empty vector gives an empty string, so the
// callers below still produce a valid empty array.
std::string GamesJson(const std::vector<GameSpec>& games) {
    std::string out;
    for (const auto& g : games) out += (out.empty() ? "" : ",") + GameJson(g);
    return out;
}

// All games go into inner_games; the special and external lists stay empty, so the order in the
// vector is the order in the answer.
std::string ActiveList(const std::vector<GameSpec>& games) {
    return R"({"code":"0000","msg":"ok","special_games":[],"inner_games":[)" + GamesJson(games) + R"(],"ext_games":[]})";
}

// The body carries no page number. A test that wants page 2 to differ from page 1 has to swap the
// scripted answer before that page is asked for.
std::string InactivePage(const std::vector<GameSpec>& games) {
    return R"({"code":"0000","msg":"ok","games":[)" + GamesJson(games) + "]}";
}

// Keeps the order in which the server recorded the requests, which for requests sent in the same
// frame need not be the order of sending.
std::vector<std::string> Paths(const FakePromotionServer& server) {
    std::vector<std::string> out;
    for (const auto& s : server.Requests()) out.push_back(s.path);
    return out;
}

std::vector<std::string> Ids(const PromotGameList& games) {
    std::vector<std::string> out;
    for (const auto& g : games) out.push_back(g.game_id);
    return out;
}

// Each test gets its own fake server, with the connector pointed at it, while the manager is
// fetched through Instance(). Tests drive time themselves: requests and answers move on only while
// world_ is stepped through WaitFor, Settle, StepUntil or RunFor.
class QuilletManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        // The server has to be running first, because the scope takes the origin with its address
        // from it.
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        // The lambda reads installed_ at each call rather than copying it, so a test can "install"
        // a game halfway through by assigning the vector.
        PromotPlatform::packageQuery = [this](std::string_view id) {
            return std::find(installed_.begin(), installed_.end(), std::string(id)) != installed_.end();
        };
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        // The hook is static and its lambda holds this. Left in place, it would point at a
        // destroyed fixture once the test ends.
        PromotPlatform::packageQuery = nullptr;
        // Taken down in the reverse order of SetUp, so the connector scope ends before the server
        // it points at goes away.
        scope_.reset();
        server_.reset();
    }
    // Frames until the server has seen `count` requests of `path`.
    bool WaitFor(const std::string& path, int count = 1, double seconds = 10) {
        return StepUntil(world_, [&] { return server_->Count(path) >= count; }, seconds);
    }
    // A few more frames with short real pauses, for answers in flight to arrive.
    void Settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) StepUntil(world_, [] { return false; }, 0.005);
    }
    // Registers a file whose content follows from its name and returns the address to put into a
    // game's resources. The same name later serves as the key for FileCount.
    std::string File(const std::string& name) {
        server_->AddFile(name, "bytes of " + name);
        return server_->FileUrl(name);
    }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    std::vector<std::string> installed_;
    QuilletManagers* manager_ = nullptr;
};

TEST(QuilletManagersOffline, NoServerAsksForTheFlagTwiceThenStaysOffWithPaidSwitchesOn) {
    engine::testing::World world;
    promotion_test::ConnectorScope scope("", "", "");
    QuilletManagers* m = QuilletManagers::Instance();
    ASSERT_NE(m, nullptr);
    promotion_test::DebugSwitch debug(true);
    EXPECT_EQ(QuilletManagers::Instance(), m);
    m->Init("US", "English");
    world.RunFor(2);
    // The first attempt and its single retry each log one start and one failure, so both counts
    // are 2. The list request follows only a good flag answer and never begins.
    EXPECT_EQ(world.log().Count("RequestPromotFlagFromServer:"), 2);
    EXPECT_EQ(world.log().Count("RequestPromotFlagFail:"), 2);
    EXPECT_EQ(world.log().Count("RequestPromotListFromServer:"), 0);
    EXPECT_FALSE(m->enablePromot());
    EXPECT_FALSE(m->IsPromotBannerReady());
    EXPECT_FALSE(m->IsPromotInterstitialReady());
    EXPECT_FALSE(m->IsPromotFullScreenInterstitialReady());
    EXPECT_FALSE(m->IsPromotVideoReady());
    std::vector<PromotResourceType> types{PromotResourceType::Icon};
    std::shared_ptr<PromotResourceReadyInfo> slot;
    EXPECT_FALSE(m->IsPromotResourceReady(slot, types));
    // With no flag answer the manager lives on its defaults: the three paid ad switches are on,
    // while the offer wall, the more-games interstitial and the reward interstitial are off.
    EXPECT_TRUE(m->enableCashAd_Banner());
    EXPECT_TRUE(m->enableCashAd_Interstitial());
    EXPECT_TRUE(m->enableCashAd_RewardVideo());
    EXPECT_FALSE(m->enableOfferWall());
    EXPECT_FALSE(m->enableMoreGameInterstitial());
    EXPECT_FALSE(m->enableRewardAdInterstitial());
    // Country and language come from the Init arguments, so they are set even though no request
    // succeeded.
    EXPECT_EQ(m->country(), "US");
    EXPECT_EQ(m->lang(), "English");
}

TEST_F(QuilletManagersTest, StartUpRunsInOrderAndFillsTheLists) {
    // Only the inactive page is scripted here. The active list and the broadcasts come from the
    // fake server's own default answers, which explains the three games and the ids b1 to b3
    // below.
    server_->SetAnswer(ServerConnector::getUnPromotGameListAPI,
                       InactivePage({GameSpec("p", false, {{0, "https://x.test/p"}})}));
    manager_->Init("United States", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI));
    Settle();
    // The flag first; its answer sends four requests in one frame (they may arrive in any order); the
    // active list's answer then asks for the first inactive page.
    std::vector<std::string> paths = Paths(*server_);
    // Six is one flag request, four in the middle and one inactive page. It is an ASSERT because
    // the lines after it index up to paths[5].
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_EQ(paths[0], ServerConnector::getGamePromotFlagAPI);
    EXPECT_EQ(paths[5], ServerConnector::getUnPromotGameListAPI);
    // Takes indices 1 to 4. Both vectors are sorted before the comparison because the arrival
    // order of these four is not fixed.
    std::vector<std::string> middle(paths.begin() + 1, paths.begin() + 5), expected = {
        ServerConnector::sendGameStartEventApi, ServerConnector::sendGameInstalledEventApi,
        ServerConnector::getPromotGameListAPI, ServerConnector::getGameBroadcastListApi};
    std::sort(middle.begin(), middle.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(middle, expected);
    // The space is removed from the country name: "United States" is stored as "UnitedStates".
    EXPECT_EQ(manager_->country(), "UnitedStates");
    EXPECT_TRUE(manager_->enablePromot());
    EXPECT_EQ(manager_->promotGamesCount(), 3);
    // Only g-201 carries the interstitial flag.
    EXPECT_EQ(Ids(manager_->promotInterstitialGames), std::vector<std::string>{"g-201"});
    EXPECT_EQ(Ids(manager_->promotVideoGames), std::vector<std::string>{"g-201"});
    EXPECT_EQ(Ids(manager_->unPromotGames), std::vector<std::string>{"p"});
    // The counter names the page to ask for next: it starts at 1 and moves to 2 once page 1 is in.
    // The element count is 1 because the scripted page holds one game.
    EXPECT_EQ(manager_->unPromotGamesCurrentPage, 2);
    EXPECT_EQ(manager_->unPromotGamesPageElementCount, 1);
    // The broadcasts come sorted.
    ASSERT_TRUE(manager_->promotBroadcasts);
    std::vector<std::string> order;
    for (const auto& b : manager_->promotBroadcasts->result) order.push_back(b.id);
    EXPECT_EQ(order, (std::vector<std::string>{"b2", "b1", "b3"}));
}

// Each case runs its own server and scope inside the fixture's, so its counts start at zero. The
// manager is shared: the second case can see two requests only if Init gives back the retry that
// the first case used up.
TEST_F(QuilletManagersTest, FlagRetriesOnceExceptAfterCode2001) {
    struct Case { Fault fault; int flagRequests; };
    for (const Case& c : {Case{Fault::Status500, 2}, Case{Fault::MalformedJson, 2}, Case{Fault::Code2001, 1}}) {
        FakePromotionServer server;
        promotion_test::ConnectorScope scope(server.Origin(), FakePromotionServer::kKey, FakePromotionServer::kSecret);
        server.SetFault(ServerConnector::getGamePromotFlagAPI, c.fault);
        manager_->Init("US", "English");
        // Waiting for "at least" the expected number cannot notice one request too many. The exact
        // comparison after Settle(100) does that, which matters most for Code2001, where a single
        // request is right.
        ASSERT_TRUE(StepUntil(world_, [&] { return server.Count(ServerConnector::getGamePromotFlagAPI) >= c.flagRequests; }));
        Settle(100);
        EXPECT_EQ(server.Count(ServerConnector::getGamePromotFlagAPI), c.flagRequests) << static_cast<int>(c.fault);
        EXPECT_EQ(server.Count(ServerConnector::getPromotGameListAPI), 0);
        EXPECT_FALSE(manager_->enablePromot());
    }
}

// Both attempts get status 500 and the pause afterwards would reveal a third. The inactive page is
// asked for only from a good active answer, so its count stays 0.
TEST_F(QuilletManagersTest, ActiveListRetriesOnceWhilePromotionIsOn) {
    server_->SetFault(ServerConnector::getPromotGameListAPI, Fault::Status500);
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 2));
    Settle(100);
    EXPECT_EQ(server_->Count(ServerConnector::getPromotGameListAPI), 2);
    EXPECT_EQ(server_->Count(ServerConnector::getUnPromotGameListAPI), 0);
}

TEST_F(QuilletManagersTest, InitWithoutForceKeepsTheFlagAndAsksForListsAgain) {
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI));
    Settle();
    manager_->Init(false);
    // Checked before any frame has run: Init(false) empties the lists and sets the page back to 1
    // within the call, but leaves promotion switched on.
    EXPECT_TRUE(manager_->enablePromot());
    EXPECT_TRUE(manager_->promotGames.empty());
    EXPECT_EQ(manager_->unPromotGamesCurrentPage, 1);
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI, 2));
    Settle();
    // The flag count stays at 1 from the first Init, while the active list and the broadcasts have
    // each been asked for twice, once per Init.
    EXPECT_EQ(server_->Count(ServerConnector::getGamePromotFlagAPI), 1);
    EXPECT_EQ(server_->Count(ServerConnector::getPromotGameListAPI), 2);
    EXPECT_EQ(server_->Count(ServerConnector::getGameBroadcastListApi), 2);
    EXPECT_EQ(manager_->promotGamesCount(), 3);
    // A forced Init in the middle of a busy flag request starts over without a spent retry.
    manager_->Init(true);
    manager_->Init(true);
    // A forced Init drops the old flag at once, so promotion is off until the new answer arrives.
    EXPECT_FALSE(manager_->enablePromot());
    EXPECT_FALSE(manager_->hasRetryRequestPromotFlag);
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 3));
    Settle();
    // One request came from the first Init and one or two from the forced pair. The list count
    // must still be exactly 3, since the stopped flag request may not lead to a list request of
    // its own.
    EXPECT_LE(server_->Count(ServerConnector::getGamePromotFlagAPI), 3);  // the stopped one may have been sent
    EXPECT_EQ(server_->Count(ServerConnector::getPromotGameListAPI), 3);
    EXPECT_EQ(manager_->promotGamesCount(), 3);
}

TEST_F(QuilletManagersTest, KindListsFallBackToAllGamesAndTypeCullsApply) {
    // No game here carries the interstitial flag, so each kind list starts from all three games
    // and is then narrowed by type. Game a has kinds 0 and 1, b only 0, and c has 1 and 3.
    server_->SetAnswer(ServerConnector::getPromotGameListAPI,
                       ActiveList({{"a", false, {{0, "https://x.test/a"}, {1, "https://x.test/a1"}}},
                                   {"b", false, {{0, "https://x.test/b"}}},
                                   {"c", false, {{1, "https://x.test/c1"}, {3, "https://x.test/c3"}}}}));
    // The required types must be set before Init, because the kind lists are built when the active
    // answer comes in.
    manager_->promotInterstitialResourceTypes = {PromotResourceType::InterstitialHouseAd};
    manager_->promotFullScreenInterstitialResourceTypes = {PromotResourceType::FullScreenHouseAd};
    manager_->Init("US", "English");
    // No Settle is needed: the inactive page is requested as a result of the active answer, so its
    // arrival shows that answer has been handled.
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI));
    // Kind 1 is required here, which leaves out b. The full-screen list needs kind 3 and keeps
    // only c, while this test sets no types for videos, so that list keeps all three.
    EXPECT_EQ(Ids(manager_->promotInterstitialGames), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Ids(manager_->promotFullScreenInterstitialGames), std::vector<std::string>{"c"});
    EXPECT_EQ(Ids(manager_->promotVideoGames), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(QuilletManagersTest, InstalledGameIsReplacedFromTheInactiveListOnlyWithEveryRequiredType) {
    installed_ = {"com.example.a"};
    server_->SetAnswer(ServerConnector::getPromotGameListAPI,
                       ActiveList({{"a", false, {{0, "https://x.test/a"}}}, {"b", false, {{0, "https://x.test/b"}}}}));
    server_->SetAnswer(ServerConnector::getUnPromotGameListAPI,
                       InactivePage({{"p", false, {{0, "https://x.test/p"}}}, {"q", false, {{0, "https://x.test/q"}}}}));
    // This answers the follow-up request for the replacement's resources. It gives p a kind 3
    // resource, the required type, which the inactive page did not have.
    server_->SetAnswer(ServerConnector::getGameResourceListAPI,
                       R"({"code":"0000","msg":"ok","results":[{"game_id":"p","resources":[{"resource_id":"rp3",)"
                       R"("resource_type":3,"name":"f.jpg","url":"https://x.test/p3"}]}]})");
    manager_->promotListReplaceRequireResourceTypes = {PromotResourceType::FullScreenHouseAd};
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getGameResourceListAPI));
    Settle();
    // Game a is installed and leaves the list; p, the first inactive game, takes its place at the
    // end, behind b. Both holding lists are empty once the exchange is over.
    EXPECT_EQ(Ids(manager_->promotGames), (std::vector<std::string>{"b", "p"}));
    EXPECT_TRUE(manager_->promotGames_Installed.empty());
    EXPECT_TRUE(manager_->promotGames_Addition.empty());
    EXPECT_EQ(Ids(manager_->unPromotGames), std::vector<std::string>{"q"});
    // The replacement carries the resource from the follow-up answer at index 0, not the "rp_0"
    // that came with the inactive page.
    EXPECT_EQ(manager_->promotGames.back().resources.at(0).resource_id, "rp3");

    // An answer without the required kind sends the game back to the end of the inactive list.
    server_->SetAnswer(ServerConnector::getGameResourceListAPI,
                       R"({"code":"0000","msg":"ok","results":[{"game_id":"p","resources":[]}]})");
    // Loading the lists again repeats the whole replacement with a still installed, so p is picked
    // a second time and the resource request count goes to 2.
    manager_->Init(false);
    ASSERT_TRUE(WaitFor(ServerConnector::getGameResourceListAPI, 2));
    Settle();
    EXPECT_EQ(Ids(manager_->promotGames), std::vector<std::string>{"b"});
    // Game p was taken from the front and comes back behind q. After a failed request, further
    // down, the original order p, q is restored instead.
    EXPECT_EQ(Ids(manager_->unPromotGames), (std::vector<std::string>{"q", "p"}));
    EXPECT_TRUE(manager_->promotGames_Installed.empty());

    // A failed request puts the replacements back at the front, in order.
    server_->SetFault(ServerConnector::getGameResourceListAPI, Fault::Status500);
    manager_->Init(false);
    ASSERT_TRUE(WaitFor(ServerConnector::getGameResourceListAPI, 3));
    Settle();
    EXPECT_EQ(Ids(manager_->unPromotGames), (std::vector<std::string>{"p", "q"}));
    EXPECT_TRUE(manager_->promotGames_Addition.empty());
}

TEST_F(QuilletManagersTest, PendingRequestsAreAnsweredWithRangesAndTheEndMark) {
    server_->SetAnswer(ServerConnector::getUnPromotGameListAPI,
                       InactivePage({{"p", false, {{0, "https://x.test/p"}}}, {"q", false, {{0, "https://x.test/q"}}}}));
    std::vector<std::vector<std::string>> active, inactive;
    int endMarks = 0;
    // Each request names a GameObject as its owner; the last part of this test shows what happens
    // when that object is destroyed before the answer.
    engine::GameObject* view = engine::GameObject::Create("view");
    manager_->GetPromotGameInfos(view, [&](const PromotGameList* l) { active.push_back(Ids(*l)); });
    // The callback gets either a range of games or a null pointer, which is the end mark. The last
    // argument is the offset into the inactive list at which the range starts.
    manager_->GetUnPromotGameInfos(view, [&](const PromotGameList* l) {
        if (l) inactive.push_back(Ids(*l)); else ++endMarks;
    }, 0);
    EXPECT_TRUE(active.empty());
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI));
    Settle();
    // Init forgot the requests made before it; ask again now that lists exist.
    manager_->GetPromotGameInfos(view, [&](const PromotGameList* l) { active.push_back(Ids(*l)); });
    // Answered within the call, with no frame in between, because the lists are loaded. A size of
    // 1 rather than 2 also proves that the request made before Init was never answered.
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].size(), 3u);
    manager_->GetUnPromotGameInfos(view, [&](const PromotGameList* l) {
        if (l) inactive.push_back(Ids(*l)); else ++endMarks;
    }, 0);
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0], (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(endMarks, 0);
    // The next range needs page 2, which is empty: the end mark follows an empty range.
    server_->SetAnswer(ServerConnector::getUnPromotGameListAPI, InactivePage({}));
    // Offset 2 lies just behind p and q, the two games held so far, so the request cannot be met
    // from memory and has to wait for the next page.
    manager_->GetUnPromotGameInfos(view, [&](const PromotGameList* l) {
        if (l) inactive.push_back(Ids(*l)); else ++endMarks;
    }, 2);
    ASSERT_TRUE(StepUntil(world_, [&] { return endMarks > 0; }));
    EXPECT_EQ(inactive.size(), 2u);
    EXPECT_TRUE(inactive[1].empty());
    EXPECT_TRUE(manager_->HasReachUnPromotListEnd());
    // A request of a destroyed view is dropped unanswered.
    engine::GameObject* gone = engine::GameObject::Create("gone");
    int calls = 0;
    // Emptying the lists forces the following request to wait in the cache. With lists loaded it
    // would be answered on the spot and the view could not be destroyed first.
    manager_->Init(false);
    manager_->GetPromotGameInfos(gone, [&](const PromotGameList*) { ++calls; });
    engine::DestroyImmediate(gone);
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 2));
    Settle();
    EXPECT_EQ(calls, 0);
    // Dropping means removing as well: the entry of the destroyed view must not stay behind in the
    // cache.
    EXPECT_TRUE(manager_->cacheGetPromotGameInfosCallbacks.empty());
}

TEST_F(QuilletManagersTest, SceneChangeCullsInstalledGamesAndReinitialisesWhenNoneAreLeft) {
    server_->SetAnswer(ServerConnector::getPromotGameListAPI,
                       ActiveList({{"a", true, {{0, "https://x.test/a"}}}, {"b", true, {{0, "https://x.test/b"}}}}));
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getUnPromotGameListAPI));
    Settle();
    // Changing installed_ has no effect by itself; the lists change only when the check below asks
    // about the packages again.
    installed_ = {"com.example.a"};
    manager_->CheckAndRemoveInstallGames();
    EXPECT_EQ(Ids(manager_->promotGames), std::vector<std::string>{"b"});
    // The game has to leave the kind lists as well as the main list, or an interstitial could
    // still show a game the player already has.
    EXPECT_EQ(Ids(manager_->promotInterstitialGames), std::vector<std::string>{"b"});
    installed_ = {"com.example.a", "com.example.b"};
    manager_->CheckAndRemoveInstallGames();
    // With both games installed nothing is left to promote, so the lists are requested a second
    // time. The flag count of 1 shows that this works like an Init without force.
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 2));
    EXPECT_EQ(server_->Count(ServerConnector::getGamePromotFlagAPI), 1);
}

TEST_F(QuilletManagersTest, BroadcastsDropThisGameAndRotate) {
    // "own" has the lowest sort value and would come first, but it promotes g-100, the running
    // game, and is removed. The entry "m" has an image and no text, which makes it media-only.
    server_->SetAnswer(ServerConnector::getGameBroadcastListApi,
                       R"({"code":"0000","msg":"ok","result":[)"
                       R"({"id":"own","content":"me","sort":0,"type":"1","game":{"name":"Me","game_id":"g-100"}},)"
                       R"({"id":"t2","content":"two","sort":2},{"id":"t1","content":"one","sort":1},)"
                       R"({"id":"m","content":"","image":"https://x.test/none.png","sort":3}]})");
    manager_->Init("US", "English");
    ASSERT_TRUE(WaitFor(ServerConnector::getGameBroadcastListApi));
    Settle();
    ASSERT_TRUE(manager_->promotBroadcasts);
    std::vector<std::string> order;
    for (const auto& b : manager_->promotBroadcasts->result) order.push_back(b.id);
    EXPECT_EQ(order, (std::vector<std::string>{"t1", "t2", "m"}));
    // The media-only broadcast is not eligible while its picture is not loaded.
    PromotResponseBroadcastInfo* first = manager_->GetPromotBroadcastInfo(nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, "t1");
    PromotResponseBroadcastInfo* second = manager_->GetPromotBroadcastInfo(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, "t2");
    EXPECT_EQ(manager_->GetPromotBroadcastInfo(second, nullptr)->id, "t1");
    const std::vector<PromotBroadcastType> media{PromotBroadcastType::MediaOnly};
    // Narrowed to media-only, the sole candidate is "m", whose picture is not loaded, so the
    // result is null and not a broadcast of another type.
    EXPECT_EQ(manager_->GetPromotBroadcastInfo(nullptr, &media), nullptr);
}

// ---------------------------------------------------------------- readiness and downloads

TEST_F(QuilletManagersTest, DownloadsRunAtMostFiveAtOnceAndMakeBannersReady) {
    std::vector<GameSpec> games;
    for (int i = 0; i < 9; ++i) {
        const std::string id = "g" + std::to_string(i);
        games.push_back(GameSpec(id, true, {{0, File(id + ".png")}}));
    }
    server_->SetAnswer(ServerConnector::getPromotGameListAPI, ActiveList(games));
    // Without broadcasts there are no broadcast pictures to fetch, so the files in flight are just
    // the nine icons.
    server_->SetAnswer(ServerConnector::getGameBroadcastListApi, R"({"code":"0000","msg":"ok","result":[]})");
    // The delay makes downloads overlap. If files were served at once, five might never be in
    // flight together and the maximum could not be checked.
    server_->SetFileDelayMs(150);
    manager_->Init("US", "English");
    // Each pick rebuilds the ready list.
    ASSERT_TRUE(StepUntil(world_, [&] {
        manager_->GetPromotBannerInfo(nullptr);
        return manager_->promotBannerResourceReadyGames.size() == 9;
    }, 20));
    EXPECT_EQ(server_->MaxFilesInFlight(), 5);
    // The loop above asks for banners again and again while files are loading; a count of 1 shows
    // that repeated asking does not fetch a file twice.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(server_->FileCount("g" + std::to_string(i) + ".png"), 1);
    EXPECT_TRUE(manager_->inRequestingInfoLoaderList.empty());
    EXPECT_TRUE(manager_->waitingInfoLoaderList.empty());
    // The pick avoids the game on screen when there is another; a single game is always given.
    const PromotGame shown = manager_->promotGames[3];
    // One pick proves little, since it may miss the shown game by luck. If picks were even over
    // nine games and ignored the argument, 30 in a row would miss it about 3 times in 100.
    for (int i = 0; i < 30; ++i) EXPECT_NE(manager_->GetPromotBannerInfo(&shown)->game_id, shown.game_id);
    // Rotating: the game on show goes back as `avoid`, also while the pick rebuilds the ready list it lies in.
    auto rotating = manager_->GetPromotBannerInfo(nullptr);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(rotating.has_value());
        auto next = manager_->GetPromotBannerInfo(&*rotating);
        ASSERT_TRUE(next.has_value());
        EXPECT_NE(next->game_id, rotating->game_id);
        rotating = next;
        // Eight entries instead of nine no longer match the loaded games, which makes the
        // following pick rebuild the list.
        manager_->promotBannerResourceReadyGames.pop_back();  // stale: the next pick rebuilds it
        // The reference points into the very list that the pick rebuilds, so the manager must read
        // its id before that. The check compares with promotGames[0] because the reference may no
        // longer be valid afterwards.
        const PromotGame& inReadyList = manager_->promotBannerResourceReadyGames[0];
        EXPECT_NE(manager_->GetPromotBannerInfo(&inReadyList)->game_id, manager_->promotGames[0].game_id);
    }
    PromotGameList one = {shown};
    // Both lists are cut to the same single game, so a rebuild would not bring the others back.
    // Avoiding the only game would leave nothing to show, so it is returned.
    manager_->promotGames = one;
    manager_->promotBannerResourceReadyGames = one;
    EXPECT_EQ(manager_->GetPromotBannerInfo(&shown)->game_id, shown.game_id);
}

TEST_F(QuilletManagersTest, InterstitialsPreloadOnlyTheFirstGamesAndEmptyTypesNeedNoDownload) {
    std::vector<GameSpec> games;
    for (int i = 0; i < 6; ++i) {
        const std::string id = "g" + std::to_string(i);
        games.push_back(GameSpec(id, true, {{1, File(id + "_i.png")}}));
    }
    server_->SetAnswer(ServerConnector::getPromotGameListAPI, ActiveList(games));
    // An empty type list means that nothing is required. It is set before Init so that no banner
    // download is started when the lists arrive.
    manager_->promotBannerResourceTypes = {};
    manager_->promotInterstitialResourceTypes = {PromotResourceType::InterstitialHouseAd};
    manager_->Init("US", "English");
    ASSERT_TRUE(StepUntil(world_, [&] {
        manager_->GetPromotInterstitialInfo(nullptr);
        // Six games qualify, but loading ahead stops at five. The Settle that follows gives a
        // sixth download time to appear before the count for g5 is checked.
        return manager_->promotInterstitialResourceReadyGames.size() == 5;
    }, 20));
    Settle();
    EXPECT_EQ(server_->FileCount("g5_i.png"), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(server_->FileCount("g" + std::to_string(i) + "_i.png"), 1);
    // No banner type: every game is a ready banner and nothing was fetched for it.
    EXPECT_TRUE(manager_->IsPromotBannerReady());
    EXPECT_EQ(manager_->promotBannerResourceReadyGames.size(), 6u);
    // The count query loads what it needs.
    EXPECT_FALSE(manager_->IsPromotResourceReady(6, manager_->promotInterstitialResourceTypes));
    ASSERT_TRUE(StepUntil(world_, [&] { return server_->FileCount("g5_i.png") == 1; }));
    ASSERT_TRUE(StepUntil(world_, [&] {
        return manager_->IsPromotResourceReady(6, manager_->promotInterstitialResourceTypes);
    }));
}

TEST_F(QuilletManagersTest, ChangedMd5DownloadsAgainAndFailuresWaitForTheRetryDelay) {
    const std::string url = File("icon.png");
    // The loader is tested directly, without Init: the resource is filled in by hand and its md5
    // is left empty at first.
    PromotResponseResourceInfo info;
    info.resource_id = "ic";
    info.resource_type = PromotResourceType::Icon;
    info.name = "icon.png";
    info.url = url;
    auto loader = manager_->GetResourceLoader(true, &info);
    ASSERT_TRUE(StepUntil(world_, [&] { return loader->state == PromotResourceInfoLoaderState::Success; }));
    // Loaders are found by resource, so a second request returns the same object and, with the
    // file already loaded, causes no download.
    EXPECT_EQ(manager_->GetResourceLoader(false, &info), loader);
    Settle(10);
    EXPECT_EQ(server_->FileCount("icon.png"), 1);
    // The same id with the digest of new bytes: fetched again (the cached file no longer matches).
    server_->AddFile("icon.png", "new bytes");
    info.md5 = platform::digest::Md5Hex(std::string_view("new bytes")).value();
    manager_->GetResourceLoader(false, &info);
    // This wait would end at once if the loader still said Success from the first load. The count
    // of 2 and the new bytes are what prove a second fetch.
    ASSERT_TRUE(StepUntil(world_, [&] { return loader->state == PromotResourceInfoLoaderState::Success; }));
    EXPECT_EQ(server_->FileCount("icon.png"), 2);
    EXPECT_EQ(std::string(loader->data().begin(), loader->data().end()), "new bytes");
    // A digest neither body has: the download fails.
    info.md5 = "b8a8d9a3b7f5a1d5b1bd7b5eab5f2bd3";
    manager_->GetResourceLoader(false, &info);
    ASSERT_TRUE(StepUntil(world_, [&] { return loader->state == PromotResourceInfoLoaderState::Failed; }));
    // The digest can only be checked against the received bytes, so the file is fetched a third
    // time and then rejected.
    EXPECT_EQ(server_->FileCount("icon.png"), 3);
    // A failed loader waits at the head of the queue; asking again only restarts it after the delay.
    EXPECT_EQ(manager_->waitingInfoLoaderList.size(), 1u);
    // Twenty requests inside the delay change nothing. Without that limit, a view asking every
    // frame would hammer the server with a file that keeps failing.
    for (int i = 0; i < 20; ++i) manager_->GetResourceLoader(false, &info);
    Settle(30);
    EXPECT_EQ(server_->FileCount("icon.png"), 3);
    // Moves the game clock just past the retry delay; the loader then starts again and makes the
    // fourth fetch.
    world_.RunFor(manager_->failReconnectDelay + 0.5);
    ASSERT_TRUE(StepUntil(world_, [&] { return server_->FileCount("icon.png") == 4; }));
}

TEST_F(QuilletManagersTest, ExpiredAddressesReinitialiseAtMostOncePerMinute) {
    const std::string a = File("a.png");
    server_->SetFileExpired("a.png");
    server_->SetAnswer(ServerConnector::getPromotGameListAPI, ActiveList({GameSpec("a", true, {{0, a}})}));
    // Broadcast pictures are kept out so that a.png is the only address that can expire.
    server_->SetAnswer(ServerConnector::getGameBroadcastListApi, R"({"code":"0000","msg":"ok","result":[]})");
    manager_->Init("US", "English");
    // The first expired address (limit 0) asks for the lists again, without the flag.
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 2));
    // The fresh list names the same expired address: fetched again, but no second re-read within the minute.
    ASSERT_TRUE(StepUntil(world_, [&] { return server_->FileCount("a.png") >= 2; }));
    Settle(100);
    // The first list request belongs to Init and the second to the expired address. The flag is
    // asked for once, so the re-read keeps promotion switched on.
    EXPECT_EQ(server_->Count(ServerConnector::getPromotGameListAPI), 2);
    EXPECT_EQ(server_->Count(ServerConnector::getGamePromotFlagAPI), 1);
    EXPECT_EQ(manager_->expiresUrlInfoLoaderList.size(), 1u);
    // After the minute a view asking for it again (restarted after the retry delay) may re-read the lists.
    world_.RunFor(61, 0.5);
    // Time alone does not trigger another read. A view has to ask for the banner, the loader
    // restarts after its retry delay, and its expired answer then requests the lists for the third
    // time.
    manager_->GetPromotBannerInfo(nullptr);
    world_.RunFor(manager_->failReconnectDelay + 0.5, 0.5);
    ASSERT_TRUE(WaitFor(ServerConnector::getPromotGameListAPI, 3));
    EXPECT_EQ(server_->FileCount("a.png"), 3);
}

}  // namespace
