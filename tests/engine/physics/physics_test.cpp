// Physics on Bullet: resting and sleep, drag, trigger enter/exit bookkeeping, casts, layers, joints, attachment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

// The log the recorders write to. It points at the running test's vector between SetUp and
// TearDown and is null otherwise, in which case events are dropped.
std::vector<std::string>* gEvents = nullptr;

// Writes "<own object> <event> <other object>" for every contact callback it hears.
class Recorder : public Component {
public:
    void Put(const char* what, const GameObject* other) {
        if (gEvents) gEvents->push_back(gameObject()->name() + " " + what + " " + (other ? other->name() : "?"));
    }
    void OnTriggerEnter(Collider& c) override { Put("enter", c.gameObject()); }
    void OnTriggerExit(Collider& c) override { Put("exit", c.gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        Put("hit", c.gameObject);
        lastContacts = c.contactCount();
        // With no contact points the last known normal is kept.
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    }
    void OnCollisionExit(const Collision& c) override { Put("unhit", c.gameObject); }
    int lastContacts = 0;
    Vector3 lastNormal{0};
};

// Counts the stay events it hears.
class StayCounter : public Component {
public:
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnCollisionStay(const Collision&) override { ++collisionStays; }
    int triggerStays = 0, collisionStays = 0;
};

// Base for the physics tests: a fresh world for each test, one event log shared by its recorders,
// and helpers that build boxes and bodies.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents = &events; }
    void TearDown() override {
        // Members are destroyed in reverse order, so the event vector goes before the world.
        // Clearing the pointer here keeps a callback during the world's destruction from writing
        // to a dead vector.
        gEvents = nullptr;
        // Time scale is global; a test that stopped time must not stop the next one.
        Time::timeScale = 1;
    }
    // Makes an object with a box collider and no body. The position is local when a parent is
    // given and in world space otherwise. The object stays immovable for the solver until Body is
    // called on it or on a parent.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                    Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        if (parent) go->transform()->SetLocalPosition(pos);
        else go->transform()->SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return go;
    }
    Rigidbody* Body(GameObject* go, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        return rb;
    }
    // Returns the events whose text starts with the prefix, in the order heard. Because the
    // hearer's name comes first, this picks one side of a contact, and a short prefix such as "V"
    // picks V0 to V2 together.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    // Declared before the event vector, so it outlives it; see TearDown.
    testing::World world;
    std::vector<std::string> events;
};

// The ground's top face is at y 0 (centre -0.5, height 1), so a crate 1 m high rests with its
// centre at 0.5. Six seconds leave time for the fall, the settling and the sleep timer.
TEST_F(PhysicsTest, BoxDroppedOnGroundComesToRestAndSleeps) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* box = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    box->AddComponent<Recorder>();
    world.RunFor(6.0);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-3f);
    ASSERT_FALSE(Only("Crate hit").empty());
    // Bounces may add more hits; the first one is enough to name the ground.
    EXPECT_EQ(Only("Crate hit").front(), "Crate hit Ground");
    EXPECT_GT(box->GetComponent<Recorder>()->lastNormal.y, 0.9f);  // points from the ground toward the crate
}

// A step multiplies velocity by 1 - drag * dt, with the factor held at 0 or above. Drag 2 gives 10
// * (1 - 0.04) = 9.6; drag 100 would give a factor of -1 and must stop the puck, not turn it
// round.
TEST_F(PhysicsTest, DragScalesVelocityEveryStep) {
    struct Case { float drag; float expect; };
    for (Case c : {Case{0, 10}, Case{2, 10 * (1 - 2 * 0.02f)}, Case{100, 0}}) {
        GameObject* go = Box("Puck", {0, 10, 0}, {1, 1, 1});
        Rigidbody* rb = Body(go, false);
        rb->SetDrag(c.drag);
        rb->SetVelocity({10, 0, 0});
        EXPECT_FLOAT_EQ(rb->velocity().x, 10);  // visible at once
        world.Step(0.02);
        EXPECT_NEAR(rb->velocity().x, c.expect, 1e-4f) << "drag " << c.drag;
        // The next puck starts at the same place, so this one has to be gone first.
        DestroyImmediate(go);
    }
}

// A mover with a small child marker passes three trigger volumes in a row.
struct RowCase {
    // Becomes the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool markerIsTrigger;
    bool kinematic;
};

