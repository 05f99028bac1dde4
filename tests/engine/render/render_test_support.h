#pragma once
// Small scene builders and pixel readers for the render tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace rendertest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// The pixel at (x, y), origin at the top-left, of a top-down RGBA8 image `width` pixels wide.
Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y);
// True when each channel is within `tolerance` of the colour (0..1 channels).
bool Near(const Rgba& p, const engine::Color& c, int tolerance = 6);
std::string Describe(const Rgba& p);

// An unlit material of one colour.
std::shared_ptr<engine::gfx::Material> Flat(const engine::Color& c);
// A camera at `position` looking along +z, clearing to `background`.
engine::Camera* MakeCamera(engine::Vector3 position, const engine::Color& background, std::string name = "Camera");
// A unit cube scaled by `scale` at `position` with a flat colour.
engine::MeshRenderer* MakeCube(engine::Vector3 position, engine::Vector3 scale, const engine::Color& c,
                               std::string name = "Cube");

}  // namespace rendertest
