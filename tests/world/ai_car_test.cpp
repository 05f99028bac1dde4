// The AI car: its steering rate, the target walking along the path and the switch to a following path at the
// end, stopping for what enters its trigger and resuming 4 s after the last blocker left, only on the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "spline_fixture.h"
#include "world/ai_car.h"
#include "world/easy_traffic.h"

namespace {

using engine::GameObject;
using engine::Vector3;

const int kGround = engine::Layers::NameToLayer("Ground");
const int kHuman = engine::Layers::NameToLayer("Human");
const int kVehicle = engine::Layers::NameToLayer("Vehicle");

class AICarTest : public worldtest::SplineWorld {
protected:
    GameObject* Ground() {
        GameObject* g = GameObject::Create("Ground");
        g->SetLayer(kGround);
        g->transform()->SetPosition(Vector3(0, -0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->SetSize(Vector3(400, 1, 400));
        return g;
    }
    // A car with a kinematic body (on gravity once pushed), a solid box and a trigger ahead of it.
    AICar* Car(engine::Spline* path) {
        GameObject* go = GameObject::Create("AICar");
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        auto* body = go->AddComponent<engine::BoxCollider>();
        body->SetSize(Vector3(1.8f, 1.2f, 4));
        body->SetCenter(Vector3(0, 0.6f, 0));  // its bottom at the origin
        GameObject* eye = GameObject::Create("Trigger", go->transform());
        auto* trig = eye->AddComponent<engine::BoxCollider>();
        trig->SetIsTrigger(true);
        trig->SetSize(Vector3(2, 1, 3));
        trig->SetCenter(Vector3(0, 0.9f, 3.6f));
        auto* car = go->AddComponent<AICar>();
        car->path = path;
        car->groundLayer = 1u << kGround;
        return car;
    }
    GameObject* Blocker(Vector3 at, bool trigger, int layer) {
        GameObject* b = GameObject::Create("Walker");
        b->SetLayer(layer);
        b->transform()->SetPosition(at);
        auto* c = b->AddComponent<engine::BoxCollider>();
        c->SetSize(Vector3(0.6f, 1.7f, 0.6f));
        c->SetIsTrigger(trigger);
        return b;
    }
};

TEST_F(AICarTest, SteeringRates) {
    struct Row {
        Vector3 local;
        float degreesPerSecond;
    } rows[] = {{{0, 0, 10}, 0}, {{3, 0, 3}, 78.54f}, {{-3, 0, 3}, -78.54f}, {{0, 0, -5}, 100}, {{-2, 0, -5}, 100}};
    for (const Row& r : rows) EXPECT_NEAR(AICar::SteerDegrees(r.local, 100, 1), r.degreesPerSecond, 0.01f);
}

TEST_F(AICarTest, FollowsItsPathAndTakesTheNextAtTheEnd) {
    Ground();
    auto* a = worldtest::MakeSpline("PathA", {{0, 0, 0}, {0, 0, 40}});
    auto* b = worldtest::MakeSpline("PathB", {{0, 0, 40}, {40, 0, 40}});
    a->LastVisibleControlPoint()->gameObject()->AddComponent<TrafficPointInfo>()->nextSegments.emplace_back(
        b->ControlPoint(0));
    AICar* car = Car(a);
    world.Step(1.0 / 60);
    EXPECT_NEAR(car->transform()->position().z, 0.01f + 3.0f / 60, 1e-3f) << "placed 0.01 m along, one frame driven";
    // the first target (3 m on from the start) was within 3 m at once: the next one, 6 m on
    EXPECT_NEAR(car->targetPosition.z, 6.0f, 1e-2f);
    bool sawEndTarget = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            if (car->path.Get() == a && car->nowTF == 1) {
                sawEndTarget = true;
                EXPECT_NEAR(car->targetPosition.z, 0.99f * 40, 1e-2f);
            }
            return car->path.Get() == b;
        },
        20, 1.0 / 60));
    EXPECT_TRUE(sawEndTarget) << "heads for 0.99 of the path before switching";
    world.RunFor(8, 1.0 / 60);
    EXPECT_GT(car->transform()->position().x, 15.0f) << "drives along the next path";
    EXPECT_NEAR(car->transform()->position().z, 40, 2.5f);
    // a path leading nowhere: the car stands
    ASSERT_TRUE(world.RunUntil([&] { return !car->isRun; }, 20, 1.0 / 60));
    const Vector3 at = car->transform()->position();
    world.RunFor(1, 1.0 / 60);
    worldtest::ExpectNear(car->transform()->position(), at);
}

TEST_F(AICarTest, StopsForBlockersAndResumesFourSecondsAfterTheLastLeft) {
    GameObject* ground = Ground();
    auto* path = worldtest::MakeSpline("Path", {{0, 0, 0}, {0, 0, 300}});
    AICar* car = Car(path);
    world.RunFor(1, 1.0 / 60);
    ASSERT_TRUE(car->isRun);
    const float z = car->transform()->position().z;
    // a person (trigger on "Human") and a solid crate step in front; the crate goes first, then the person
    GameObject* person = Blocker(Vector3(0, 0.9f, z + 3.6f), true, kHuman);
    GameObject* crate = Blocker(Vector3(0.5f, 0.9f, z + 4.2f), false, 0);
    GameObject* sign = Blocker(Vector3(-0.5f, 0.9f, z + 4.0f), true, 0);  // a plain trigger does not block
    world.Steps(6, 1.0 / 60);
    EXPECT_FALSE(car->isRun);
    EXPECT_EQ(car->triggerNumber, 2);
    EXPECT_FALSE(car->aiRigidbody->isKinematic()) << "pushed on by physics while stopped";
    engine::DestroyImmediate(crate);
    world.RunFor(6, 1.0 / 60);
    EXPECT_FALSE(car->isRun) << "one blocker is still there";
    EXPECT_EQ(car->triggerNumber, 1);
    engine::DestroyImmediate(person);
    engine::DestroyImmediate(sign);
    car->aiRigidbody->SetVelocity(Vector3(0.0f));
    world.RunFor(3.9, 1.0 / 60);
    EXPECT_FALSE(car->isRun);
    world.RunFor(0.2, 1.0 / 60);
    EXPECT_TRUE(car->isRun) << "4 s after the last blocker left, on the ground";
    // stopped by a vehicle's body off the ground: stays stopped
    ground->SetActive(false);
    const float z2 = car->transform()->position().z;
    GameObject* van = Blocker(Vector3(0, 0.9f, z2 + 3.6f), false, kVehicle);
    world.Steps(6, 1.0 / 60);
    EXPECT_FALSE(car->isRun);
    engine::DestroyImmediate(van);
    car->aiRigidbody->SetIsKinematic(true);
    world.RunFor(9, 1.0 / 60);
    EXPECT_FALSE(car->isRun) << "no ground below: it stays stopped";
}

}  // namespace