// Runs the same row of triggers for each mix of solid or trigger marker and kinematic or
// velocity-driven body.
class TriggerRowTest : public PhysicsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TriggerRowTest, ReportsEachVolumeOnceInOrderToBothSides) {
    const RowCase rc = GetParam();
    // Volumes 1 m wide stand at x 3, 6 and 9. The gaps are wider than the marker, so it leaves one
    // before it reaches the next.
    for (int i = 0; i < 3; ++i) Box("V" + std::to_string(i), {3.0f * (i + 1), 0, 0}, {1, 1, 1}, true)
        ->AddComponent<Recorder>();
    GameObject* mover = GameObject::Create("Mover");
    Rigidbody* rb = Body(mover, false);
    rb->SetIsKinematic(rc.kinematic);
    mover->AddComponent<Recorder>();
    GameObject* marker = Box("Marker", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, rc.markerIsTrigger, mover->transform());
    marker->AddComponent<Recorder>();
    world.Step();
    // The kinematic mover covers 300 * 0.05 = 15 m and the driven one about 3 * 0.02 * 300 = 18 m.
    // Both end well past x 9.6, where the marker has cleared the last volume.
    for (int i = 0; i < 300; ++i) {
        if (rc.kinematic) rb->MovePosition(mover->transform()->position() + Vector3(0.05f, 0, 0));
        else rb->SetVelocity({3, 0, 0});
        world.Step(0.02);
    }
    ASSERT_GT(mover->transform()->position().x, 11.0f);
    const std::vector<std::string> volumes = {"V0 enter Marker", "V0 exit Marker", "V1 enter Marker",
                                              "V1 exit Marker",  "V2 enter Marker", "V2 exit Marker"};
    // An exact list: a repeated enter, a missed exit or a wrong order would all fail. The order
    // between the two sides of one contact is left open, since each side is filtered on its own.
    EXPECT_EQ(Only("V"), volumes);
    const std::vector<std::string> markerSide = {"Marker enter V0", "Marker exit V0", "Marker enter V1",
                                                 "Marker exit V1",  "Marker enter V2", "Marker exit V2"};
    EXPECT_EQ(Only("Marker"), markerSide);
    // The body's object hears its child collider's contacts too.
    EXPECT_EQ(Only("Mover").size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerRowTest,
                         ::testing::Values(RowCase{"TriggerMarkerKinematic", true, true},
                                           RowCase{"TriggerMarkerVelocity", true, false},
                                           RowCase{"SolidMarkerKinematic", false, true},
                                           RowCase{"SolidMarkerVelocity", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Turned by 30 degrees, the marker's bounding box reaches 0.1 * cos 30 + 1 * sin 30 = 0.587 from
// its centre, down to x 0.41 and so past the trigger's side at 0.5. The box itself passes the
// trigger with a gap of about 0.1, so a test on bounding boxes alone would report a false enter.
TEST_F(PhysicsTest, RotatedMarkerBesideTriggerDoesNotEnter) {
    Box("Side", {0, 0, 0}, {1, 1, 1}, true)->AddComponent<Recorder>();
    GameObject* marker = Box("Marker", {1.0f, 0, 0}, {0.2f, 0.2f, 2.0f}, true);
    marker->transform()->SetEulerAngles({0, 30, 0});
    world.RunFor(0.2);
    const Bounds a = marker->GetComponent<Collider>()->bounds();
    ASSERT_LT(a.min.x, 0.5f);  // the bounding boxes overlap
    EXPECT_TRUE(Only("Side").empty());
    // Moved 0.4 closer, the shapes themselves overlap, which shows that the silence before was not
    // a dead trigger.
    marker->transform()->SetPosition({0.6f, 0, 0});
    world.RunFor(0.1);
    EXPECT_EQ(Only("Side"), std::vector<std::string>{"Side enter Marker"});
}

// A sleeping body may drop out of active contact processing. The three seconds after it falls
// asleep would show a false exit, or an exit and a second enter, if the overlap record depended on
// it being awake.
TEST_F(PhysicsTest, BodyAsleepInsideTriggerStaysInside) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Zone", {0, 1, 0}, {4, 2, 4}, true)->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate);
    world.RunUntil([&] { return rb->IsSleeping(); }, 10.0);
    ASSERT_TRUE(rb->IsSleeping());
    world.RunFor(3.0);
    EXPECT_EQ(Only("Zone"), std::vector<std::string>{"Zone enter Crate"});
}

// Stay events come every step to the components that handle them, on the collider's object and its body's, beside
// components that do not (a component added later hears them from its next step).
TEST_F(PhysicsTest, StayEventsReachEveryHandlerEachStepBesideComponentsWithoutOne) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true);
    zone->AddComponent<Recorder>();  // handles enter and exit only
    auto* zoneStays = zone->AddComponent<StayCounter>();
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->AddComponent<Recorder>();
    GameObject* mover = GameObject::Create("Mover");
    mover->transform()->SetPosition({0, 0.5f, 0});
    Body(mover, true);
    mover->AddComponent<Recorder>();
    auto* moverStays = mover->AddComponent<StayCounter>();
    // The collider is on a child, so the mover's counter hears stays only if events also go to the
    // object that owns the body.
    Box("Part", {0, 0, 0}, {1, 1, 1}, false, mover->transform());  // the collider on a child of the body
    world.RunFor(1.0);
    const int inside = zoneStays->triggerStays;
    EXPECT_GT(inside, 10);
    // Both sides must hear the same number of trigger stays, one per step for each.
    EXPECT_EQ(moverStays->triggerStays, inside);
    EXPECT_GT(moverStays->collisionStays, 10);

    auto* late = ground->AddComponent<StayCounter>();
    // The baseline is taken once the late component has started, so both counters are compared
    // over the same steps.
    world.Steps(2);  // it starts
    const int before = moverStays->collisionStays, lateBefore = late->collisionStays;
    world.RunFor(0.5);
    EXPECT_GT(moverStays->collisionStays, before + 5);
    // The mover's one collider rests on the ground throughout, so both sides gain the same count
    // even though the ground's handler came later.
    EXPECT_EQ(late->collisionStays - lateBefore, moverStays->collisionStays - before);
    EXPECT_EQ(zoneStays->triggerStays, moverStays->triggerStays);
    // The zone's lower face and the ground's top face meet at y 0; that touch must not count as an
    // overlap for the ground.
    EXPECT_EQ(late->triggerStays, 0);
}

// Four ways for a collider to vanish while inside a zone: switched off, deactivated through its
// parent, destroyed with its parent, or destroyed alone. None of them moves it out, so the exit
// has to come from noticing that it is gone.
TEST_F(PhysicsTest, RemovingMoverInsideTriggerGivesExit) {
    enum How { DisableCollider, Deactivate, DestroyObject, DestroyCollider };
    for (How how : {DisableCollider, Deactivate, DestroyObject, DestroyCollider}) {
        // The cases reuse the same names, so events from the last one would be counted again.
        events.clear();
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zone->AddComponent<Recorder>();
        GameObject* mover = GameObject::Create("Mover");
        // Tells at the end whether the mover still exists; the raw pointer could not.
        Ref<GameObject> moverRef(mover);
        Body(mover, false)->SetIsKinematic(true);
        GameObject* marker = Box("Marker", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, false, mover->transform());
        world.Steps(3);
        ASSERT_EQ(Only("Zone"), std::vector<std::string>{"Zone enter Marker"}) << how;
        if (how == DisableCollider) marker->GetComponent<Collider>()->SetEnabled(false);
        if (how == Deactivate) mover->SetActive(false);
        if (how == DestroyObject) Destroy(mover);
        if (how == DestroyCollider) Destroy(marker->GetComponent<Collider>());
        world.Steps(3);
        EXPECT_EQ(Only("Zone"), (std::vector<std::string>{"Zone enter Marker", "Zone exit Marker"})) << how;
        DestroyImmediate(zone);
        // In the DestroyObject case the mover is already gone, and destroying it a second time has
        // to be avoided.
        if (moverRef) DestroyImmediate(moverRef.Get());
    }
}

// Removing an overlapping collider normally gives an exit, as the test above shows. A scene unload
// takes both sides away, and the zone must then stay at its single enter event. Neither object has
// a body here; a trigger and a plain collider are enough for that enter.
TEST_F(PhysicsTest, UnloadingSceneSendsNoExit) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->AddComponent<Recorder>();
    Box("Marker", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    world.Steps(2);
    ASSERT_EQ(Only("Zone").size(), 1u);
    world.engine().UnloadSceneNow(world.engine().ActiveScene());
    EXPECT_EQ(Only("Zone").size(), 1u);
}

// From y 10 straight down, the trigger zone's top at 2.5 comes first and the ground's top at 0
// second. The table changes the mask and the trigger switch to decide which is reported.
TEST_F(PhysicsTest, CastsHonourLayerMasksAndTriggerSwitch) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->SetLayer(8);
    GameObject* zone = Box("Zone", {0, 2, 0}, {2, 1, 2}, true);
    zone->SetLayer(9);
    const Vector3 from(0, 10, 0), down(0, -1, 0);
    struct Case { const char* name; uint32_t mask; QueryTriggerInteraction q; const char* hit; };
    const Case cases[] = {
        {"all, triggers by default", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, "Zone"},
        {"triggers ignored", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Ground"},
        {"trigger layer masked out", 1u << 8, QueryTriggerInteraction::Collide, "Ground"},
        {"nothing on that layer", 1u << 10, QueryTriggerInteraction::Collide, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = Physics::Raycast(from, down, &hit, 100, c.mask, c.q);
        ASSERT_EQ(any, c.hit != nullptr) << c.name;
        // After a miss there is no collider to read.
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.hit) << c.name;
        RaycastHit sphere;
        // The sphere cast has to pick the same collider as the ray under the same filters.
        ASSERT_TRUE(Physics::SphereCast(from, 0.25f, down, &sphere, 100, c.mask, c.q)) << c.name;
        EXPECT_EQ(sphere.collider->gameObject()->name(), c.hit) << c.name;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, down, &hit, 100, 1u << 8));
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(from, down, &hit, 5.0f, 1u << 8));  // too short
    // The zone and the ground: unlike Raycast, this does not stop at the first hit.
    EXPECT_EQ(Physics::RaycastAll(from, down, 100).size(), 2u);
    EXPECT_TRUE(Physics::Linecast({0, 5, 0}, {0, -1, 0}, &hit, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(Physics::OverlapSphere({0, 2, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 2, 0}, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore).empty());
    // The second argument is half the size: y runs from -0.5 to 2.5 and takes in both boxes. Read
    // as a full size it would span 0.25 to 1.75 and miss the ground.
    EXPECT_EQ(Physics::OverlapBox({0, 1, 0}, {0.5f, 1.5f, 0.5f}).size(), 2u);
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 0.5f));
    // A moved collider is hit where it is now.
    zone->transform()->SetPosition({50, 2, 0});
    world.Step();
    ASSERT_TRUE(Physics::Raycast(from, down, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
}

// Checks that precision holds on a box 2 km wide, where a small relative error in the cast would
// move the hit by more than the 1 mm allowed.
TEST_F(PhysicsTest, RaysHitLargeBoxesExactly) {
    // City ground: one big box; far from its centre a ray must still land on its top face.
    Box("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    GameObject* ramp = Box("Ramp", {300, 0, 300}, {40, 2, 40});
    ramp->transform()->SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)));
    // The rays go down at z = -0.7 * x, the other side of z 0 from the ramp, so one hit is the
    // full count. At x 950 the point is still inside the 1000 m half width.
    for (float x : {3.0f, 137.3f, 611.7f, 950.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 2, -0.7f * x}, {0, -1, 0}, &hit)) << x;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << x;
        EXPECT_NEAR(hit.distance, 2.0f, 1e-3f) << x;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << x;
        EXPECT_EQ(Physics::RaycastAll({x, 2, -0.7f * x}, {0, -1, 0}).size(), 1u) << x;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({300, 10, 300}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ramp");
    // The tilted top face is 1 m from the centre along its normal, so straight up it is 1 / cos 30
    // = 1.155 m away. The normal leans to x = -sin 30 = -0.5.
    EXPECT_NEAR(hit.point.y, 1.0f / std::cos(glm::radians(30.0f)), 1e-3f);  // top face 1 m above the tilted centre
    EXPECT_NEAR(hit.normal.x, -0.5f, 1e-4f);
    // A ray that starts inside a box does not report that box.
    EXPECT_FALSE(Physics::Raycast({5, -0.5f, 5}, {0, -1, 0}, &hit, 0.4f));
}

