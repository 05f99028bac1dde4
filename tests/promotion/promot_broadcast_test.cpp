// The broadcast panel against the fake promotion server (rotation in sort order, display reports, the shared
// close record, the close-button delay, links) and the more-games button's looks and attention loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fake_promotion_server.h"
#include "platform/device/device.h"
#include "promotion/more_game_animation.h"
#include "promotion/promot_broadcast.h"
#include "promotion/promot_platform.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "promotion_test_support.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"

using namespace Quillet;
using promotion_test::FakePromotionServer;
using promotion_test::StepUntil;

namespace {

// Runs the broadcast panel and the more-games button frame by frame in a test world. MakePanel
// wires a panel by hand; the Broadcasts fixture points the connector at a fake server, and Start
// loads the list that the panels show. MoreGames builds its own button tree in SetUp and sets the
// manager's promoted games directly. Panels share PromotBroadcast::configs, which is static, so
// the Broadcasts fixture clears it on both sides of a test. Display reports travel to the fake
// server, so tests wait for them with StepUntil instead of counting them right after a step.
struct Panel {
    PromotBroadcast* panel = nullptr;
    engine::GameObject* item = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Button* close = nullptr;
    engine::GameObject* countdown = nullptr;
    engine::ui::Text* countdownText = nullptr;
};

engine::GameObject* Node(const char* name, engine::Transform* parent) {
    return engine::GameObject::CreateWithTransform<engine::ui::RectTransform>(name, parent);
}

// The fields are filled straight after AddComponent and before any world step, so the panel's
// first frame finds every reference set. An empty `kinds` list still shows the broadcasts used
// here, whose type is empty.
Panel MakePanel(const char* name, std::vector<PromotBroadcastType> kinds) {
    Panel p;
    auto* root = Node(name, nullptr);
    p.item = Node("item", root->transform());
    auto* textRoot = Node("textRoot", p.item->transform());
    p.text = Node("text", textRoot->transform())->AddComponent<engine::ui::Text>();
    p.close = Node("close", root->transform())->AddComponent<engine::ui::Button>();
    p.countdown = Node("countdown", root->transform());
    p.countdownText = p.countdown->AddComponent<engine::ui::Text>();
    p.panel = root->AddComponent<PromotBroadcast>();
    p.panel->requireTypes = std::move(kinds);
    p.panel->itemRoot = p.item;
    p.panel->textInfoRoot = textRoot;
    p.panel->m_textInfo = p.text;
    p.panel->closeButton = p.close;
    p.panel->closeDelayRoot = p.countdown;
    p.panel->m_txtCloseDelayLeft = p.countdownText;
    return p;
}

class Broadcasts : public ::testing::Test {
protected:
    void SetUp() override {
        // A close wait left in the static record by an earlier test would keep this test's panels
        // hidden.
        PromotBroadcast::configs.clear();
        server_ = std::make_unique<FakePromotionServer>();
        ASSERT_TRUE(server_->running());
        scope_ = std::make_unique<promotion_test::ConnectorScope>(server_->Origin(), FakePromotionServer::kKey,
                                                                  FakePromotionServer::kSecret);
        // Every package counts as not installed, so results do not depend on the machine running
        // the test.
        PromotPlatform::packageQuery = [](std::string_view) { return false; };
    }
    void TearDown() override {
        PromotBroadcast::configs.clear();
        PromotPlatform::packageQuery = nullptr;
        // The connector scope was given the server's origin, so it ends before the server does.
        scope_.reset();
        server_.reset();
    }
    // `results` holds the bare JSON records joined by commas, and an empty string gives an empty
    // list. The answer is set before Init so that the manager's request finds it, and the wait
    // ends once the list has arrived and been read.
    void Start(const std::string& results) {
        server_->SetAnswer(ServerConnector::getGameBroadcastListApi,
                           R"({"code":"0000","msg":"ok","result":[)" + results + "]}");
        manager_ = QuilletManagers::Instance();
        ASSERT_NE(manager_, nullptr);
        manager_->Init("US", "English");
        ASSERT_TRUE(StepUntil(world_, [&] {
            return manager_->promotBroadcasts && manager_->promotBroadcasts->ExplainedValueFlag;
        }));
    }
    // A panel checks for its first broadcast on frames whose count divides by 30.
    void UntilShown(const Panel& p) {
        // One frame to start the panel, then up to 31 more. Any 30 frames in a row contain one
        // whose count divides by 30, so the loop reaches a check wherever the count stands.
        world_.Step();
        for (int i = 0; i < 31 && !p.panel->broadcastInfo; ++i) world_.Step();
        ASSERT_TRUE(p.panel->broadcastInfo);
        ASSERT_TRUE(p.item->activeSelf());
    }
    int Reports() const { return server_->Count(ServerConnector::sendBroadcastDisplayedEventApi); }
    // Game time and real time move together here, in steps of 0.25 s.
    void Seconds(double s) {
        // A length that is no multiple of 0.25 rounds up: Seconds(8.1) makes 33 steps, which is
        // 8.25 s. The step is exact in binary, so long waits gather no rounding error.
        for (double t = 0; t < s; t += 0.25) world_.Step(0.25);
    }

