// The sprite flip-book: its frame clock (game time, real time while the game is stopped), passes and stops,
// frame events, finish callbacks and the real-time helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/texture2d.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "ui/ui_animation.h"

namespace {

using engine::GameObject;

// Receives the real-time message.
class FlipBookProbe : public engine::Component {
    ENGINE_TYPE(FlipBookProbe)
    void Ring() { rings.push_back(engine::Time::realtimeSinceStartup); }
    std::vector<double> rings;
};
ENGINE_COMPONENT(FlipBookProbe, engine::Component)
void FlipBookProbe::Describe(engine::TypeBuilder<FlipBookProbe>& t) { t.Method("Ring", &FlipBookProbe::Ring); }

class UiAnimationTest : public ::testing::Test {
protected:
    ~UiAnimationTest() override { TimeManager::SetScale(1); }

    // A flip-book of `frames` sprites named "f0", "f1", ... (frame i is (10 + i) pixels wide).
    UiAnimation* Book(int frames, int loop, bool autoPlay = false) {
        go = GameObject::CreateWithTransform<engine::ui::RectTransform>("Coin");
        go->SetActive(false);
        image = go->AddComponent<engine::ui::Image>();
        auto* a = go->AddComponent<UiAnimation>();
        for (int i = 0; i < frames; ++i) {
            auto s = engine::ui::Sprite::Create(std::make_shared<engine::gfx::Texture2D>(10 + i, 10));
            s->name = "f" + std::to_string(i);
            a->lSprites.push_back(s);
        }
        a->loop = loop;
        a->aotoPlay = autoPlay;
        go->SetActive(true);
        return a;
    }
    std::string Shown() const { return image->sprite ? image->sprite->name : ""; }