// Runs the same drop with the layer pair colliding and then ignored. The pair is set as (8, 9) and
// read as (9, 8), so the matrix has to be symmetric.
TEST_F(PhysicsTest, LayerCollisionMatrixKeepsLayersApart) {
    for (bool ignore : {false, true}) {
        Physics::IgnoreLayerCollision(8, 9, ignore);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), ignore);
        GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        ground->SetLayer(8);
        GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
        crate->SetLayer(9);
        Body(crate);
        world.RunFor(2.0);
        // With the pair ignored the crate falls freely for two seconds, about 20 m, so -2 is a
        // safe mark for having passed through the ground.
        if (ignore) EXPECT_LT(crate->transform()->position().y, -2.0f);
        else EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
        DestroyImmediate(ground);
        DestroyImmediate(crate);
    }
}

// One joint on the truck tows a first trailer, lets it go, takes a second and lets that go too.
// The anchor lies 1 m behind the truck, halfway to a trailer 2 m back, so the distance between
// centres should stay near 2 while towing.
TEST_F(PhysicsTest, BallJointConnectedBodyCanBeSwitchedAndCleared) {
    GameObject* truck = Box("Truck", {0, 0, 0}, {1, 1, 1});
    Rigidbody* truckBody = Body(truck, false);
    GameObject* t1 = Box("Trailer1", {0, 0, -2}, {1, 1, 1});
    Rigidbody* b1 = Body(t1, false);
    GameObject* t2 = Box("Trailer2", {5, 0, -2}, {1, 1, 1});
    Rigidbody* b2 = Body(t2, false);
    Physics::IgnoreLayerCollision(0, 0, false);
    auto* joint = truck->AddComponent<CharacterJoint>();
    joint->SetAnchor({0, 0, -1});
    joint->SetAxis({0, 0, 1});
    joint->SetConnectedBody(b1);
    EXPECT_EQ(joint->connectedBody(), b1);
    // Velocity is set again before every step, because the trailer's pull would otherwise slow the
    // truck down.
    auto drive = [&](Vector3 v, double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            truckBody->SetVelocity(v);
            world.Step(0.02);
        }
    };
    drive({0, 0, 2}, 1.0);
    // Two metres of towing bring the trailer from z -2 to about 0; had the joint not held, it
    // would still be at -2.
    EXPECT_GT(t1->transform()->position().z, -0.5f);  // towed along
    EXPECT_NEAR(glm::distance(truck->transform()->position(), t1->transform()->position()), 2.0f, 0.1f);
    const Vector3 t2Before = t2->transform()->position();
    EXPECT_NEAR(glm::distance(t2Before, Vector3(5, 0, -2)), 0.0f, 1e-3f);

    // Switch to the second trailer: move the truck in front of it first.
    joint->SetConnectedBody(nullptr);
    // With no connected body the truck can be moved without dragging the first trailer along.
    EXPECT_EQ(joint->connectedBody(), nullptr);
    truckBody->SetVelocity({0, 0, 0});
    b1->SetVelocity({0, 0, 0});
    // Two metres ahead of the second trailer is the same layout the first one started with, so the
    // joint has no gap to close when it connects.
    truck->transform()->SetPosition(t2->transform()->position() + Vector3(0, 0, 2));
    truckBody->SetVelocity({0, 0, 0});
    world.Step(0.02);
    joint->SetConnectedBody(b2);
    // Taken after the switch, so the later check measures what happens while the second trailer is
    // being towed.
    const Vector3 t1Parked = t1->transform()->position();
    drive({0, 0, 2}, 1.0);
    EXPECT_GT(t2->transform()->position().z, -1.0f);
    EXPECT_NEAR(glm::distance(truck->transform()->position(), t2->transform()->position()), 2.0f, 0.1f);
    EXPECT_LT(glm::distance(t1->transform()->position(), t1Parked), 0.3f);  // the first stays behind

    joint->SetConnectedBody(nullptr);
    b2->SetVelocity({0, 0, 0});
    const Vector3 t2Parked = t2->transform()->position();
    world.RunFor(0.5);
    // The truck still has the speed from the last drive and moves on, so a joint that still held
    // would pull the stopped trailer far beyond 0.05 m.
    EXPECT_LT(glm::distance(t2->transform()->position(), t2Parked), 0.05f);
}

