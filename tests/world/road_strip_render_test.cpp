// A curved road strip with a fence along each edge, rendered offscreen at 1280x720: the strip faces up and each
// fence's front faces away from the road (the inner fence, seen from outside the curve, shows its culled back).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/gfx/image_io.h"
#include "engine/gfx/material.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_host.h"
#include "spline_fixture.h"
#include "world/spline_road_maker.h"

namespace {

using engine::Vector3;

constexpr int kW = 1280, kH = 720;
// Radius of the road's centre line and half the road's width, so the edges run at radii 34 and 26.
constexpr float kR = 30, kHalf = 4;

// The curve's centre is at (-30, 0, 0) for each radius, so arcs of different radii stay parallel.
// At radius 30, 0 degrees gives the origin and 90 degrees gives (-30, 0, 30).
Vector3 Arc(float radius, float deg) {
    const float a = deg * 3.14159265f / 180;
    return {-kR + radius * std::cos(a), 0, radius * std::sin(a)};  // a left curve from the origin along +z
}

// Seven points 15 degrees apart, covering 0 to 90. Reversing the order keeps the shape but turns
// the direction of travel, and with it the side a fence faces.
std::vector<Vector3> ArcPoints(float radius, bool reversed) {
    std::vector<Vector3> out;
    for (int i = 0; i <= 6; ++i) out.push_back(Arc(radius, 15.0f * static_cast<float>(reversed ? 6 - i : i)));
    return out;
}

template <class M>
M* Maker(const std::vector<Vector3>& points, engine::Color color) {
    M* m = worldtest::MakeMaker<M>(points, engine::SplineInterpolation::CatmullRom);
    m->pointDirectionType = SplineMeshMaker::PointDirectionType::TangentDirection;
    m->Extrusion = SplineMeshMaker::MeshSegmentExtrusion::FixedDistance;
    m->ExtrusionParameter = 1;
    auto mat = std::make_shared<engine::gfx::Material>();
    // Unlit keeps lights out of the result, so the pixel tests can compare against the material
    // colours directly.
    mat->shader = engine::gfx::ShaderKind::Unlit;
    mat->color = color;
    m->gameObject()->template AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    return m;
}

struct Px {
    int r, g, b;
};

class RoadStripRender : public worldtest::SplineWorld {};

TEST_F(RoadStripRender, StripFacesUpAndFencesFaceOutwards) {
    ASSERT_TRUE(engine::RenderHost::EnableHeadless(kW, kH)) << "no EGL offscreen context on this machine";
    auto* road = Maker<SplineRoadMaker>(ArcPoints(kR, false), engine::Color(0.3f, 0.3f, 0.3f, 1));
    road->roadWidth = 2 * kHalf;
    auto* outer = Maker<SplineFenceMaker>(ArcPoints(kR + kHalf, false), engine::Color(0.9f, 0.1f, 0.1f, 1));
    outer->fenceHeight = 1.5f;
    // Run backwards, so that its front faces the centre of the curve, away from the road.
    auto* inner = Maker<SplineFenceMaker>(ArcPoints(kR - kHalf, true), engine::Color(0.9f, 0.1f, 0.1f, 1));
    inner->fenceHeight = 1.5f;

    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    // The camera stands outside the curve at radius 60 and looks down at the middle of the road.
    // Its line of sight to that point passes the outer fence about 2.9 m up, clear of the 1.5 m
    // height.
    const Vector3 eye = Arc(kR + 30, 45) + Vector3(0, 22, 0);
    camObj->transform()->SetPosition(eye);
    camObj->transform()->LookAt(Arc(kR, 45));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color(0.2f, 0.4f, 0.8f, 1);
    world.Steps(3);
    const auto rgba = engine::RenderHost::ReadScreenPixels();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(kW * kH * 4));
    // Saves the picture only when the variable names a directory.
    if (const char* dir = std::getenv("PARKSIM_TEST_PICTURES"))
        engine::gfx::SavePng(std::string(dir) + "/road_strip.png", kW, kH, rgba);

    auto at = [&](Vector3 worldPoint) {
        const Vector3 s = cam->WorldToScreenPoint(worldPoint);
        // Screen y counts from the bottom and image rows from the top, so y = 0 is row 719.
        const int x = static_cast<int>(s.x), y = kH - 1 - static_cast<int>(s.y);  // rows top-down
        EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << "," << y;
        // A failed EXPECT does not stop the test, so the clamp keeps the index inside the buffer.
        const size_t i = (static_cast<size_t>(std::clamp(y, 0, kH - 1)) * kW + static_cast<size_t>(std::clamp(x, 0, kW - 1))) * 4;
        return Px{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    auto isFence = [](Px p) { return p.r > 180 && p.g < 60 && p.b < 60; };
    // The road's grey is 0.3 * 255, about 77. The background, near (51, 102, 204), matches neither
    // this test nor the fence's.
    auto isRoad = [](Px p) { return std::abs(p.r - 77) < 20 && std::abs(p.g - 77) < 20 && std::abs(p.b - 77) < 20; };
    for (float deg : {20.0f, 45.0f, 70.0f}) {
        const Px centre = at(Arc(kR, deg));
        EXPECT_TRUE(isRoad(centre)) << deg << ": " << centre.r << "," << centre.g << "," << centre.b;
        // 0.75 m is half the fence's height, so the sample lands in the middle of its face.
        const Px outside = at(Arc(kR + kHalf, deg) + Vector3(0, 0.75f, 0));
        EXPECT_TRUE(isFence(outside)) << deg << ": " << outside.r << "," << outside.g << "," << outside.b;
        const Px inside = at(Arc(kR - kHalf, deg) + Vector3(0, 0.75f, 0));
        EXPECT_FALSE(isFence(inside)) << deg << ": " << inside.r << "," << inside.g << "," << inside.b;
    }
}

}  // namespace
