/*
 * Gives the scene tests components whose state shows what the engine did to them: flags for
 * lifecycle calls, counts for bound method calls, and references to other objects. Wheel points at
 * a Counter, so the two can form links that loading and copying must keep intact.
 */
#pragma once
// Small components and paths shared by the scene tests.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/curves.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"
#include "engine/scene/resources.h"

namespace scenetest {

// A component with a field of every kind content sets.
class Counter : public engine::Component {
    ENGINE_TYPE(Counter)
    int hits = 0;
    int pings = 0;
    float speed = 0;
    std::string label;
    engine::Color tint{1, 1, 1, 1};
    engine::Vector3 offset{0, 0, 0};
    engine::Ref<Counter> other;
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<Counter>> friends;
    engine::AnimationCurve curve;
    engine::Gradient gradient;
    std::shared_ptr<engine::ImageData> icon;
    engine::EventBinding onClick;
    bool sawOtherInAwake = false;
    bool awoken = false;
    bool started = false;

    // Reads `other` during Awake itself, so a test can tell whether references were filled in
    // before Awake or only afterwards.
    void Awake() override { awoken = true; sawOtherInAwake = other.Get() != nullptr; }
    void Start() override { started = true; }
    // Adds `n` and does not count calls, so the argument passed by a binding shows in `hits`.
    void Hit(int n) { hits += n; }
    void Ping() { ++pings; }
};

class Wheel : public engine::Component {
    ENGINE_TYPE(Wheel)
    float radius = 1;
    engine::Ref<Counter> hub;
};

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "scene";
}

}  // namespace scenetest