// The crate starts 0.1 m above its resting height. With time stopped it must hang there exactly,
// with no step counted; half a second of running time is then plenty for it to land.
TEST_F(PhysicsTest, TimeScaleZeroRunsNoStepAndNoContacts) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1});
    Body(crate);
    crate->AddComponent<Recorder>();
    Time::timeScale = 0;
    // Compared with a stored count because the world may already have stepped during set-up.
    const long steps = PhysicsWorld::Current()->stepCount();
    world.RunFor(1.0);
    EXPECT_EQ(PhysicsWorld::Current()->stepCount(), steps);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 0.6f);
    EXPECT_TRUE(events.empty());
    Time::timeScale = 1;
    world.RunFor(0.5);
    EXPECT_FALSE(Only("Crate hit").empty());
}

TEST_F(PhysicsTest, ReparentedColliderMovesToTheNewBody) {
    GameObject* a = GameObject::Create("A");
    Rigidbody* ra = Body(a, false);
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({10, 0, 0});
    Rigidbody* rbB = Body(b, false);
    GameObject* part = Box("Part", {0, 0, 0}, {1, 1, 1}, false, a->transform());
    auto* col = part->GetComponent<Collider>();
    world.Step();
    EXPECT_EQ(col->attachedRigidbody(), ra);
    // Passing false keeps the local position, so the part jumps to B's place at x 10, where the
    // rays below look for it.
    part->transform()->SetParent(b->transform(), false);
    // Ownership is checked after a step in both cases, so this test does not promise that it
    // changes at the moment of reparenting.
    world.Step();
    EXPECT_EQ(col->attachedRigidbody(), rbB);
    EXPECT_TRUE(ra->attachedColliders().empty());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.rigidbody, rbB);
    // Removing the body leaves the collider static.
    DestroyImmediate(rbB);
    world.Step();
    // Just the body component was destroyed. The object and its child collider live on, and the
    // ray below still hits the part, now with no body to report.
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Components and fields are reached by name here, with values passed as generic Value objects; the
// typed getters then show that they arrived, the mass having been given as a double.
TEST_F(PhysicsTest, TemplateFieldsAndBadMeshInput) {
    GameObject* go = GameObject::Create("Thing");
    Component* c = go->AddComponent("BoxCollider");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(SetFieldByName(*c, "size", Value(Vector3(2, 3, 4))));
    EXPECT_TRUE(SetFieldByName(*c, "isTrigger", Value(true)));
    EXPECT_EQ(static_cast<BoxCollider*>(c)->size(), Vector3(2, 3, 4));
    Component* r = go->AddComponent("Rigidbody");
    EXPECT_TRUE(SetFieldByName(*r, "mass", Value(3.0)));
    EXPECT_TRUE(SetFieldByName(*r, "isKinematic", Value(true)));
    EXPECT_FLOAT_EQ(static_cast<Rigidbody*>(r)->mass(), 3.0f);
    auto* mesh = go->AddComponent<MeshCollider>();
    // Three vertices allow indices 0 to 2, so 5 is refused. The whole mesh is dropped, not just
    // the bad triangle, which is why the index list is empty afterwards.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 5});
    EXPECT_TRUE(world.log().Contains("out of range"));
    EXPECT_TRUE(mesh->indices().empty());
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    EXPECT_TRUE(world.log().Contains("not a multiple of 3"));
    // The collider now has no triangles, and a step has to cope with that.
    world.Step();
}