    engine::testing::World world_;
    std::unique_ptr<FakePromotionServer> server_;
    std::unique_ptr<promotion_test::ConnectorScope> scope_;
    QuilletManagers* manager_ = nullptr;
};

// The records stand in the order 3, 1, 2 by `sort`, so showing them in list order would fail the
// tests. Their links cover three cases: none, https and a script scheme.
const char* kThree =
    R"j({"id":"x","content":"Third","image":"","video":"","link":"","sort":3,"type":""},)j"
    R"j({"id":"y","content":"First","image":"","video":"","link":"https://example.test/news","sort":1,"type":""},)j"
    R"j({"id":"z","content":"Second","image":"","video":"","link":"javascript:alert(1)","sort":2,"type":""})j";

TEST_F(Broadcasts, RotateEveryMinuteInSortOrderAndReportEachDisplay) {
    Start(kThree);
    Panel p = MakePanel("news", {});
    UntilShown(p);
    EXPECT_EQ(p.text->text(), "First");
    EXPECT_TRUE(p.item->activeSelf());
    ASSERT_TRUE(StepUntil(world_, [&] { return Reports() == 1; }));
    // 59 s stays short of the first minute and the next 1.5 s crosses it. Each later wait of 60.5
    // s crosses one more minute mark, at about 121 s and 181.5 s in total.
    Seconds(59);
    EXPECT_EQ(p.text->text(), "First");
    Seconds(1.5);
    EXPECT_EQ(p.text->text(), "Second");
    Seconds(60.5);
    EXPECT_EQ(p.text->text(), "Third");
    Seconds(60.5);
    EXPECT_EQ(p.text->text(), "First");
    // Four displays give four reports: the return to "First" is reported again although that
    // broadcast was reported before.
    ASSERT_TRUE(StepUntil(world_, [&] { return Reports() == 4; }));
}

TEST_F(Broadcasts, ASingleBroadcastIsShownAndReportedOnce) {
    Start(R"({"id":"only","content":"Hello","image":"","video":"","link":"","sort":1,"type":""})");
    Panel p = MakePanel("news", {});
    // 200 s passes three minute marks, so a rotation from the broadcast to itself would show up as
    // extra reports.
    Seconds(200);
    // A condition that never holds makes StepUntil use up its whole limit, which gives a surplus
    // report time to reach the server before the count is read.
    promotion_test::StepUntil(world_, [] { return false; }, 0.3);
    EXPECT_EQ(p.text->text(), "Hello");
    EXPECT_EQ(Reports(), 1);
    // Turned off and on again: shown and reported once more at the next rotation.
    p.panel->gameObject()->SetActive(false);
    p.panel->gameObject()->SetActive(true);
    Seconds(61);
    EXPECT_TRUE(StepUntil(world_, [&] { return Reports() == 2; }));
    promotion_test::StepUntil(world_, [] { return false; }, 0.3);
    EXPECT_EQ(Reports(), 2);
}

TEST_F(Broadcasts, NothingToShowKeepsThePanelHiddenAndPollsEveryThirtiethFrame) {
    Start("");
    Panel p = MakePanel("news", {});
    // 90 frames include three polls, so the panel has looked at the empty list several times and
    // still waits.
    world_.Steps(90);
    EXPECT_FALSE(p.item->activeSelf());
    EXPECT_TRUE(p.panel->waitToShow);
    // A broadcast arrives: the panel shows at the next frame whose count divides by 30.
    manager_->promotBroadcasts->result.push_back({});
    // The record goes into the manager's own list after the panel has started, so the panel only
    // finds it by reading the list again at a poll.
    auto& b = manager_->promotBroadcasts->result.back();
    b.id = "late";
    b.content = "Late news";
    while (engine::Time::frameCount % 30 != 29) world_.Step();
    // The count now stands one below a multiple of 30, for example 119, and no poll has run since
    // the record was added. The next step makes it 120 and the panel shows.
    EXPECT_FALSE(p.item->activeSelf());
    world_.Step();
    EXPECT_TRUE(p.item->activeSelf());
    EXPECT_EQ(p.text->text(), "Late news");
}

TEST_F(Broadcasts, ClosingHidesEveryPanelOfTheSameKindsForTheWait) {
    Start(kThree);
    Panel a = MakePanel("a", {PromotBroadcastType::TextOnly});
    Panel b = MakePanel("b", {PromotBroadcastType::TextOnly});
    Panel other = MakePanel("other", {});
    for (Panel* p : {&a, &b, &other}) {
        // Short delays set before the first show: the button comes after 5 s, and a close hides
        // the panels for 30 s.
        p->panel->firstCloseButtonDelay = 5;
        p->panel->closeWaitForShowDuration = 30;
    }
    UntilShown(a);
    UntilShown(b);
    UntilShown(other);
    EXPECT_FALSE(a.close->gameObject()->activeSelf());
    EXPECT_TRUE(a.countdown->activeSelf());
    Seconds(5.5);
    ASSERT_TRUE(a.close->gameObject()->activeSelf());
    EXPECT_FALSE(a.countdown->activeSelf());
    a.close->Press();
    // The press alone is not enough for the checks below: the frame lets each panel act on the
    // shared close record. Panel `b` follows `a` because their kinds match, while `other`, with an
    // empty list, stays visible.
    world_.Step();
    EXPECT_FALSE(a.item->activeSelf());
    EXPECT_FALSE(b.item->activeSelf());
    EXPECT_TRUE(other.item->activeSelf());
    // A panel of the same kinds made now (another scene) stays hidden too.
    Panel c = MakePanel("c", {PromotBroadcastType::TextOnly});
    // 31 frames contain at least one poll, so `c` is hidden by the running wait and not because it
    // has yet to look.
    world_.Steps(31);
    EXPECT_FALSE(c.item->activeSelf());
    // Game time frozen: the wait stands still.
    const double scale = engine::Time::timeScale;
    engine::Time::timeScale = 0;
    // Twice the 30 s wait passes in real time only; a wait measured in real time would have ended
    // here.
    Seconds(60);
    // Time is static, so the saved scale goes back before the wait can run on.
    engine::Time::timeScale = scale;
    EXPECT_FALSE(a.item->activeSelf());
    Seconds(30.5);
    EXPECT_TRUE(a.item->activeSelf());
    EXPECT_TRUE(b.item->activeSelf());
    // A later show waits normalCloseButtonDelay (100 s) for its button.
    EXPECT_FALSE(a.close->gameObject()->activeSelf());
}

TEST_F(Broadcasts, FirstCloseButtonCountsFromTheFirstBroadcastNotThePanelStart) {
    Start("");
    Panel p = MakePanel("news", {});
    p.panel->firstCloseButtonDelay = 10;
    // Three times the 10 s button delay. If the delay ran from the panel's start, the button would
    // appear together with the first broadcast.
    Seconds(30);  // nothing to show yet
    manager_->promotBroadcasts->result.push_back({});
    manager_->promotBroadcasts->result.back().id = "n";
    manager_->promotBroadcasts->result.back().content = "News";
    while (!p.item->activeSelf()) world_.Step(0.25);
    Seconds(8.1);
    EXPECT_FALSE(p.close->gameObject()->activeSelf());
    // 33 steps of 0.25 s leave 10 - 8.25 = 1.75 s, and the text reads "1": the countdown drops the
    // fraction instead of rounding.
    EXPECT_EQ(p.countdownText->text(), "1");
    Seconds(2);
    EXPECT_TRUE(p.close->gameObject()->activeSelf());
}

TEST_F(Broadcasts, TapsOpenOnlyLinksOfAllowedSchemes) {
    Start(kThree);
    Panel p = MakePanel("news", {});
    UntilShown(p);
    // The list of opened links may already hold entries, so the checks compare against this
    // starting size.
    const std::size_t opened = platform::device::OpenedLinks().size();
    p.panel->OnClickBroadcast();  // "First": an https link
    ASSERT_EQ(platform::device::OpenedLinks().size(), opened + 1);
    EXPECT_EQ(platform::device::OpenedLinks().back(), "https://example.test/news");
    Seconds(61);
    EXPECT_EQ(p.text->text(), "Second");
    p.panel->OnClickBroadcast();  // a script link is refused
    Seconds(61);
    EXPECT_EQ(p.text->text(), "Third");
    p.panel->OnClickBroadcast();  // no link: nothing
    // Still one link more than at the start, which covers both the refused script link and the
    // empty one.
    EXPECT_EQ(platform::device::OpenedLinks().size(), opened + 1);
}

TEST_F(Broadcasts, ServerTextIsShownWithoutMarkup) {
    Start(R"({"id":"m","content":"<color=red>Big</color> news","image":"","video":"","link":"","sort":1,"type":""})");
    Panel p = MakePanel("news", {});
    // Switched on first, so the check below proves that the panel itself switches it off; the tags
    // then appear as plain characters.
    p.text->supportRichText = true;
    UntilShown(p);
    EXPECT_FALSE(p.text->supportRichText);
    EXPECT_EQ(p.text->text(), "<color=red>Big</color> news");
}

// ---------------------------------------------------------------- more-games button

class MoreGames : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = Node("moregames", nullptr);
        has = Node("has", root->transform());
        no = Node("no", root->transform());
        auto* frames = Node("frames", root->transform());
        frames->AddComponent<engine::ui::Image>();
        anim = frames->AddComponent<UiAnimation>();
        // Without this the frames could play by themselves and `isPlaying` would not be the only
        // sign of a start.
        anim->aotoPlay = false;
        auto tex = std::make_shared<engine::gfx::Texture2D>(4, 4);
        for (int i = 0; i < 5; ++i) anim->lSprites.push_back(engine::ui::Sprite::Create(tex));
        anim->fSep = 0.09f;  // a frame per 0.1 s step: a 0.5 s animation
        anim->loop = anim->_loop = 0;
        // The tween is not handed to MoreGameAnimation, which gets only the has, no and frames
        // objects, so whatever starts the shake has to find it.
        shake = Node("shake", root->transform())->AddComponent<Varnel::Widget::UITween>();
        shake->tweenName = "TamselShake";
        shake->tweenType = Varnel::Widget::UITweenType::uiScale;
        auto* button = Node("button", root->transform())->AddComponent<MoreGameButton>();
        button->dialogType = MoreGameDialogType::TapSperatorMoreGame;
        a = root->AddComponent<MoreGameAnimation>();
        a->hasObject = has;
        a->noObject = no;
        a->yoAnimation = anim;
        a->timeDuration = 5;
        manager = QuilletManagers::Instance();
        ASSERT_NE(manager, nullptr);
    }
    // Switches the manager's flag and its game list together: one default game when on, an empty
    // list when off.
    void SetPromoted(bool on) {
        manager->enablePromot(on);
        manager->promotGames.assign(on ? 1 : 0, PromotGame{});
    }
    // Frame times at which an animation started, over `frames` frames of dt.
    std::vector<double> Starts(int frames, double dt) {
        // Records each change of `isPlaying` from false to true. An animation already running at
        // the call is not counted, and each time is exact only to one frame. Unscaled time is used
        // so that the gaps can be measured while game time is frozen.
        std::vector<double> out;
        bool was = a->isPlaying;
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
            if (a->isPlaying && !was) out.push_back(engine::Time::unscaledTime);
            was = a->isPlaying;
        }
        return out;
    }

    engine::testing::World world;
    engine::GameObject* has = nullptr;
    engine::GameObject* no = nullptr;
    UiAnimation* anim = nullptr;
    Varnel::Widget::UITween* shake = nullptr;
    MoreGameAnimation* a = nullptr;
    QuilletManagers* manager = nullptr;
};

