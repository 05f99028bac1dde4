// The server connector against the fake promotion server on 127.0.0.1: signed requests of every exchange,
// the busy flag, the three failure texts, scripted faults, stopped routines, no server and TLS trust.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/data/temp_dir.h"
#include "engine/testing/world.h"
#include "fake_promotion_server.h"
#include "platform/http/http.h"
#include "promotion/server_connector.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;
using Fault = FakePromotionServer::Fault;

namespace {

// Collects the results of several requests in one place. A single request can add more than one
// entry, as a busy one does, so total() may exceed the number of requests started.
struct Outcome {
    int successes = 0;
    std::vector<std::string> failures;
    std::string lastCode;
    int total() const { return successes + static_cast<int>(failures.size()); }
};

// The returned callback keeps a reference to the Outcome, which must therefore outlive the
// routine. It fits any answer type that has a code member.
template <class A>
ServerConnector::Success<A> CountSuccess(Outcome& o) {
    return [&o](const A& a) {
        ++o.successes;
        o.lastCode = a.code;
    };
}
ServerConnector::Fail CountFail(Outcome& o) {
    return [&o](const std::string& text) { o.failures.push_back(text); };
}

// Each test has its own server and a fresh host whose routines carry the requests. The routines
// move on only while world_ is stepped.
class ServerConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        host_ = promotion_test::MakeHost();
    }
    void TearDown() override {
        scope_.reset();
        server_.reset();
    }
    // Steps until the given number of results is in, successes and failures together. It accepts
    // more than expected, so tests check the exact numbers afterwards.
    bool Run(const Outcome& o, int expected, double seconds = 10) {
        return StepUntil(world_, [&] { return o.total() >= expected; }, seconds);
    }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    promotion_test::RoutineHost* host_ = nullptr;
};

TEST_F(ServerConnectorTest, EveryExchangeIsSignedAndAnswered) {
    Outcome o;
    const std::vector<PromotResourceType> types = {PromotResourceType::Icon, PromotResourceType::ShortVideo};
    // Both are filled inside the callbacks by reference and read only after all answers are in.
    PromotResponseBodyPromotFlag flag;
    std::vector<PromotResponseGameInfoAndResource> games;
    host_->StartRoutine(ServerConnector::RequestGamePromotFlag(
        "com.example.parking", 0,
        [&](const PromotResponseBodyPromotFlag& f) {
            flag = f;
            ++o.successes;
        },
        CountFail(o)));
    host_->StartRoutine(ServerConnector::RequestPromotGameList(
        "com.example.parking", 0,
        [&](const PromotResponseBodyOnPromotGames& a) {
            a.SetPromotGameList(games);
            ++o.successes;
        },
        CountFail(o), types));
    using SC = ServerConnector;
    host_->StartRoutine(SC::RequestUnPromotGameList("com.example.parking", 0, 2,
                                                    CountSuccess<PromotResponseBodyUnPromotGames>(o), CountFail(o),
                                                    types));
    host_->StartRoutine(SC::RequestGamePromotResources(CountSuccess<PromotResponseBodyPromotResources>(o),
                                                       CountFail(o), {{"g-201", {"3"}}}));
    host_->StartRoutine(SC::RequestGameBroadcastList("g-100", "English",
                                                     CountSuccess<PromotResponseBodyGameBroadcasts>(o), CountFail(o)));
    // The nine event calls below share one callback, since their answers all have the same base
    // message type.
    auto ok = CountSuccess<PromotResponseBodyBaseMessage>(o);
    host_->StartRoutine(SC::SendDisplayedEvenst(ok, CountFail(o), {{"g-201", {"r1", "r2"}}}));
    host_->StartRoutine(SC::SendClickEvenst(ok, CountFail(o), {{"g-201", {"r1"}}}));
    host_->StartRoutine(SC::SendGameStartEvent("com.example.parking", 0, ok, CountFail(o)));
    host_->StartRoutine(SC::SendGameInstalledEvent("g-100", "DE", "German", ok, CountFail(o)));
    host_->StartRoutine(SC::SendGameInnerInstallOtherEvent("g-201", "acc-77", "g-100", "", ok, CountFail(o)));
    host_->StartRoutine(SC::SendGameInnerFirstClickEvent("g-201", "acc-77", "g-100", "", ok, CountFail(o)));
    host_->StartRoutine(SC::SendGameInnerEachClickEvent("g-201", "acc-77", "g-100", "b1", ok, CountFail(o)));
    host_->StartRoutine(SC::SendBroadcastDisplayEvent("g-100", "b1", ok, CountFail(o)));
    host_->StartRoutine(SC::SendGameFavoriteTagEventEvent("g-100", {"t1", "t2"}, ok, CountFail(o)));
    // The flag and the inactive page share the busy flag: the second one's extra failure comes at once.
    ASSERT_EQ(o.failures, std::vector<std::string>{"Wait For Last One Request"});
    // Fifteen results come from 14 requests: 14 successes plus the busy notice. The notice does
    // not cancel its request, which still goes out and succeeds.
    ASSERT_TRUE(Run(o, 15));
    EXPECT_EQ(o.successes, 14);
    EXPECT_FALSE(ServerConnector::inActioning);

    EXPECT_TRUE(flag.ExplainedValueFlag);
    EXPECT_FALSE(flag.CheckAllowInterstitialAd(InterstitialAdPosition::GamePause));
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].name, "Truck & Trailer");

    const auto seen = server_->Requests();
    ASSERT_EQ(seen.size(), 14u);
    const std::string deviceId = ServerConnector::DeviceUniqueIdentifier();
    for (const auto& s : seen) {
        SCOPED_TRACE(s.path);
        EXPECT_TRUE(s.signatureOk);
        EXPECT_EQ(s.appkey, FakePromotionServer::kKey);
        EXPECT_EQ(s.sign.size(), 40u);
        EXPECT_EQ(s.timestamp.size(), 13u);
        EXPECT_EQ(s.timestamp.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(s.contentType, "application/json; charset=utf-8");
        if (s.path == "/statistic/resource/show") {
            // Compared as whole text, so the field order and the grouping of resource ids under
            // their game are checked along with the values.
            EXPECT_EQ(s.body, R"({"device_id":")" + deviceId +
                                  R"(","info":[{"game_id":"g-201","resource_ids":["r1","r2"]}]})");
        }
        if (s.path == "/game/promote/inactive/list") {
            // Numbers travel as strings: the platform 0 becomes "0", Icon and ShortVideo become
            // "0" and "4", and the page becomes "2".
            EXPECT_EQ(s.body,
                      R"({"bundle":"com.example.parking","platform":"0","resource_type":["0","4"],"page":"2"})");
        }
    }
    EXPECT_EQ(deviceId.size(), 32u);
    EXPECT_EQ(ServerConnector::DeviceUniqueIdentifier(), deviceId);  // made once, kept
}

