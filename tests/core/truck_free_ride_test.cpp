// The truck deliveries' and the free ride's rules on small fixtures: the delivery reward by time, the order of
// the delivery targets (by the stored delivery count for a new player, then at random among those not held
// back), the nearest-point picks, the free ride's barred check points, its spawn index and its trigger filter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/free_mode_check_point_manager.h"
#include "core/notification_center.h"
#include "core/truck_mission_manager.h"
#include "core/truck_mission_point.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/physics/collider.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The delivery and free ride rules are tried on small hand-built objects, mostly by calling the
// managers directly and without running frames. The delivery tests choose a target, settle it and
// then look at the reward, the stored count and which targets are held back. The free ride tests
// do the same for collected check points, where a message on the notification bus triggers the
// payment. The random picks use fixed seeds, so a failure can be repeated.
TEST(TruckMissionPointTest, RewardFallsWithTheDeliveryTimeBetweenItsFloorAndCeiling) {
    engine::testing::World world;
    auto* point = GameObject::Create("Target")->AddComponent<TruckMissionPoint>();
    struct Case {
        float t;
        int reward;
    };
    // The reward stays at 1000 up to 120 s, then loses 10 a second down to a floor of 500. At
    // 165.5 s that is 1000 - 45.5 * 10 = 545; the floor is reached at 170 s, and 300 s does not go
    // below it.
    for (const Case c : {Case{0, 1000}, Case{120, 1000}, Case{150, 700}, Case{165.5f, 545}, Case{170, 500},
                         Case{300, 500}}) {
        EXPECT_EQ(point->GetRewardValue(c.t), c.reward) << "at " << c.t << " s";
    }
    point->missionTime = 60;
    point->timeDecreaseRatio = 2.5f;
    // 40 s over the allowed 60 at 2.5 a second costs 100, leaving 900.
    EXPECT_EQ(point->GetRewardValue(100), 900);
}

// Three targets, A to C, are listed in that order. The manager takes held-back targets out of
// truckMissionPoints, so the fixture keeps its own list of them.
class TruckTargetTest : public ::testing::Test {
protected:
    TruckTargetTest() {
        manager = GameObject::Create("Manager")->AddComponent<TruckMissionManager>();
        for (const char* name : {"A", "B", "C"}) {
            auto* p = GameObject::Create(name)->AddComponent<TruckMissionPoint>();
            targets.push_back(p);
            manager->truckMissionPoints.push_back(p);
        }
    }
    // Chooses the next target and delivers it (paid at once: no clock runs here).
    std::string Deliver() {
        TruckMissionPoint* t = manager->ChooseTarget();
        if (!t) return "";
        // ChooseTarget only picks. The pick has to be made current before ShowTrail, which settles
        // the delivery.
        manager->currentTruckMission = t;
        manager->ShowTrail();
        return t->gameObject()->name();
    }
    engine::testing::World world;
    TruckMissionManager* manager = nullptr;
    std::vector<TruckMissionPoint*> targets;
};

TEST_F(TruckTargetTest, ANewPlayersFirstTargetsFollowTheListThenComeAtRandomButNeverTheLastOne) {
    engine::Random::Seed(7);
    EXPECT_EQ(Deliver(), "A");
    EXPECT_EQ(Deliver(), "B");
    // A comes back before C has had a turn: only the latest delivery, B, is held back, so A is
    // available again.
    EXPECT_EQ(Deliver(), "A");
    EXPECT_EQ(engine::Prefs::GetInt("MissionFinishCount", 0), 3);
    EXPECT_EQ(manager->currentFinishCount, 3);
    // No delivery time passes in this fixture, so each of the three pays the full 1000.
    EXPECT_EQ(manager->totalReward, 3000);
    std::string last = "A";
    std::set<std::string> seen;
    // Forty draws are plenty for all three targets to turn up, while each one is compared with the
    // delivery before it. The message adds 4 because three deliveries came first: i = 0 is the
    // fourth.
    for (int i = 0; i < 40; ++i) {
        const std::string now = Deliver();
        EXPECT_NE(now, last) << "delivery " << i + 4 << " went to the target just delivered";
        seen.insert(now);
        last = now;
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TruckTargetTest, AStoredCountBeyondTheTargetsDrawsAtRandomFromTheFirstDelivery) {
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        // Stored afresh for each seed. A count of 10 lies beyond the three targets, so the list
        // order no longer applies and even the first pick is a draw.
        engine::Prefs::SetInt("MissionFinishCount", 10);
        firsts.insert(manager->ChooseTarget()->gameObject()->name());
    }
    EXPECT_EQ(firsts.size(), 3u);
}

