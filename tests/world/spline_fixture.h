/*
 * Builds the objects that the spline tests start from: MakeSpline creates a spline on its own game
 * object, MakeMaker adds a mesh filter and a maker to such an object, and SplineWorld supplies the
 * world they live in.
 */
#pragma once
// A headless world with small splines made in code.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/spline/spline.h"
#include "engine/testing/world.h"

namespace worldtest {

inline engine::Spline* MakeSpline(const char* name, const std::vector<engine::Vector3>& points,
                                  engine::SplineInterpolation kind = engine::SplineInterpolation::Linear,
                                  bool closed = false) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* s = go->AddComponent<engine::Spline>();
    s->interpolation = kind;
    s->closed = closed;
    s->AddControlPoints(points);
    return s;
}

// A spline object with a mesh filter and a maker of type M on it.
template <class M>
M* MakeMaker(const std::vector<engine::Vector3>& points,
             engine::SplineInterpolation kind = engine::SplineInterpolation::Linear, bool closed = false) {
    engine::Spline* s = MakeSpline("Maker", points, kind, closed);
    // The filter is added before the maker; tests read targetMeshFilter without ever assigning it.
    s->gameObject()->AddComponent<engine::MeshFilter>();
    return s->gameObject()->AddComponent<M>();
}

// Compares each axis separately, so eps bounds the error per component and not the distance.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SplineWorld : public ::testing::Test {
protected:
    // As a fixture member, the world and its log are new for every test.
    engine::testing::World world;
};

}  // namespace worldtest
