#pragma once
// Small pipe pieces built in code for the puzzle and water tests: a piece with straight channels, each a linear
// spline between two openings (each opening faces into its channel) with a water strip along it.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/spline.h"
#include "vehicles/water_pipe.h"
#include "world/spline_road_maker.h"

namespace pipe_fixture {

// A channel under `piece` from local point a to local point b (the spline is written from `splineFrom` to the
// other end, so a reversed spline can be asked for).
inline WaterPipeSegmentDirection* AddChannel(WaterPipeSegment* piece, engine::Vector3 a, engine::Vector3 b,
                                             bool splineFromB = false, const std::string& name = "Channel") {
    using engine::GameObject;
    GameObject* go = GameObject::Create(name, piece->transform());
    auto* channel = go->AddComponent<WaterPipeSegmentDirection>();
    channel->waterPipe = piece;
    const engine::Vector3 dir = glm::normalize(b - a);
    auto opening = [&](const char* n, engine::Vector3 at, engine::Vector3 inward) {
        GameObject* o = GameObject::Create(n, go->transform());
        o->transform()->SetLocalPosition(at);
        o->transform()->SetLocalRotation(glm::quatLookAtLH(inward, engine::Vector3(0, 1, 0)));
        channel->connectPoints.emplace_back(o->transform());
    };
    opening("OpenA", a, dir);
    opening("OpenB", b, -dir);
    GameObject* water = GameObject::Create("Water", go->transform());
    water->AddComponent<engine::MeshFilter>();
    water->AddComponent<engine::MeshRenderer>();
    auto* spline = water->AddComponent<engine::Spline>();
    spline->interpolation = engine::SplineInterpolation::Linear;
    for (engine::Vector3 p : splineFromB ? std::vector<engine::Vector3>{b, a} : std::vector<engine::Vector3>{a, b}) {
        GameObject* cp = GameObject::Create("P", water->transform());
        cp->transform()->SetLocalPosition(p);
        cp->AddComponent<engine::SplineControlPoint>();
    }
    auto* maker = water->AddComponent<SplineRoadMaker>();
    maker->meshColliderFlag = false;
    maker->roadWidth = 0.6f;
    maker->targetSpline = spline;
    channel->fluidSimulate = maker;
    piece->pipeDirections.emplace_back(channel);
    return channel;
}

// A piece at a world position with one straight channel of `length` metres along +z (centred).
inline WaterPipeSegment* StraightPiece(const std::string& name, engine::Vector3 at, float length,
                                       WaterPipeDirectionType type = WaterPipeDirectionType::Straight) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* piece = go->AddComponent<WaterPipeSegment>();
    piece->pipeDirectionType = type;
    AddChannel(piece, {0, 0, -length / 2}, {0, 0, length / 2});
    return piece;
}

}  // namespace pipe_fixture
