/*
 * These tests check object references and transforms through the engine's public calls, with a
 * fresh World in each test. The first follows a reference from a live object through its deferred
 * destruction to the creation of another object. The others set angles, positions and parents and
 * compare what the transform reports with values worked out by hand or with the inverse operation.
 * Directions and positions are compared with a small tolerance, since they pass through float
 * rotations.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Lives at namespace scope, so it is built before the test's World and outlasts it. Its value must
// not depend on the lifetime of the engine that owned the object.
engine::Ref<GameObject> g_staticRef;

TEST(Ref, ReadsNullAfterTheEndOfFrameDestroyAlsoFromAStatic) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("held");
    auto* t = go->transform();
    g_staticRef = go;
    engine::Ref<engine::Transform> tref(t);
    // Destroy just schedules the removal: the reference still yields the object here and turns
    // null once Step has finished the frame. The reference to the transform goes null with its
    // object.
    engine::Destroy(go);
    EXPECT_EQ(g_staticRef.Get(), go);
    world.Step();
    EXPECT_EQ(g_staticRef.Get(), nullptr);
    EXPECT_TRUE(g_staticRef.WasDestroyed());
    EXPECT_FALSE(tref);
    // A new object reusing the slot is not mistaken for the old one.
    GameObject* other = GameObject::Create("other");
    EXPECT_EQ(g_staticRef.Get(), nullptr);
    EXPECT_NE(other->GetInstanceID(), 0);
}

TEST(Transform, EulerConventionTurnsForwardAsDocumented) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("e");
    // Pitch 30 tips forward (0, 0, 1) to (0, -0.5, 0.866), then yaw 90 turns it to (0.866, -0.5,
    // 0). With the two turns in the other order the result would be (1, 0, 0), so the expectation
    // fixes the order as well as the signs.
    go->transform()->SetEulerAngles({30, 90, 0});
    ExpectNear(go->transform()->forward(), {0.8660254f, -0.5f, 0.0f});
}

TEST(Transform, EulerReadBackLiesInZeroTo360) {
    engine::testing::World world;
    auto* t = GameObject::Create("e")->transform();
    // Negative angles and angles past a full turn go in and must come back wrapped: -30 reads as
    // 330, 370 as 10 and 720 as 0.
    const Vector3 cases[] = {{-30, 0, 0}, {0, -90, 0}, {10, 370, -5}, {0, 720, 0}, {45, 180, 30}};
    for (Vector3 e : cases) {
        t->SetLocalEulerAngles(e);
        Vector3 r = t->localEulerAngles();
        // The range is half open, so a full turn has to read as 0 and not as 360.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(r[i], 0.0f);
            EXPECT_LT(r[i], 360.0f);
        }
        // Same rotation whatever the representation.
        ExpectNear(engine::EulerToQuaternion(r) * Vector3(0, 0, 1), engine::EulerToQuaternion(e) * Vector3(0, 0, 1));
    }
}

TEST(Transform, WorldLocalRoundTripsUnderARotatedScaledParent) {
    engine::testing::World world;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // Local +x of a parent turned 90 degrees about y points to world -z, scaled by 2.
    ExpectNear(child->transform()->position(), {1, 2, 1});
    // Setting a world position solves for the local one. The offset from the parent is (4, 3, 2),
    // undoing the turn gives (-2, 3, 4), and undoing the scale gives (-1, 1.5, 2).
    child->transform()->SetPosition({5, 5, 5});
    ExpectNear(child->transform()->position(), {5, 5, 5});
    ExpectNear(parent->transform()->TransformPoint(child->transform()->localPosition()), {5, 5, 5});
    ExpectNear(parent->transform()->InverseTransformPoint({5, 5, 5}), child->transform()->localPosition());

    // Re-parenting keeps the world pose when asked, else the local pose.
    GameObject* other = GameObject::Create("o");
    other->transform()->SetPosition({-4, 0, 0});
    // The new parent is neither turned nor scaled, so keeping the world position (5, 5, 5) makes
    // the local one (9, 5, 5).
    child->transform()->SetParent(other->transform(), true);
    ExpectNear(child->transform()->position(), {5, 5, 5});
    const Vector3 local = child->transform()->localPosition();
    // With false the local (9, 5, 5) stays as it is and the world position moves with the new
    // parent.
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), local);
}

TEST(Transform, HierarchyQueriesAndRefusedCycles) {
    engine::testing::World world;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", b->transform());
    GameObject* d = GameObject::Create("d", a->transform());
    // The path starts at the children of a and does not name a itself, whereas GameObject::Find
    // below starts from a root object.
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    EXPECT_EQ(a->transform()->Find("b/x"), nullptr);
    EXPECT_EQ(c->transform()->root(), a->transform());
    EXPECT_EQ(d->transform()->GetSiblingIndex(), 1);
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), d->transform());
    // c lies below a, so this would close a loop. The call returns false, logs the reason and
    // leaves the tree unchanged, which the look-up of "a/b/c" confirms.
    EXPECT_FALSE(a->transform()->SetParent(c->transform()));
    EXPECT_TRUE(world.log().Contains("descendant"));
    EXPECT_EQ(GameObject::Find("a/b/c"), c);
    // A null parent turns c into a root of the same scene, placed after the existing roots.
    c->transform()->SetParent(nullptr);
    EXPECT_EQ(c->scene(), a->scene());
    EXPECT_EQ(a->scene()->roots().back(), c);
}

}  // namespace
