// Cargo slots: the slot choice (emptiness, the vehicle's body or a trailer's hitch, the last candidate left out,
// the chosen slot moved to the end), random filling, the locks following the slot, the random look, and the goods
// counter of a truck bed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/event_binding.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "vehicles/cargo_handling.h"
#include "vehicles/crane_control.h"
#include "vehicles/good_triger.h"
#include "vehicles/vehicle_type.h"
#include "engine/vehicle/car_controller.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Counts deliveries of the GoodChange notification. Describe registers the handler under the same
// string that the goods counter test gives to AddObserver, so the two names have to stay equal.
class GoodsProbe : public engine::Component {
    ENGINE_TYPE(GoodsProbe)
    void GoodChange(const NotificationCenter::Notification&) { ++posts; }
    int posts = 0;
};
ENGINE_COMPONENT(GoodsProbe, engine::Component)
void GoodsProbe::Describe(engine::TypeBuilder<GoodsProbe>& t) { t.Method("GoodChange", &GoodsProbe::GoodChange); }

// Fixture for tests that build vehicles and slots by hand in an empty world instead of loading
// shipped content. The helpers only create objects; a test calls world.Step() before it relies on
// what components do in their first frame.
class CargoTest : public ::testing::Test {
protected:
    // The slot list is static and outlives a test, so it is cleared on both sides: a slot left
    // over from an earlier test would otherwise become a candidate in the next one. In the
    // destructor this happens before the world member, and the objects in it, are torn down.
    CargoTest() { CargoZoneInVehicle::truckCargoZoneList().clear(); }
    ~CargoTest() override { CargoZoneInVehicle::truckCargoZoneList().clear(); }

    // A vehicle whose body slots are matched against: a car controller on a rigid body.
    VehicleType* Vehicle(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        // Kinematic, so gravity does not move the vehicle while the world steps.
        go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<engine::CarController>();
        return go->AddComponent<VehicleType>();
    }
    CargoZoneInVehicle* Slot(const std::string& name, engine::Transform* parent, bool full = false) {
        GameObject* go = GameObject::Create(name, parent);
        auto* slot = go->AddComponent<CargoZoneInVehicle>();
        // A "full" slot has only its flag set and holds no cargo object, which is enough for the
        // slot choice.
        slot->isEmpty = !full;
        return slot;
    }

    engine::testing::World world;
};