TEST_F(ServerConnectorTest, FaultsEndInTheFailureTextsAndTheGameGoesOn) {
    ServerConnector::timeoutSeconds = 1.5;  // long enough for a loaded machine, short for the stalls
    struct Case { Fault fault; const char* starts; const char* contains; };
    const Case cases[] = {
        {Fault::Code2001, " www.Text ", "\"code\":\"2001\""},
        {Fault::Status403, "www.Error:HTTP/1.1 403 Forbidden www.Text ", "Request has expired"},
        {Fault::Status500, "www.Error:HTTP/1.1 500 Internal Server Error www.Text ", "internal error"},
        {Fault::MalformedJson, " www.Text ", "<html>not json</html>"},
        {Fault::Truncated, "www.Error:", ""},
        {Fault::Stall, "www.Error:", "timed out"},
        {Fault::Trickle, "www.Error:", "timed out"},
        {Fault::Huge, "www.Error:", "cap of 4194304 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        server_->SetFault(ServerConnector::getGamePromotFlagAPI, c.fault);
        // A new capture for each case, so that a line logged by an earlier fault cannot satisfy
        // the checks of a later one.
        engine::LogCapture log;
        Outcome o;
        host_->StartRoutine(ServerConnector::RequestGamePromotFlag(
            "com.example.parking", 0, CountSuccess<PromotResponseBodyPromotFlag>(o), CountFail(o)));
        // The busy flag is on as soon as the routine starts and must be off after every kind of
        // failure. If it stayed on, the next case would receive the busy notice as a second
        // failure.
        EXPECT_TRUE(ServerConnector::inActioning);
        ASSERT_TRUE(Run(o, 1));
        ASSERT_EQ(o.failures.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(o.failures[0].rfind(c.starts, 0), 0u) << o.failures[0];
        EXPECT_NE(o.failures[0].find(c.contains), std::string::npos) << o.failures[0];
        EXPECT_FALSE(ServerConnector::inActioning);
        // The connection warning belongs to transport and status errors only; a body that was
        // received but refused does not start with this prefix and is not checked for it.
        if (o.failures[0].rfind("www.Error:", 0) == 0) {
            EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "Connect cullUrl:(/game/promote/enable?timestamp="));
        }
        if (c.fault == Fault::MalformedJson) {
            EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "Json To Quillet.PromotResponseBodyPromotFlag Error."));
            EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "Fail Request:\n json:({\"bundle\""));
        }
        world_.Steps(3);  // the game keeps running
    }
}