    engine::testing::World world;  // 60 frames a second
    GameObject* go = nullptr;
    engine::ui::Image* image = nullptr;
};

TEST_F(UiAnimationTest, AtThirtyFramesASecondItAdvancesEverySecondFrame) {
    UiAnimation* a = Book(10, 0);
    int finished = 0;
    a->finishAction = [&] { ++finished; };
    a->StartPlay();
    EXPECT_EQ(Shown(), "f0");
    EXPECT_EQ(image->rectTransform()->sizeDelta().x, 10);
    std::vector<int> frames;
    for (int i = 0; i < 20; ++i) {
        world.Step(1.0 / 30);
        frames.push_back(a->curFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(a->doPlay);
    EXPECT_EQ(image->rectTransform()->sizeDelta().x, 19);  // native size of the last frame
    // One frame at most per engine frame, however long the frame.
    a->curFrame = 0;
    a->StartPlay();
    world.Step(1.0);
    EXPECT_EQ(a->curFrame, 1);
}

TEST_F(UiAnimationTest, RunsOnGameTimeAndOnRealTimeWhileTheGameIsStopped) {
    struct Case { float scale; double seconds; int frame; };
    // 0.05 s a frame at 50 engine frames a second: a frame every 3rd engine frame (0.06 s gathered), every 6th
    // at half speed, and every 3rd again on real time while the game is stopped.
    const Case cases[] = {{1, 1.0, 16}, {0.5f, 1.0, 8}, {0, 1.0, 16}};
    for (const Case& c : cases) {
        TimeManager::SetScale(c.scale);
        UiAnimation* a = Book(100, 0);
        a->StartPlay();
        world.RunFor(c.seconds, 0.02);
        EXPECT_NEAR(a->curFrame, c.frame, 1) << "scale " << c.scale;
        engine::Destroy(go);
        world.Step();
    }
}

TEST_F(UiAnimationTest, LoopCountGivesPassesAndAStartAfterTheEnd) {
    // Loop 0 plays one pass, and a start after the end stops again at once, running the finish callback again.
    UiAnimation* once = Book(3, 0);
    int finished = 0;
    once->finishAction = [&] { ++finished; };
    once->StartPlay();
    world.RunFor(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(once->curFrame, 3);
    EXPECT_FALSE(image->enabled() && !once->finishIsShow);
    once->StartPlay();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(once->doPlay);
    EXPECT_EQ(once->curFrame, 3);

    // Loop 2 after the end: two more passes from frame 0.
    UiAnimation* twice = Book(3, 2);
    std::vector<std::string> shown;
    for (int f = 0; f < 3; ++f)
        twice->RegistMovieEvent(f, UiAnimation::MakeMovieEvent([&, f] { shown.push_back(std::to_string(f)); }));
    twice->curFrame = 3;
    twice->StartPlay();
    world.RunFor(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "0", "1", "2"}));
    EXPECT_FALSE(twice->doPlay);
    EXPECT_EQ(twice->_loop, 2);
}

TEST_F(UiAnimationTest, FrameEventsRunInOrderAndCanBeRemovedOneAtATime) {
    UiAnimation* a = Book(4, 0);
    std::vector<std::string> calls;
    auto first = UiAnimation::MakeMovieEvent([&] { calls.push_back("first"); });
    auto second = UiAnimation::MakeMovieEvent([&] { calls.push_back("second"); });
    auto never = UiAnimation::MakeMovieEvent([&] { calls.push_back("never"); });
    a->RegistMovieEvent(2, first);
    a->RegistMovieEvent(2, second);
    a->RegistMovieEvent(2, first);
    a->RegistMovieEvent(4, never);  // beyond the four frames
    a->UnregistMovieEvent(2, first);
    a->UnregistMovieEvent(3, first);  // nothing registered there
    a->StartPlay();
    world.RunFor(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(UiAnimationTest, PlayOnceCallbacksAndShowingAfterTheEnd) {
    UiAnimation* a = Book(3, 9999);
    int done = 0;
    a->PlayOnce([&] { ++done; }, false);  // the running counter still holds 9999 extra passes
    world.RunFor(0.5);
    EXPECT_EQ(done, 0);
    a->StopPlay();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(image->enabled());  // hidden, and the callback left it hidden

    // The one-pass form plays one pass whatever the counter held, and can remove the object after it.
    UiAnimation* b = Book(4, 9999);
    int ends = 0;
    b->finishAction = [&] { ++ends; };
    b->PlayOnce(true);
    engine::Ref<GameObject> object(go);
    world.RunFor(0.15);
    EXPECT_TRUE(object.Get());
    world.RunFor(0.3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(object.Get());
}

TEST_F(UiAnimationTest, EmptyFlipBookStillRunsItsFinishCallback) {
    UiAnimation* a = Book(0, 5);
    int done = 0;
    a->finishAction = [&] { ++done; };
    a->StartPlay();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a->doPlay);
    EXPECT_EQ(a->process(), 0);
    EXPECT_EQ(a->FrameCount(), 0);
    world.Steps(5);
    EXPECT_EQ(done, 1);
}

TEST_F(UiAnimationTest, AutoPlayLabelAndSortByName) {
    UiAnimation* a = Book(3, 0, true);
    EXPECT_EQ(a->movieName, "movieName");
    EXPECT_FALSE(a->doPlay);
    world.Step();
    EXPECT_TRUE(a->doPlay);
    std::swap(a->lSprites[0], a->lSprites[2]);
    a->SortSprite();
    EXPECT_EQ(a->lSprites[0]->name, "f0");
    EXPECT_EQ(a->lSprites[2]->name, "f2");
    EXPECT_FLOAT_EQ(a->showerWidth(), 10);
}

TEST_F(UiAnimationTest, RealTimeHelpersWaitOnRealTimeWhileTheGameIsStopped) {
    UiAnimation* a = Book(2, 0);
    auto* probe = go->AddComponent<FlipBookProbe>();
    TimeManager::SetScale(0);
    const double start = engine::Time::realtimeSinceStartup;
    a->InvokeRealTime("Ring", 0.5f);
    world.RunFor(0.45);
    EXPECT_TRUE(probe->rings.empty());
    world.RunFor(0.1);
    ASSERT_EQ(probe->rings.size(), 1u);
    EXPECT_NEAR(probe->rings[0] - start, 0.5, 0.05);
    a->InvokeRealTime("Ring", 0);
    EXPECT_EQ(probe->rings.size(), 2u);
    a->InvokeRealTime("Honk", 0);
    EXPECT_TRUE(world.log().Contains("SendMessage Honk has no receiver!"));

    bool waited = false;
    auto waiter = [&]() -> engine::Routine {
        co_await UiAnimation::Utility::WaitForRealSeconds(0.3f);
        waited = true;
    };
    probe->StartRoutine(waiter());
    world.RunFor(0.25);
    EXPECT_FALSE(waited);
    world.RunFor(0.1);
    EXPECT_TRUE(waited);
}

TEST_F(UiAnimationTest, ShippedFlipBooksHaveTheirFramesInOrderAndTheBurstPlaysOnce) {
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    struct Case { const char* path; int frames; bool loops; };
    const Case cases[] = {{"Effects/CoinSpin", 8, true}, {"Effects/StarTwinkle", 8, true},
                          {"Effects/LoadingSpinner", 12, true}, {"Effects/UpgradeBurst", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* effect = engine::Instantiate(engine::Resources::Load<engine::Template>(c.path));
        ASSERT_NE(effect, nullptr);
        auto* a = effect->GetComponent<UiAnimation>();
        ASSERT_EQ(a->FrameCount(), c.frames);
        for (int i = 1; i < c.frames; ++i) EXPECT_LT(a->lSprites[i - 1]->name, a->lSprites[i]->name);
        world.RunFor(a->fSep * static_cast<float>(c.frames) * 3);
        EXPECT_EQ(a->doPlay, c.loops);
        EXPECT_EQ(effect->GetComponent<engine::ui::Image>()->enabled(), c.loops);
        engine::Destroy(effect);
    }
    engine::Resources::ClearCache();
}

}  // namespace
