/*
 * Checks when the engine calls component hooks as objects are created, activated, disabled and
 * destroyed. Recorder components append each hook to the shared g_events list, a World runs frames
 * through Step, and the tests then compare the list or the positions and counts in it. Because the
 * list is global and outlives a test, each test clears it before the part it measures. Further
 * components throw from Update or create an object mid-frame to show that the frame loop copes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/world.h"

namespace {

using engine::Component;
using engine::GameObject;

// Events in call order, shared by the recorders and helpers here.
std::vector<std::string> g_events;

// Records every hook as "<object>.<hook>".
class Recorder : public Component {
    ENGINE_TYPE(Recorder)
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The object's name is read when the hook runs, so objects in one test need distinct names to
    // be told apart.
    void Note(const char* hook) { g_events.push_back(name() + "." + hook); }
};
ENGINE_COMPONENT_NO_FIELDS(Recorder, engine::Component)

class Thrower : public Component {
    ENGINE_TYPE(Thrower)
    void Update() override { throw std::runtime_error("boom"); }
};
ENGINE_COMPONENT_NO_FIELDS(Thrower, engine::Component)

// Creates a sibling object from its Update, once.
class Spawner : public Component {
    ENGINE_TYPE(Spawner)
    void Update() override {
        // Without this guard each further frame would create another "spawned" object and blur the
        // order of events.
        if (done) return;
        done = true;
        GameObject* go = GameObject::Create("spawned");
        go->AddComponent<Recorder>();
        // Marks the point where creation has returned, so the test can tell hooks run inside
        // AddComponent from later ones.
        g_events.push_back("spawned-returned");
    }
    bool done = false;
};
ENGINE_COMPONENT_NO_FIELDS(Spawner, engine::Component)

size_t IndexOf(const std::string& e) {
    // Gives the first occurrence, so order checks concern the first time a hook ran.
    for (size_t i = 0; i < g_events.size(); ++i)
        if (g_events[i] == e) return i;
    // Not found compares greater than any real index, so an EXPECT_LT whose left event is missing
    // fails.
    return SIZE_MAX;
}

int CountOf(const std::string& e) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& x : g_events) n += x == e;
    return n;
}

TEST(Lifecycle, AwakeAndEnableRunInsideTheCreatingCallStartNextFrameBeforeFirstUpdate) {
    engine::testing::World world;
    g_events.clear();
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // The step must be long enough for a fixed step to fall in the first frame, because the order
    // checks below need a FixedUpdate before the first Update.
    world.Step(0.02);
    ASSERT_NE(IndexOf("a.Start"), SIZE_MAX);
    EXPECT_LT(IndexOf("a.Start"), IndexOf("a.FixedUpdate"));
    EXPECT_LT(IndexOf("a.FixedUpdate"), IndexOf("a.Update"));
    EXPECT_LT(IndexOf("a.Update"), IndexOf("a.LateUpdate"));
    world.Step(0.02);
    EXPECT_EQ(CountOf("a.Start"), 1);
}

TEST(Lifecycle, ConstructionBatchAwakesEveryObjectBeforeAnyStart) {
    engine::testing::World world;
    g_events.clear();
    auto& e = world.engine();
    // Between Begin and End no hook runs, so a whole hierarchy can be built before any Awake sees
    // it. EndConstruction then runs Awake and OnEnable object by object, root before child.
    e.BeginConstruction();
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
    e.EndConstruction();
    EXPECT_EQ(g_events, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    world.Step();
    EXPECT_LT(IndexOf("child.OnEnable"), IndexOf("root.Start"));
}

TEST(Lifecycle, ObjectMadeMidFrameStartsNextFrameAfterItsCreatorReturned) {
    engine::testing::World world;
    g_events.clear();
    GameObject::Create("spawner")->AddComponent<Spawner>();
    world.Step();  // spawner starts and updates, spawns
    ASSERT_NE(IndexOf("spawned-returned"), SIZE_MAX);
    EXPECT_LT(IndexOf("spawned.OnEnable"), IndexOf("spawned-returned"));
    // SIZE_MAX means the hook hasn't run at all: the spawned object is awake and enabled in this
    // frame but waits for the next one to start.
    EXPECT_EQ(IndexOf("spawned.Start"), SIZE_MAX);
    EXPECT_EQ(IndexOf("spawned.Update"), SIZE_MAX);
    world.Step();
    EXPECT_LT(IndexOf("spawned.Start"), IndexOf("spawned.Update"));
}

// One row of the activation table: how x and its parent are set up, then the hooks expected on
// adding the component and those expected on activating both objects.
struct ActivationCase {
    const char* name;
    bool startActive;
    bool parentInactive;
    std::vector<std::string> afterCreate;
    std::vector<std::string> afterActivate;
};

TEST(Lifecycle, ActivationTable) {
    const std::vector<ActivationCase> cases = {
        {"active", true, false, {"x.Awake", "x.OnEnable"}, {}},
        {"inactive then activated", false, false, {}, {"x.Awake", "x.OnEnable"}},
        {"under inactive parent", true, true, {}, {"x.Awake", "x.OnEnable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World for each row keeps objects of the previous row out of this one.
        engine::testing::World world;
        g_events.clear();
        GameObject* parent = GameObject::Create("p");
        if (c.parentInactive) parent->SetActive(false);
        GameObject* x = GameObject::Create("x", parent->transform());
        // Both SetActive(false) calls come before AddComponent; on an active object Awake and
        // OnEnable would run inside the add.
        if (!c.startActive) x->SetActive(false);
        x->AddComponent<Recorder>();
        EXPECT_EQ(g_events, c.afterCreate);
        g_events.clear();
        // Both objects are activated in each row, though in some rows one or both calls change
        // nothing. Under an inactive parent, x is already active itself, so its hooks come from
        // the parent's call.
        x->SetActive(true);
        parent->SetActive(true);
        EXPECT_EQ(g_events, c.afterActivate);
        world.Step();
        EXPECT_EQ(CountOf("x.Start"), 1);
    }
}

TEST(Lifecycle, DeactivateAndReactivateRunDisableEnableButNotStartOrAwakeAgain) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    world.Step();
    // Dropping the first frame's events leaves only what the toggling causes, so the expected zero
    // for Awake and Start means "not again".
    g_events.clear();
    go->SetActive(false);
    world.Step();
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(CountOf("a.OnDisable"), 1);
    EXPECT_EQ(CountOf("a.OnEnable"), 1);
    EXPECT_EQ(CountOf("a.Awake"), 0);
    EXPECT_EQ(CountOf("a.Start"), 0);
    // Of the two frames after the clear, the inactive one adds no Update and the reactivated one
    // adds one.
    EXPECT_EQ(CountOf("a.Update"), 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRunsDisableThenDestroyOnce) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("c", go->transform());
    child->AddComponent<Recorder>();
    go->AddComponent<Recorder>();
    // The Ref is how the test sees the destruction: it turns false once the object is gone, when
    // the raw pointer may no longer be used.
    engine::Ref<GameObject> ref(go);
    world.Step();
    g_events.clear();
    engine::Destroy(go);
    engine::Destroy(go);  // second destroy is a no-op
    EXPECT_TRUE(ref);     // still usable until the end of the frame
    EXPECT_EQ(go->name(), "a");
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountOf("a.OnDisable"), 1);
    EXPECT_EQ(CountOf("a.OnDestroy"), 1);
    EXPECT_EQ(CountOf("c.OnDestroy"), 1);
    // The child's OnDisable comes before the parent's OnDestroy, so a child is switched off while
    // its parent still exists.
    EXPECT_LT(IndexOf("c.OnDisable"), IndexOf("a.OnDestroy"));
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
}

TEST(Lifecycle, ThrowingHookIsLoggedAndTheNextComponentStillRuns) {
    engine::testing::World world;
    g_events.clear();
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Recorder>();
    world.Step();
    // The log line names the hook, the object and the exception text.
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Exception in Update of bad: boom"));
    EXPECT_NE(IndexOf("good.Update"), SIZE_MAX);
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesAndStartsWhenFirstEnabled) {
    engine::testing::World world;
    g_events.clear();
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Adding to an active object has already enabled the component, so this causes the one
    // OnDisable counted below, before Start had a chance to run.
    r->SetEnabled(false);
    world.Steps(2);
    EXPECT_EQ(CountOf("a.Start"), 0);
    EXPECT_EQ(CountOf("a.Update"), 0);
    EXPECT_EQ(CountOf("a.OnDisable"), 1);
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(CountOf("a.Start"), 1);
    EXPECT_EQ(CountOf("a.Update"), 1);
}

TEST(Lifecycle, TimeScaleZeroStopsFixedStepsAndGameTime) {
    engine::testing::World world;
    g_events.clear();
    GameObject::Create("a")->AddComponent<Recorder>();
    // One normal frame gets Start out of the way and moves the clock before time is stopped.
    world.Step(0.02);
    engine::Time::timeScale = 0;
    g_events.clear();
    const double t = engine::Time::time;
    world.Steps(10, 0.02);
    EXPECT_EQ(CountOf("a.FixedUpdate"), 0);
    // Update still runs once a frame at scale zero; only fixed steps and scaled time stop. The ten
    // frames add 0.2 seconds to unscaled time.
    EXPECT_EQ(CountOf("a.Update"), 10);
    EXPECT_EQ(engine::Time::time, t);
    EXPECT_GT(engine::Time::unscaledTime, t);
}

}  // namespace
