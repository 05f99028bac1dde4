// The game time scale: wanted scale, freeze locks and the one manager.
#include <gtest/gtest.h>

#include "core/time_freezer.h"
#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Time;

// The tests change the scale through TimeManager's static calls and read back both its own answer
// and the engine's Time::timeScale, which may lag a frame behind. Locks belong to game objects and
// force the scale to zero while the wanted scale is remembered. The manager's frame update drops
// locks whose holder is gone and brings the engine's value into line, so the number of world steps
// before a check matters. Every test has its own world, and GetInstance makes a manager if there
// is none.
class TimeManagerTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(TimeManagerTest, WantedScaleUnderALockWaitsForTheFrameAfterRelease) {
    GameObject* tip = GameObject::Create("Tip");
    TimeManager::FreezeTime(tip);
    TimeManager::SetScale(0.5f);
    world.Steps(3);
    EXPECT_EQ(Time::timeScale, 0.0);
    EXPECT_EQ(TimeManager::scale(), 0.0f);
    // Had SetScale written 0.5 through the lock, a later frame would have had to correct the
    // engine's value and log it.
    EXPECT_FALSE(world.log().Contains("Fix TimeSale :"));

    TimeManager::UnFreezeTime(tip);
    // The manager's own answer follows the locks at once, without waiting for a frame.
    EXPECT_EQ(TimeManager::scale(), 0.5f);
    EXPECT_EQ(Time::timeScale, 0.0);  // the engine follows on the next frame
    world.Step();
    EXPECT_EQ(Time::timeScale, 0.5);
    EXPECT_TRUE(world.log().Contains("Fix TimeSale :0.5"));
}

TEST_F(TimeManagerTest, WantedScaleWithoutLockAppliesAtOnce) {
    TimeManager::SetScale(0.5f);
    EXPECT_EQ(Time::timeScale, 0.5);
    world.Step();
    // The engine already had the wanted value, so the frame found nothing to correct and logged
    // nothing.
    EXPECT_FALSE(world.log().Contains("Fix TimeSale :"));
}

TEST_F(TimeManagerTest, TwoFreezesByOneHolderAreOneLock) {
    GameObject* tip = GameObject::Create("Tip");
    TimeManager::FreezeTime(tip);
    TimeManager::FreezeTime(tip);
    EXPECT_EQ(TimeManager::GetInstance()->lockTimeFreezeItemsCount(), 1);
    // Locks are kept per holder and not counted, so one release undoes both freezes.
    TimeManager::UnFreezeTime(tip);
    EXPECT_EQ(TimeManager::GetInstance()->lockTimeFreezeItemsCount(), 0);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
}

TEST_F(TimeManagerTest, DestroyedHolderReleasesItsLockOnTheNextFrame) {
    GameObject* tip = GameObject::Create("Tip");
    // The Ref turns null when the object is destroyed; the raw pointer must not be used after
    // that.
    Ref<GameObject> tipRef(tip);
    TimeManager::FreezeTime(tip);
    world.Step();
    ASSERT_EQ(Time::timeScale, 0.0);
    engine::Destroy(tip);
    world.Step();  // destroyed at the end of this frame
    ASSERT_FALSE(tipRef);
    world.Step();  // the dead lock is dropped
    EXPECT_EQ(TimeManager::GetInstance()->lockTimeFreezeItemsCount(), 0);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());
    // Dropping the lock and raising the engine's scale may take separate frames, so one more runs
    // before the check.
    world.Step();
    EXPECT_EQ(Time::timeScale, 1.0);
}

TEST_F(TimeManagerTest, UnFreezeBeforeAnyManagerCreatesNothing) {
    GameObject* tip = GameObject::Create("Tip");
    TimeManager::UnFreezeTime(tip);
    world.Step();
    // UnSafeInstance only looks; GetInstance would create the manager whose absence is being
    // checked.
    EXPECT_EQ(TimeManager::UnSafeInstance(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<TimeManager>(), nullptr);
}

TEST_F(TimeManagerTest, IsTimeFreezeAtTheThreshold) {
    struct Case { float scale; bool frozen; };
    // No lock is held here, so the scale alone decides: 0.001 still counts as frozen and 0.002 no
    // longer does.
    for (Case c : {Case{0.001f, true}, Case{0.002f, false}, Case{0.0f, true}, Case{1.0f, false}}) {
        TimeManager::SetScale(c.scale);
        EXPECT_EQ(TimeManager::IsTimeFreeze(), c.frozen) << "scale " << c.scale;
    }
}

TEST_F(TimeManagerTest, SecondManagerDestroysItsOwnObject) {
    TimeManager* first = TimeManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "TimeManager");
    GameObject* extra = GameObject::Create("Extra");
    Ref<GameObject> extraRef(extra);
    TimeManager* second = extra->AddComponent<TimeManager>();
    // Outside a construction batch the creation hook runs within AddComponent, so the extra
    // manager is marked before any frame.
    EXPECT_TRUE(second->WillBeDestroyed());
    world.Step();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(TimeManager::GetInstance(), first);
}

TEST_F(TimeManagerTest, ManagerPlacedInTheSceneIsFoundAndExtrasAreDropped) {
    // Two managers built in one construction batch: neither ran its creation hook when looked up.
    world.engine().BeginConstruction();
    GameObject* a = GameObject::Create("A");
    TimeManager* ta = a->AddComponent<TimeManager>();
    GameObject* b = GameObject::Create("B");
    Ref<GameObject> bRef(b);
    b->AddComponent<TimeManager>();
    // As no hook has registered a manager yet, this has to search the scene, and it must settle on
    // the first one built.
    EXPECT_EQ(TimeManager::GetInstance(), ta);
    // The held-back creation hooks run now; B's manager finds A's in place and takes its whole
    // object down.
    world.engine().EndConstruction();
    world.Step();
    EXPECT_FALSE(bRef);
    EXPECT_EQ(TimeManager::GetInstance(), ta);
}


}  // namespace

namespace {

// No frames are needed here: the freezer takes its lock when its object is switched on and gives
// it back when switched off, both inside SetActive.
class TimeFreezerTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(TimeFreezerTest, LocksWhileEnabledWhenAKeywordMatchesTheScene) {
    // The test world's active scene is "Untitled".
    struct Case { std::vector<std::string> keywords; bool always; bool locks; };
    const Case cases[] = {
        {{"titl"}, false, true},     // case-insensitive substring
        {{"garage"}, false, false},  // another scene's keyword
        {{""}, false, true},         // an empty keyword matches every scene
        {{}, true, true},            // always freeze
        {{}, false, false},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Panel");
        // Switched off during the set-up so that the freezer is first enabled with its keywords
        // and flags already filled in.
        go->SetActive(false);
        auto* f = go->AddComponent<TimeFreezer>();
        f->freezeTimeSceneKeywords = c.keywords;
        f->alwaysFreeze = c.always;
        f->alwaysUnFreeze = c.always;
        go->SetActive(true);
        EXPECT_EQ(TimeManager::IsTimeFreeze(), c.locks) << (c.keywords.empty() ? "<none>" : c.keywords[0]);
        go->SetActive(false);
        // This also ensures that the next case starts without a lock left over from this one.
        EXPECT_FALSE(TimeManager::IsTimeFreeze());
        engine::DestroyImmediate(go);
    }
}

}  // namespace