TEST_F(PhysicsTest, StaticMeshColliderIsHitAndCarries) {
    GameObject* road = GameObject::Create("Road");
    auto* mesh = road->AddComponent<MeshCollider>();
    // A flat square 20 m wide made of two triangles, wound so that both normals point up.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Body(ball);
    world.RunFor(3.0);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The point (3, 3) lies on the diagonal shared by the two triangles, so this also checks that
    // a ray does not slip through the seam.
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider, mesh);
}


// Traffic's contacts: a kinematic car moved by its transform only (no MovePosition) and a big trigger zone carried
// by a dynamic body sweep over static trigger points; both sides of every pair hear enter and exit, trigger
// against trigger included; the moved car still collides with a dynamic body.
TEST_F(PhysicsTest, TransformMovedKinematicCarAndCarriedZoneReportToBothSides) {
    // Trigger points 1 m wide at x 4 and x 10, on the car's path along z 0.
    for (int i = 0; i < 2; ++i) Box("P" + std::to_string(i), {4.0f + 6.0f * i, 0, 0}, {1, 1, 1}, true)
        ->AddComponent<Recorder>();
    GameObject* npc = GameObject::Create("Npc");
    Body(npc, false)->SetIsKinematic(true);
    npc->AddComponent<Recorder>();
    Box("NpcBody", {0, 0, 0}, {1, 1, 2}, false, npc->transform());
    // Parked at z 30, so that the player and its zone stay clear of the car during the first
    // sweep.
    GameObject* player = Box("Player", {0, 0, 30}, {1, 1, 1});
    Body(player, false);
    Box("Zone", {0, 0, 0}, {3, 3, 3}, true, player->transform())->AddComponent<Recorder>();
    world.Step();
    // The car covers 200 * 0.1 = 20 m and so ends past both points.
    for (int i = 0; i < 200; ++i) {
        npc->transform()->SetPosition(npc->transform()->position() + Vector3(0.1f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_EQ(Only("P0"), (std::vector<std::string>{"P0 enter NpcBody", "P0 exit NpcBody"}));
    EXPECT_EQ(Only("P1"), (std::vector<std::string>{"P1 enter NpcBody", "P1 exit NpcBody"}));
    // The space in the prefix keeps out events heard by "NpcBody". Two points with an enter and an
    // exit each make four.
    EXPECT_EQ(Only("Npc ").size(), 4u) << "the car's object hears its collider's trigger contacts";
    events.clear();
    // the zone (a trigger on the player's dynamic body) is moved over P1 and away again
    player->transform()->SetPosition({10, 0, 0});
    world.RunFor(0.1);
    player->transform()->SetPosition({10, 0, 30});
    world.RunFor(0.1);
    // The player's own box and its 3 m zone both cover P1, and each collider gives its own enter
    // and exit.
    EXPECT_EQ(Only("P1"), (std::vector<std::string>{"P1 enter Player", "P1 enter Zone", "P1 exit Player", "P1 exit Zone"}));
    EXPECT_EQ(Only("Zone"), (std::vector<std::string>{"Zone enter P1", "Zone exit P1"}));
    events.clear();
    // the kinematic car, moved by its transform into a dynamic box, collides with it
    GameObject* crate = Box("Crate", {22, 0, 0}, {1, 1, 1});
    Body(crate, false);
    crate->AddComponent<Recorder>();
    // The car's front is at x 20.5 and the crate's near side at 21.5, so 4 m of travel is sure to
    // reach it.
    for (int i = 0; i < 40; ++i) {
        npc->transform()->SetPosition(npc->transform()->position() + Vector3(0.1f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_FALSE(Only("Crate hit NpcBody").empty());
    // The collider is on the child, but the recorder is on the car's root object, which owns the
    // body.
    EXPECT_FALSE(Only("Npc hit Crate").empty());
}

// The closest hit along a ray, against layers picked by name.
TEST_F(PhysicsTest, ClosestRayHitOnLayersByName) {
    const int npcLayer = Layers::NameToLayer("NpcCar"), ground = Layers::NameToLayer("Ground");
    // A negative layer means the name was not found, and shifting by it below would be undefined.
    ASSERT_GE(npcLayer, 0);
    ASSERT_GE(ground, 0);
    // The far box is made before the middle one, so a query that returned the first match instead
    // of the closest would fail.
    GameObject* far = Box("Far", {0, 0, 6}, {1, 1, 1});
    far->SetLayer(npcLayer);
    GameObject* nearOther = Box("NearOtherLayer", {0, 0, 2}, {1, 1, 1});
    nearOther->SetLayer(ground);
    GameObject* mid = Box("Mid", {0, 0, 4}, {1, 1, 1});
    mid->SetLayer(npcLayer);
    world.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 10, 1u << npcLayer));
    EXPECT_EQ(hit.collider->gameObject(), mid);
    // The middle box's near face is at 4 - 0.5 = 3.5, so the 3.4 m ray below ends just short of
    // it.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 3.4f, 1u << npcLayer)) << "too short";
    // With both layers in the mask, the nearer box that was skipped before becomes the closest
    // hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, 10, (1u << npcLayer) | (1u << ground)));
    EXPECT_EQ(hit.collider->gameObject(), nearOther);
}

}  // namespace
}  // namespace engine
