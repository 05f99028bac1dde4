// The more-games list that stands in for an interstitial, made from its template against the fake promotion
// server's catalogue: the start-up wait under its time-out, the splash-ad wait, fail at once when not ready,
// the splash position veto, the 2 s start wait counted once per frame, Escape, and the destroy after closing.
// Waits count game time (the test world's frames), never the wall clock.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "fake_promotion_server.h"
#include "promot_fixture_games.h"
#include "promotion/promot_more_games_list.h"
#include "core/time_manager.h"
#include "engine/core/time.h"
#include "promotion/promot_platform.h"
#include "promotion/quillet_managers.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;

namespace {

class PromotMoreGamesListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::ResetForTests();
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        PromotPlatform::ResetForTests();
        PromotPlatform::packageQuery = [](std::string_view) { return false; };
        promotion_test::ServeFixtureCatalogue(*server_, {6, 0, 6, false});
    }
    void TearDown() override {
        engine::Input::ResetForTests();
        PromotPlatform::ResetForTests();
        scope_.reset();
        server_.reset();
    }
    // The splash screen's position among the server's allowed interstitial positions.
    void AllowSplashPosition() {
        std::string flag = promotion_test::ReadFixtureFile("flag.json");
        flag = std::regex_replace(flag, std::regex(R"("enable_interstitial_pos":"2,4")"), R"("enable_interstitial_pos":"1,2,4")");
        server_->SetAnswer(ServerConnector::getGamePromotFlagAPI, flag);
    }
    void StartManager() {
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
        manager_->Init("US", "English");
    }
    // Frames until pred() holds (network answers need a short real pause between frames).
    bool Until(const std::function<bool()>& pred) { return StepUntil(world_, pred, 10); }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    QuilletManagers* manager_ = nullptr;
    int succeeded_ = 0, failed_ = 0;
    LabelledAction Success() { return {[this] { ++succeeded_; }, "Success"}; }
    LabelledAction Fail() { return {[this] { ++failed_; }, "Fail"}; }
};

TEST_F(PromotMoreGamesListTest, RightNowWhileNotReadyFailsAtOnce) {
    StartManager();
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->rootItem.Get(), nullptr);  // made from its template
    list->ShowAndCheckRightNow(Success(), Fail(), false);
    EXPECT_EQ(failed_, 1);
    EXPECT_EQ(succeeded_, 0);
    EXPECT_FALSE(list->InShowingPromotMoregameList());
}

TEST_F(PromotMoreGamesListTest, AtStartUpTheListShowsOnceReadyAfterTheSplashAdWaitThenIsDestroyed) {
    AllowSplashPosition();
    StartManager();
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    list->InitWithCheckTimeout();
    EXPECT_TRUE(list->gameObject()->activeSelf());
    EXPECT_FALSE(list->InShowingPromotMoregameList());
    list->ShowAndCheckAfterTimeout(Success(), Fail(), false, true);
    ASSERT_TRUE(Until([&] { return list->_readyToShow; }));  // four games with their icons on the device
    EXPECT_FALSE(list->InShowingPromotMoregameList());
    world_.RunFor(0.8);  // no interstitial of any kind is ready: the splash-ad wait is 1 s of game time
    EXPECT_FALSE(list->InShowingPromotMoregameList());
    world_.RunFor(0.3);
    ASSERT_TRUE(list->InShowingPromotMoregameList());
    EXPECT_EQ(failed_ + succeeded_, 0);
    world_.Step();
    EXPECT_TRUE(TimeManager::IsTimeFreeze());  // the game stands still behind the list
    EXPECT_EQ(engine::Time::timeScale, 0.0);
    list->CloseGameList();
    EXPECT_EQ(succeeded_, 1);
    world_.Step();
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    EXPECT_EQ(engine::Time::timeScale, 1.0);
    engine::Ref<PromotMoreGamesList> closed(list);
    world_.RunFor(0.4);
    EXPECT_TRUE(closed.Get());  // hidden and destroyed 0.5 s (real time) after the close
    world_.RunFor(0.2);
    EXPECT_FALSE(closed.Get());
    PromotMoreGamesList* next = PromotMoreGamesList::Instance();
    ASSERT_NE(next, nullptr);
    world_.RunFor(2);  // past the start wait, a new list reads the readiness kept for the run at once
    EXPECT_TRUE(next->readyToShow());
    next->ShowAndCheckRightNow(Success(), Fail(), false);
    world_.Step();
    EXPECT_TRUE(next->InShowingPromotMoregameList());
}

TEST_F(PromotMoreGamesListTest, NothingReadyByTheTimeOutRunsTheFailCallback) {
    server_->SetFault(ServerConnector::getPromotGameListAPI, FakePromotionServer::Fault::Status500);
    StartManager();
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    list->InitWithCheckTimeout(10);
    list->ShowAndCheckAfterTimeout(Success(), Fail(), false, true);
    world_.RunFor(9.5);
    EXPECT_EQ(failed_, 0);
    world_.RunFor(1);
    EXPECT_EQ(failed_, 1);
    EXPECT_EQ(succeeded_, 0);
}

TEST_F(PromotMoreGamesListTest, ADisallowedSplashPositionClosesUnshownWithTheFailCallback) {
    StartManager();  // the fixture flag allows positions 2 and 4 only
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    list->InitWithCheckTimeout();
    list->ShowAndCheckAfterTimeout(Success(), Fail(), false, true);
    ASSERT_TRUE(Until([&] { return failed_ + succeeded_ > 0; }));
    EXPECT_EQ(failed_, 1);
    EXPECT_EQ(succeeded_, 0);
}

TEST_F(PromotMoreGamesListTest, TheStartWaitCountsOncePerFrameHoweverManyAsk) {
    StartManager();
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    list->gameObject()->SetActive(false);  // its own frame update would store readiness
    ASSERT_TRUE(Until([&] { return manager_->IsPromotResourceReady(4, {PromotResourceType::Icon}); }));
    PromotMoreGamesList::minWaitForInit = 2;
    bool ready = false;
    for (int frame = 0; frame < 90 && !ready; ++frame) {  // 1.5 s at 60 frames a second, five readers a frame
        for (int reader = 0; reader < 5; ++reader) ready = list->readyToShow() || ready;
        world_.Step(1.0 / 60);
    }
    EXPECT_FALSE(ready);
    world_.RunUntil([&] { return list->readyToShow(); }, 1.0, 1.0 / 60);
    EXPECT_TRUE(list->readyToShow());
}

TEST_F(PromotMoreGamesListTest, EscapeClosesAShownListWithSuccess) {
    StartManager();
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    ASSERT_TRUE(Until([&] { return list->readyToShow(); }));
    list->ShowAndCheckRightNow(Success(), Fail(), false);
    world_.Step();
    ASSERT_TRUE(list->InShowingPromotMoregameList());
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    world_.Step();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    EXPECT_EQ(succeeded_, 1);
    EXPECT_EQ(failed_, 0);
}

}  // namespace