TEST_F(TruckTargetTest, WithEveryTargetHeldBackTheOldestComesBack) {
    // Holding back as many deliveries as there are targets empties the list after C. The manager
    // then has to free the oldest one, A and after it B, or it would have nothing left to offer.
    manager->cullHistoryMissionCount = 3;
    EXPECT_EQ(Deliver(), "A");
    EXPECT_EQ(Deliver(), "B");
    EXPECT_EQ(Deliver(), "C");
    EXPECT_TRUE(manager->truckMissionPoints.empty());
    EXPECT_EQ(Deliver(), "A");
    EXPECT_EQ(Deliver(), "B");
}

TEST(TruckNearestPointTest, NearestPickupIsTheFirstOnATieAndNoneForNoPoints) {
    engine::testing::World world;
    std::vector<engine::Ref<TruckMissionSourcePoint>> points;
    for (const Vector3 p : {Vector3(10, 0, 0), Vector3(-10, 0, 0), Vector3(0, 0, 30)}) {
        GameObject* go = GameObject::Create("P");
        go->transform()->SetPosition(p);
        points.push_back(go->AddComponent<TruckMissionSourcePoint>());
    }
    // The first two points are both 10 away from the origin and the earlier one wins, so a later
    // point must be strictly nearer to replace it. From x -4 the distances are 14 and 6, which
    // makes it the second.
    EXPECT_EQ(TruckMissionManager::GetNearstPoint(points, Vector3(0, 0, 0)), points[0].Get());
    EXPECT_EQ(TruckMissionManager::GetNearstPoint(points, Vector3(-4, 0, 0)), points[1].Get());
    EXPECT_EQ(TruckMissionManager::GetNearstPoint(points, Vector3(0, 0, 25)), points[2].Get());
    EXPECT_EQ(TruckMissionManager::GetNearstPoint({}, Vector3(0, 0, 0)), nullptr);
}

// Four points lie 100 apart along x, and the manager and the fixture share them. With the default
// bar length, the last two collected points are barred.
class FreeRideTest : public ::testing::Test {
protected:
    FreeRideTest() {
        GameObject* go = GameObject::Create("FreeRide");
        manager = go->AddComponent<FreeModeCheckPointManager>();
        for (int i = 0; i < 4; ++i) {
            GameObject* p = GameObject::Create("P" + std::to_string(i));
            p->transform()->SetPosition(Vector3(100.0f * i, 0, 0));
            points.push_back(p->transform());
            manager->allPointList.push_back(p->transform());
        }
        // A check point stand-in: the manager only moves and destroys it.
        checkPoint = GameObject::Create("CheckPoint");
        manager->currentCheckPoint = checkPoint;
    }
    engine::testing::World world;
    FreeModeCheckPointManager* manager = nullptr;
    GameObject* checkPoint = nullptr;
    std::vector<engine::Transform*> points;
};

TEST_F(FreeRideTest, TheTwoLastCollectedPointsAreBarredAndTheThirdComesBack) {
    EXPECT_TRUE(manager->AddToConflict(points[0]));
    // A repeat is refused and not added again, so it cannot push another point off the list.
    EXPECT_FALSE(manager->AddToConflict(points[0])) << "already barred";
    EXPECT_TRUE(manager->AddToConflict(points[1]));
    EXPECT_TRUE(manager->AddToConflict(points[2]));
    ASSERT_EQ(manager->conflictPointPosition.size(), 2u);
    // The third addition pushed out the oldest, P0, leaving P1 and P2 with the older one in front.
    EXPECT_EQ(manager->conflictPointPosition[0].Get(), points[1]);
    // A barred point leaves the check point where it stands; the third most recent can have it again.
    checkPoint->transform()->SetPosition(Vector3(5, 0, 5));
    manager->CreateNearstCheckPoint(points[2]);
    EXPECT_EQ(checkPoint->transform()->position(), Vector3(5, 0, 5));
    manager->CreateNearstCheckPoint(points[0]);
    EXPECT_EQ(checkPoint->transform()->position(), points[0]->position());
    EXPECT_EQ(manager->preNearstPoint.Get(), points[0]);
}

TEST_F(FreeRideTest, ACollectionPaysFromTheRangeOnceAndABarredPointEndsIt) {
    world.Step();  // Start: listens on the bus
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine::Random::Seed(seed);
        // Each seed starts with nothing barred, so its first collection must pay whatever the
        // earlier rounds collected.
        manager->conflictPointPosition.clear();
        manager->currentCheckPoint = GameObject::Create("CheckPoint");
        // The remainder walks through all four points: seed 1 takes P1, seed 3 takes P3 and seed 4
        // takes P0.
        manager->currentNearstPoint = points[seed % 4];
        const int before = manager->totalReward, count = manager->triggerInCount;
        NotificationCenter::DefaultCenter()->PostNotification(nullptr, "TriggerCheckPoint");
        // The post reaches the manager before it returns, so the payment can be read straight
        // away.
        const int paid = manager->totalReward - before;
        // The range is half open: 50 can be paid, 100 cannot.
        EXPECT_GE(paid, 50);
        EXPECT_LT(paid, 100);
        EXPECT_EQ(manager->triggerInCount, count + 1);
        EXPECT_FALSE(manager->currentCheckPoint) << "no car: no new check point";
        // The same point again (it is barred now): nothing is paid.
        manager->currentCheckPoint = GameObject::Create("CheckPoint");
        // Both the check point and its point are set again because the first collection used them
        // up; the only difference left is that the point is now barred.
        manager->currentNearstPoint = points[seed % 4];
        NotificationCenter::DefaultCenter()->PostNotification(nullptr, "TriggerCheckPoint");
        EXPECT_EQ(manager->totalReward - before, paid);
    }
}

