#pragma once
// Shakes: the value jumps around its start along a random path and comes back to the start at the end.
#include <functional>

#include "engine/base/math.h"
#include "engine/tween/tween.h"

namespace engine::tween {

// The path: vibrato = direction changes per second (at least 2 over the shake); each point lies at `strength`
// (per axis for a Vector3) from the start, its direction turned from the opposite of the previous one by up to
// `randomness` degrees (0..180); with fadeOut the points shrink linearly to nothing at the end; snapping rounds
// the written values to whole numbers. The tween's ease (Linear for shakes) runs along the path.
// `random` returns floats in [0, 1] (the game passes its seeded source); the path is drawn when the shake starts,
// so a fixed random source gives the same shake. Without a random source a fixed internal one is used (warned).

// Shake of a Vector3 with per-axis strength.
TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                  Vector3 strength, int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true,
                  std::function<float()> random = {});
// Shake of a Vector3 with the same strength on every axis.
TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                  float strength, int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true,
                  std::function<float()> random = {});
// Shake of a float: the points alternate sides, their size varied by randomness / 180.
TweenHandle Shake(std::function<float()> getter, std::function<void(float)> setter, float duration, float strength,
                  int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true,
                  std::function<float()> random = {});

}  // namespace engine::tween