TEST_F(ServerConnectorTest, ThrowingSuccessIsLoggedAndStoppedRoutinesCallNothing) {
    engine::LogCapture log;
    bool reached = false;
    host_->StartRoutine(ServerConnector::RequestGamePromotFlag(
        "b", 0,
        [&](const PromotResponseBodyPromotFlag&) {
            // Set before the throw, so the wait below can end although the callback never returns
            // normally.
            reached = true;
            throw std::runtime_error("view gone");
        },
        nullptr));
    ASSERT_TRUE(StepUntil(world_, [&] { return reached; }));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error,
                               "ServerConnector.End Connect. cullUrl:(/game/promote/enable?timestamp="));
    EXPECT_TRUE(log.Contains(") success callback Error:\nview gone"));
    // The flag has to be cleared even when the success callback throws, or later requests would
    // find the connector busy for good.
    EXPECT_FALSE(ServerConnector::inActioning);

    server_->SetFault(ServerConnector::getPromotGameListAPI, Fault::Stall);
    Outcome o;
    host_->StartRoutine(ServerConnector::RequestPromotGameList(
        "b", 0, CountSuccess<PromotResponseBodyOnPromotGames>(o), CountFail(o), {PromotResourceType::Icon}));
    // Waits until the stalled request has reached the server, so the stop hits a transfer that is
    // really open and not one still to be sent.
    ASSERT_TRUE(StepUntil(world_, [&] { return server_->Count(ServerConnector::getPromotGameListAPI) == 1; }));
    host_->StopAllRoutines();
    // Stopping the routine must also end its transfer. The frames after it give a late callback
    // the chance to show itself before the total is checked.
    EXPECT_TRUE(StepUntil(world_, [] { return platform::http::ActiveTransfers() == 0; }));
    world_.Steps(5);
    EXPECT_EQ(o.total(), 0);
}

TEST(ServerConnectorOffline, NoServerFailsInTheNextFrameAsATransportError) {
    engine::testing::World world;
    promotion_test::ConnectorScope scope("", "", "");
    auto* host = promotion_test::MakeHost();
    Outcome o;
    host->StartRoutine(ServerConnector::RequestGameBroadcastList(
        "g", "English", CountSuccess<PromotResponseBodyGameBroadcasts>(o), CountFail(o)));
    // The failure may not come from inside StartRoutine; the caller gets it only once frames run,
    // as with a real connection error.
    EXPECT_EQ(o.total(), 0);
    world.Steps(2);
    ASSERT_EQ(o.failures, std::vector<std::string>{"www.Error:no promotion server is configured www.Text "});
}

TEST(ServerConnectorSettings, HostSettingGivesTheBaseAddress) {
    promotion_test::ConnectorScope scope("", "", "");
    // The setting is shared by the whole process, so the old value is put back at the end. The
    // loop uses EXPECT, which does not leave the test, so that line is always reached.
    const std::string old = engine::Settings::GetString("promotion.host");
    struct Case { const char* host; const char* address; };
    // A bare host gets https and port 8090. A value with its own scheme is kept, with only the
    // surrounding spaces trimmed, and an empty one gives an empty address.
    for (const Case& c : {Case{"promo.example.test", "https://promo.example.test:8090"},
                          Case{" http://127.0.0.1:5000 ", "http://127.0.0.1:5000"}, Case{"", ""}}) {
        engine::Settings::Set("promotion.host", c.host);
        ServerConnector::ConfigureFromSettings();
        EXPECT_EQ(ServerConnector::address, c.address) << c.host;
    }
    engine::Settings::Set("promotion.host", old);
}

TEST(ServerConnectorLog, FailedBodiesMaskTheDeviceId) {
    // Only the value of device_id is replaced, so the rest of the body stays readable in the log.
    // A body without that field passes through unchanged.
    EXPECT_EQ(ServerConnector::MaskForLog(R"({"device_id":"0123abcd","info":[]})"), R"({"device_id":"***","info":[]})");
    EXPECT_EQ(ServerConnector::MaskForLog(R"({"bundle":"b"})"), R"({"bundle":"b"})");
}

TEST(ServerConnectorTls, UntrustedEndpointIsRefusedUnlessItsCaIsConfigured) {
    engine::testing::World world;
    // Declared before the server and so destroyed after it, since the server is given this folder
    // and its certificate file is needed until the end.
    engine::testing::TempDir dir;
    FakePromotionServer server(dir.path());
    ASSERT_TRUE(server.running());
    promotion_test::ConnectorScope scope(server.Origin(), FakePromotionServer::kKey, FakePromotionServer::kSecret);
    auto* host = promotion_test::MakeHost();
    Outcome refused;
    host->StartRoutine(ServerConnector::RequestGamePromotFlag("b", 0, CountSuccess<PromotResponseBodyPromotFlag>(refused),
                                                              CountFail(refused)));
    ASSERT_TRUE(StepUntil(world, [&] { return refused.total() == 1; }));
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures[0].rfind("www.Error:", 0), 0u);
    // The connection is refused before any request is sent, so the server has counted nothing and
    // no signed data has left the client.
    EXPECT_EQ(server.Count(ServerConnector::getGamePromotFlagAPI), 0);

    // Naming the server's certificate as a CA is the only change between the two attempts, so the
    // success that follows can have no other cause.
    engine::Settings::Set("http.caFile", server.certFile().string());
    Outcome trusted;
    host->StartRoutine(ServerConnector::RequestGamePromotFlag("b", 0, CountSuccess<PromotResponseBodyPromotFlag>(trusted),
                                                              CountFail(trusted)));
    const bool done = StepUntil(world, [&] { return trusted.total() == 1; });
    // Reset before the ASSERT, which would leave the test at once on failure and let the setting
    // leak into later tests.
    engine::Settings::Set("http.caFile", "");
    ASSERT_TRUE(done);
    EXPECT_EQ(trusted.successes, 1);
}

}  // namespace
