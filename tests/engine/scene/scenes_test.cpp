/*
 * Exercises single, additive and asynchronous scene loading against fixture scenes, checking which
 * objects exist after each frame. Requests go through static Scenes calls, and a queued load or
 * unload takes effect only when the world is stepped, so the tests look at state before and after
 * Step. Objects expected to die are watched through Ref handles, which turn false on destruction
 * where a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "scene_test_support.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::LogLevel;
using engine::Ref;
using engine::Scenes;
using scenetest::Counter;
using scenetest::Wheel;

class ScenesTest : public ::testing::Test {
protected:
    // Runs before each test, so the one that lowers the objects-per-frame budget to 8 leaves the
    // others at 64.
    void SetUp() override {
        engine::Resources::SetRoot(scenetest::FixtureDir() / "resources");
        Scenes::SetBuildListPath(scenetest::FixtureDir() / "scenes" / "build.json");
        Scenes::SetAsyncObjectsPerFrame(64);
    }
    engine::testing::World world;
};

TEST_F(ScenesTest, BuildListGivesNamesInOrder) {
    EXPECT_EQ(Scenes::SceneCountInBuild(), 5);
    EXPECT_EQ(Scenes::BuildIndexOf("Extra"), 1);
    EXPECT_EQ(Scenes::BuildIndexOf("Nope"), -1);
}

TEST_F(ScenesTest, SingleLoadDestroysAllButKeptObjects) {
    GameObject* keeper = GameObject::Create("Keeper");
    auto* kept = keeper->AddComponent<Counter>();
    // Set only at run time, so reading 42 after two loads shows that the component survived and
    // was not built anew.
    kept->hits = 42;
    Scenes::KeepAcrossLoads(keeper);
    GameObject* loose = GameObject::Create("Loose");
    Ref<GameObject> looseRef = loose;

    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    Scenes::AddLoadedListener([&](engine::Scene& s, LoadSceneMode m) {
        // Objects are awake when listeners run.
        EXPECT_TRUE(GameObject::Find("Manager")->GetComponent<Counter>()->awoken);
        loaded.emplace_back(s.name(), m);
    });
    // Load only queues the request: IsLoading is true at once, but the new objects appear with the
    // next Step.
    ASSERT_TRUE(Scenes::Load("Main"));
    EXPECT_TRUE(Scenes::IsLoading());
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);  // not before the end of the frame
    world.Step();
    EXPECT_FALSE(Scenes::IsLoading());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].first, "Main");
    EXPECT_EQ(Scenes::ActiveScene()->name(), "Main");
    EXPECT_EQ(Scenes::ActiveScene()->buildIndex(), 0);
    EXPECT_FALSE(looseRef);

    GameObject* manager = GameObject::Find("Manager");
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->scene(), Scenes::ActiveScene());
    // References across roots of a scene resolve.
    EXPECT_EQ(manager->GetComponent<Counter>()->other.Get(), GameObject::Find("Player/Body")->GetComponent<Counter>());
    EXPECT_EQ(GameObject::Find("Player")->scene()->name(), "Main");
    // Follows the Player of the first load. After the reload this handle must be empty while a
    // lookup by name finds a Player, which shows that the object was replaced and not reused.
    Ref<GameObject> player = GameObject::Find("Player");

    ASSERT_TRUE(Scenes::ReloadActive());
    world.Step();
    EXPECT_FALSE(player);
    EXPECT_TRUE(GameObject::Find("Player"));
    EXPECT_EQ(loaded.size(), 2u);
    ASSERT_TRUE(keeper->IsAlive());
    EXPECT_EQ(kept->hits, 42);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

TEST_F(ScenesTest, AdditiveLoadKeepsTheFirstSceneAndUnloadRemovesOnlyItsObjects) {
    // LoadNow finishes without a Step, and the listener is added after it, so `additive` counts
    // only the load of Extra.
    ASSERT_TRUE(Scenes::LoadNow("Main"));
    int additive = 0;
    Scenes::AddLoadedListener([&](engine::Scene&, LoadSceneMode m) { additive += m == LoadSceneMode::Additive; });
    ASSERT_TRUE(Scenes::LoadAdditive("Extra"));
    world.Step();
    EXPECT_EQ(additive, 1);
    EXPECT_EQ(Scenes::ActiveScene()->name(), "Main");
    ASSERT_TRUE(Scenes::GetSceneByName("Extra"));
    GameObject* extra = GameObject::Find("ExtraThing");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->scene()->name(), "Extra");

    // Queries see both scenes, in scene order.
    auto counters = engine::FindObjectsOfType<Counter>();
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters.front()->label, "manager");
    EXPECT_EQ(counters.back()->label, "extra");
    EXPECT_EQ(engine::FindObjectsOfType("Counter").size(), counters.size());
    EXPECT_EQ(GameObject::FindWithTag("Extra"), extra);
    EXPECT_EQ(GameObject::FindWithTag("GameController")->name(), "Manager");
    EXPECT_EQ(GameObject::Find("ExtraThing/ExtraChild"), extra->transform()->GetChild(0)->gameObject());
    EXPECT_TRUE(engine::FindObjectOfType<Wheel>());

    Ref<GameObject> extraRef = extra;
    ASSERT_TRUE(Scenes::Unload("Extra"));
    world.Step();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(Scenes::GetSceneByName("Extra"), nullptr);
    EXPECT_TRUE(GameObject::Find("Manager"));
    // Only the size of the old list is used, since its last pointer belonged to the unloaded
    // scene. Extra brought exactly one Counter, hence the minus 1.
    EXPECT_EQ(engine::FindObjectsOfType<Counter>().size(), counters.size() - 1);

    // The last scene is not unloaded.
    Scenes::Unload("Main");
    world.Step();
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "only loaded scene"));
    EXPECT_TRUE(GameObject::Find("Manager"));
}

TEST_F(ScenesTest, UnknownOrBrokenScenesLogAndChangeNothing) {
    ASSERT_TRUE(Scenes::LoadNow("Main"));
    struct Case { const char* name; const char* log; };
    const Case cases[] = {
        {"Nope", "Scene \"Nope\" is not in the build list"},
        {"Broken", "Broken.scene.json is not valid JSON"},
        {"Missing", "Scene file not found"},
    };
    for (const Case& c : cases) {
        // Clearing first ensures that the message found below belongs to this case.
        world.log().Clear();
        Scenes::Load(c.name);
        world.Step();
        EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, c.log)) << c.name;
        EXPECT_EQ(Scenes::ActiveScene()->name(), "Main") << c.name;
        EXPECT_TRUE(GameObject::Find("Manager")) << c.name;
    }
    // An unknown scene still gives an operation object, already done and failed without a Step.
    // The Load call after it uses the index form, and 99 lies beyond the five entries of the build
    // list.
    auto op = Scenes::LoadAsync("Nope");
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_FALSE(Scenes::Load(99));
}

TEST_F(ScenesTest, AsyncLoadRisesOverFramesHoldsAtNineTenthsAndAppearsAfterActivation) {
    // At 8 objects a frame, 50 need seven steps: six build 48 and the seventh the last 2. After
    // five steps at most 40 are built, so progress[4] is below 0.9, and twelve steps leave several
    // at the hold.
    Scenes::SetAsyncObjectsPerFrame(8);  // Big has 50 objects
    auto op = Scenes::LoadAsync("Big", LoadSceneMode::Additive);
    // Has to be cleared before the first Step, or the scene could appear as soon as it is built.
    op->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 12; ++i) {
        world.Step();
        progress.push_back(op->progress);
        EXPECT_EQ(GameObject::Find("Group0"), nullptr);
        EXPECT_FALSE(op->isDone);
        EXPECT_TRUE(Scenes::IsLoading());
    }
    EXPECT_GT(progress[0], 0.0f);
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_LT(progress[4], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
    EXPECT_EQ(engine::FindObjectOfType<Wheel>(true), nullptr);  // staged objects are invisible

    // Activation takes a single Step, in which the objects become findable and Awake runs, while
    // Start waits for the following one.
    op->allowActivation = true;
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(Scenes::IsLoading());
    GameObject* g = GameObject::Find("Group9/Item3");
    ASSERT_TRUE(g);
    EXPECT_FLOAT_EQ(g->GetComponent<Wheel>()->radius, 3.0f);
    EXPECT_EQ(g->scene()->name(), "Big");
    auto* c = GameObject::Find("Group0")->GetComponent<Counter>();
    EXPECT_TRUE(c->awoken);
    EXPECT_FALSE(c->started);
    world.Step();
    EXPECT_TRUE(c->started);
}

TEST_F(ScenesTest, HeldAsyncLoadsActivateInRequestOrder) {
    auto first = Scenes::LoadAsync("Extra", LoadSceneMode::Additive);
    auto second = Scenes::LoadAsync("Main", LoadSceneMode::Additive);
    // Only the first is held. The second is free to activate but has to stay at 0.9 behind it, and
    // both complete in the one Step after the release.
    first->allowActivation = false;
    world.Steps(3);
    EXPECT_FALSE(first->isDone);
    EXPECT_FALSE(second->isDone);  // built, but waits for the held one
    EXPECT_FLOAT_EQ(second->progress, 0.9f);
    EXPECT_EQ(GameObject::Find("Manager"), nullptr);
    first->allowActivation = true;
    world.Step();
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(GameObject::Find("ExtraThing"));
    EXPECT_TRUE(GameObject::Find("Manager"));
}

TEST_F(ScenesTest, SingleAsyncLoadReplacesScenesWhenItAppears) {
    ASSERT_TRUE(Scenes::LoadNow("Extra"));
    Ref<GameObject> extra = GameObject::Find("ExtraThing");
    // With no mode given, LoadAsync replaces the loaded scenes. RunUntil is bounded by 2.0, so a
    // load that gets stuck fails the test and does not hang it.
    auto op = Scenes::LoadAsync("Main");
    EXPECT_TRUE(world.RunUntil([&] { return op->isDone; }, 2.0));
    EXPECT_FALSE(extra);
    EXPECT_EQ(Scenes::ActiveScene()->name(), "Main");
    ASSERT_EQ(world.engine().scenes().size(), 1u);
}

TEST_F(ScenesTest, EngineShutdownDuringAsyncLoadDestroysStagedObjects) {
    auto w = std::make_unique<engine::testing::World>();
    auto op = Scenes::LoadAsync("Big");
    // Holding activation keeps the load unfinished at the moment the world is destroyed. `op` is
    // still held then, so it outlives that world.
    op->allowActivation = false;
    w->Steps(3);
    w.reset();  // must not leak or crash (the sanitizer build checks)
    SUCCEED();
}

}  // namespace