TEST_F(CargoTest, SlotChoiceLeavesTheLastOutAndMovesTheChoiceToTheEnd) {
    VehicleType* truck = Vehicle("Truck");
    CargoZoneInVehicle* a = Slot("A", truck->transform());
    CargoZoneInVehicle* b = Slot("B", truck->transform());
    CargoZoneInVehicle* c = Slot("C", truck->transform());
    world.Step();
    std::set<std::string> seen;
    // The choice is random, so one seed proves little; forty seeds show that both allowed slots
    // turn up and C never does.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        auto& list = CargoZoneInVehicle::truckCargoZoneList();
        // Each choice reorders this shared list, so the starting order is restored for every seed.
        // With C last, only A and B can be drawn; if A is drawn it moves to the end, and the
        // second call has B and C to pick from.
        list = {a, b, c};
        CargoZoneInVehicle* chosen = CargoZoneInVehicle::GetTargetTruckCargoZone(truck, true, false);
        ASSERT_TRUE(chosen == a || chosen == b) << seed;
        seen.insert(chosen->gameObject()->name());
        EXPECT_EQ(list.back().Get(), chosen);
        // The next choice cannot be the same slot: it is now the last candidate.
        CargoZoneInVehicle* next = CargoZoneInVehicle::GetTargetTruckCargoZone(truck, true, false);
        EXPECT_NE(next, chosen);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST_F(CargoTest, SlotChoiceRules) {
    VehicleType* truck = Vehicle("Truck");
    VehicleType* other = Vehicle("Other");
    CargoZoneInVehicle* empty = Slot("Empty", truck->transform());
    CargoZoneInVehicle* full = Slot("Full", truck->transform(), true);
    // Empty as well, but under another vehicle's body, so it must not compete with Empty when the
    // truck asks.
    Slot("Foreign", other->transform());
    // A trailer's slot counts for the truck its hitch is connected to.
    GameObject* trailer = GameObject::Create("Trailer");
    trailer->AddComponent<engine::Rigidbody>();
    // The hitch has no connected body yet, so until SetConnectedBody is called below the trailer's
    // slot belongs to no truck.
    auto* hitch = trailer->AddComponent<engine::FixedJoint>();
    CargoZoneInVehicle* trailerSlot = Slot("TrailerSlot", trailer->transform(), true);
    // A vehicle without a body owns no slot, even a slot without one.
    GameObject* crane = GameObject::Create("StationaryCrane");
    VehicleType* bodiless = crane->AddComponent<VehicleType>();
    Slot("Loose", nullptr);
    world.Step();

    // A single fitting slot is chosen every time, also right after it was chosen.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CargoZoneInVehicle::GetTargetTruckCargoZone(truck, true, i == 0), empty);
    // The second argument picks the wanted state: false asks for filled slots. Full is the only
    // match here, because the trailer is not hitched yet.
    EXPECT_EQ(CargoZoneInVehicle::GetTargetTruckCargoZone(truck, false, false), full);
    hitch->SetConnectedBody(truck->Rigid());
    std::set<CargoZoneInVehicle*> lifted;
    // With two candidates and the last one left out, exactly one remains for each call, so the
    // picks alternate and four calls are sure to return both slots whatever the seed.
    for (int i = 0; i < 4; ++i) lifted.insert(CargoZoneInVehicle::GetTargetTruckCargoZone(truck, false, false));
    EXPECT_EQ(lifted, (std::set<CargoZoneInVehicle*>{full, trailerSlot}));
    // Neither this vehicle nor the Loose slot has a body, so a bare comparison of the two would
    // find null equal to null and return Loose.
    EXPECT_EQ(CargoZoneInVehicle::GetTargetTruckCargoZone(bodiless, true, false), nullptr);
    EXPECT_EQ(CargoZoneInVehicle::GetTargetTruckCargoZone(nullptr, true, false), nullptr);
}

TEST_F(CargoTest, LocksFollowTheSlotWithinTheFrame) {
    VehicleType* truck = Vehicle("Truck");
    CargoZoneInVehicle* slot = Slot("Slot", truck->transform());
    auto* lock = GameObject::Create("Lock", slot->transform())->AddComponent<ContainLock>();
    lock->lockRotation = {0, 90, 0};
    lock->unlockRotation = {0, 0, 0};
    slot->containLocks.emplace_back(lock);
    world.Step();
    EXPECT_NEAR(lock->transform()->localEulerAngles().y, 0, 1e-3);
    GameObject* crate = GameObject::Create("Crate");
    auto* cargo = crate->AddComponent<Cargocontrol>();
    // No step follows before the checks: SetCargo itself clears isEmpty, turns the locks, and
    // parents the crate at the slot's origin.
    slot->SetCargo(cargo);
    EXPECT_FALSE(slot->isEmpty);
    EXPECT_NEAR(lock->transform()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(crate->transform()->parent(), slot->transform());
    EXPECT_EQ(crate->transform()->localPosition(), Vector3(0));
    slot->SetCargo(nullptr);
    EXPECT_NEAR(lock->transform()->localEulerAngles().y, 0, 1e-3);
    // Setting the field alone is picked up by the slot's next frame.
    slot->isEmpty = false;
    world.Step();
    EXPECT_NEAR(lock->transform()->localEulerAngles().y, 90, 1e-3);
}

TEST_F(CargoTest, RandomCargoFillsTheAskedCounts) {
    auto crate = engine::Template::Parse(R"({"name": "Crate", "components": [{"type": "Cargocontrol", "cargoSize": [1, 1, 1]}]})",
                                         "Test/Crate", "test");
    ASSERT_TRUE(crate);
    GameObject* trailer = GameObject::Create("Trailer");
    auto* random = trailer->AddComponent<CargoZoneInVehicleRandom>();
    random->ruinCarTemplate = crate;
    random->normalCargoTemplate = crate;
    for (int i = 0; i < 2; ++i) random->ruinCarZoneArray.emplace_back(Slot("Ruin" + std::to_string(i), trailer->transform()));
    for (int i = 0; i < 3; ++i) random->normalCargoZoneArray.emplace_back(Slot("Normal" + std::to_string(i), trailer->transform()));
    world.Step();
    auto filled = [](const std::vector<engine::Ref<CargoZoneInVehicle>>& slots) {
        int n = 0;
        for (auto& r : slots) n += r->isEmpty ? 0 : 1;
        return n;
    };
    // The requested counts, then the expected fills. There are 2 ruin and 3 normal slots, so
    // asking for 5 wrecks fills 2, and a request of -1 fills none.
    struct Case {
        int ruin, normal, ruinFilled, normalFilled;
    } cases[] = {{1, 2, 1, 2}, {0, -1, 0, 0}, {5, 3, 2, 3}};
    for (const Case& c : cases) {
        // Emptied before each case, since slots still filled by the case before would be counted
        // again.
        for (auto& r : random->ruinCarZoneArray) r->SetCargo(nullptr);
        for (auto& r : random->normalCargoZoneArray) r->SetCargo(nullptr);
        random->CreateRandomCargo(c.ruin, c.normal);
        EXPECT_EQ(filled(random->ruinCarZoneArray), c.ruinFilled) << c.ruin;
        EXPECT_EQ(filled(random->normalCargoZoneArray), c.normalFilled) << c.normal;
        // The target list is rebuilt on each call rather than appended to: the three cases expect
        // sizes 2, 0 and 3, not a running total.
        EXPECT_EQ(static_cast<int>(random->normalCargoZoneTargetList.size()), c.normalFilled);
    }
    // Content (a crane animation's event) loads ordinary slots by name, never wrecked-car ones.
    for (auto& r : random->ruinCarZoneArray) r->SetCargo(nullptr);
    for (auto& r : random->normalCargoZoneArray) r->SetCargo(nullptr);
    engine::EventBinding load;
    load.AddCall(random, "LoadCargo", engine::Value(2), true);
    load.Invoke();
    EXPECT_EQ(filled(random->ruinCarZoneArray), 0);
    EXPECT_EQ(filled(random->normalCargoZoneArray), 2);
}

TEST_F(CargoTest, BrakeLightStartsHiddenAndToggles) {
    GameObject* trailer = GameObject::Create("Trailer");
    GameObject* light = GameObject::Create("BrakeLight", trailer->transform());
    auto* random = trailer->AddComponent<CargoZoneInVehicleRandom>();
    // Assigned before the first step, because the component hides the light when it starts.
    random->BreakLight = light;
    world.Step();
    EXPECT_FALSE(light->activeSelf());
    random->ToggleBreakLight(true);
    EXPECT_TRUE(light->activeSelf());
}

TEST_F(CargoTest, GoodsCounterCountsOnlyGoodsAndPostsEveryChange) {
    GameObject* probeGo = GameObject::Create("Probe");
    auto* probe = probeGo->AddComponent<GoodsProbe>();
    NotificationCenter::DefaultCenter()->AddObserver(probe, "GoodChange");
    GameObject* truck = GameObject::Create("Truck");
    GameObject* bed = GameObject::Create("Bed", truck->transform());
    auto* counter = bed->AddComponent<GoodTriger>();
    GameObject* good = GameObject::Create("good", truck->transform());
    // Listed before the first step, in which the counter detaches its goods from the truck.
    counter->goods.emplace_back(good->transform());
    world.Step();
    EXPECT_EQ(good->transform()->parent(), nullptr);  // loose beside the vehicle
    // The name must match exactly, including case: a longer name or a capital letter is not
    // counted.
    struct Case {
        const char* name;
        int count;
    } cases[] = {{"good", 1}, {"goods", 0}, {"Good", 0}};
    for (const Case& c : cases) {
        auto* col = GameObject::Create(c.name)->AddComponent<engine::BoxCollider>();
        const int before = counter->totleGoods;
        // The trigger callbacks are called directly, so the counts do not depend on physics
        // overlaps.
        counter->OnTriggerEnter(*col);
        EXPECT_EQ(counter->totleGoods - before, c.count) << c.name;
        counter->OnTriggerExit(*col);
    }
    // One post for entering and one for leaving, both from "good"; the two rejected names post
    // nothing.
    EXPECT_EQ(probe->posts, 2);
    // Leaving and entering again in one frame: the count is unchanged, two posts.
    auto* col = good->AddComponent<engine::BoxCollider>();
    counter->OnTriggerEnter(*col);
    const int posts = probe->posts;
    counter->OnTriggerExit(*col);
    counter->OnTriggerEnter(*col);
    // The count went 1, 0, 1, so comparing totals alone would miss both changes; the posts reveal
    // them.
    EXPECT_EQ(counter->totleGoods, 1);
    EXPECT_EQ(probe->posts, posts + 2);
}

TEST_F(CargoTest, RandomLookPicksWithinTheLists) {
    GameObject* body = GameObject::Create("Body");
    auto* skin = body->AddComponent<CargoRandomSkin>();
    skin->cargoMeshes = {"CrateA", "CrateB", "CrateC"};
    for (uint64_t seed = 1; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        skin->RandomCargoSkin();
        EXPECT_GE(skin->meshIndex, 0);
        // The upper bound is exclusive: three meshes give indices 0 to 2.
        EXPECT_LT(skin->meshIndex, 3);
        EXPECT_EQ(skin->materialIndex, 0);  // no materials: left alone
    }
}

}  // namespace