TEST_F(MoreGames, WithPromotedGamesAnimationShakeAndPauseRepeatInRealTime) {
    SetPromoted(false);
    world.Steps(3);
    EXPECT_FALSE(has->activeSelf());
    EXPECT_TRUE(no->activeSelf());
    // 120 frames of 0.1 s are 12 s, longer than two full rounds of animation and pause.
    EXPECT_TRUE(Starts(120, 0.1).empty());  // no animation without promoted games
    SetPromoted(true);
    const double scale = engine::Time::timeScale;
    engine::Time::timeScale = 0;  // frozen game time does not hold the loop
    // 20 s of real time hold at least three starts, one about every 5.6 s.
    const auto starts = Starts(200, 0.1);
    // Restored before the first ASSERT, since a failed one leaves the test at once and would leave
    // time frozen.
    engine::Time::timeScale = scale;
    EXPECT_TRUE(has->activeSelf());
    EXPECT_FALSE(no->activeSelf());
    ASSERT_GE(starts.size(), 3u);
    EXPECT_TRUE(shake->isShow);
    // The expected gap is 5.6 s, with one frame added for noticing the end of the pause; the
    // tolerance is two and a half frames.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 5.5 + 0.1, 0.25) << i;  // 0.5 s animation, then 5 s pause
}

TEST_F(MoreGames, TheLookSwitchesAtOnceAndARunningAnimationStillFinishes) {
    SetPromoted(true);
    world.Step(0.1);
    world.Step(0.1);
    ASSERT_TRUE(a->isPlaying);
    SetPromoted(false);
    world.Step(0.1);
    EXPECT_FALSE(has->activeSelf());
    EXPECT_TRUE(no->activeSelf());
    EXPECT_TRUE(a->isPlaying);
    // One second outlasts what is left of the 0.5 s animation, and with no promoted games a new
    // one does not follow.
    world.Steps(10, 0.1);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_FLOAT_EQ(a->timer, 0);
}

}  // namespace