TEST_F(FreeRideTest, ABarLengthOfZeroOnTheTemplateBehavesAsOne) {
    manager->checkConflictCount = 0;
    // The length is corrected from 0 to 1 in the manager's first frame, so the field has to be set
    // before this step.
    world.Step();
    EXPECT_EQ(manager->checkConflictCount, 1);
    manager->AddToConflict(points[0]);
    manager->AddToConflict(points[1]);
    // With a length of one, barring P1 pushes out P0 at once.
    ASSERT_EQ(manager->conflictPointPosition.size(), 1u);
    EXPECT_EQ(manager->conflictPointPosition[0].Get(), points[1]);
}

TEST_F(FreeRideTest, TheStoredSpawnIndexIsClampedToTheSpawnPoints) {
    EXPECT_EQ(manager->GetTargetSpawnPoint(), nullptr) << "no spawn points";
    for (int i = 0; i < 3; ++i) manager->carSpawnPoints.push_back(points[static_cast<size_t>(i)]);
    struct Case {
        int stored;
        int index;
    };
    // With three spawn points the valid indexes are 0 to 2: a stored 7 falls back to the last
    // point and -3 to the first.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{7, 2}, Case{-3, 0}}) {
        engine::Prefs::SetInt(FreeModeCheckPointManager::CarSpawnPointIndexKey, c.stored);
        EXPECT_EQ(manager->GetTargetSpawnPoint(), points[static_cast<size_t>(c.index)]) << "stored " << c.stored;
    }
}

// Counts the "TriggerCheckPoint" posts it hears.
class CheckPointProbe : public engine::Component {
    ENGINE_TYPE(CheckPointProbe)
    void TriggerCheckPoint(const NotificationCenter::Notification&) { ++count; }
    int count = 0;
};
ENGINE_COMPONENT(CheckPointProbe, engine::Component)
void CheckPointProbe::Describe(engine::TypeBuilder<CheckPointProbe>& t) {
    // The bus finds the observer's method by the name of the message, so the name registered here
    // must match the posted one exactly.
    t.Method("TriggerCheckPoint", &CheckPointProbe::TriggerCheckPoint);
}

TEST(MessageTriggerTest, OnlyASolidColliderOfAVehicleOnTheTargetLayerPosts) {
    engine::testing::World world;
    auto* probe = GameObject::Create("Probe")->AddComponent<CheckPointProbe>();
    NotificationCenter::DefaultCenter()->AddObserver(probe, "TriggerCheckPoint");
    auto* trigger = GameObject::Create("CheckPoint")->AddComponent<MessageTrigger>();
    trigger->targetLayerName = "Vehicle";
    trigger->message = "TriggerCheckPoint";
    trigger->eatSound = "";
    const int vehicle = engine::Layers::NameToLayer("Vehicle");
    // An unknown layer name gives a negative number, which would make the cases below meaningless.
    ASSERT_GE(vehicle, 0);
    struct Case {
        const char* what;
        bool onVehicleLayer, isTrigger, enabled;
        int posts;
    };
    for (const Case c : {Case{"a vehicle's body", true, false, true, 1}, Case{"another layer", false, false, true, 0},
                         Case{"a trigger collider", true, true, true, 0},
                         Case{"a disabled trigger component", true, false, false, 0}}) {
        GameObject* car = GameObject::Create("Car");
        // The layer is set on the car, not on the child that carries the collider, so the filter
        // has to look at the parent to accept the first case.
        car->SetLayer(c.onVehicleLayer ? vehicle : 0);
        GameObject* part = GameObject::Create("Body");
        part->transform()->SetParent(car->transform(), false);
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(c.isTrigger);
        trigger->SetEnabled(c.enabled);
        probe->count = 0;
        // The handler is called directly, without physics, so the disabled case shows that the
        // handler itself checks whether its component is enabled.
        trigger->OnTriggerEnter(*box);
        EXPECT_EQ(probe->count, c.posts) << c.what;
    }
}

}  // namespace
