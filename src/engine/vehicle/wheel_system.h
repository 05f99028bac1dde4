#pragma once
// Internal: the per-engine list of wheels and the physics-step callback that runs them. Each step first casts every
// wheel's ray and applies its suspension, then (with the load of every wheel of a body known) its tyre forces.
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Engine;
class WheelCollider;

class WheelSystem {
public:
    // The system of the current engine, or nullptr (no engine, or the vehicle module not installed).
    static WheelSystem* Current();
    void Add(WheelCollider* w);
    void Remove(WheelCollider* w);
    // One physics step over every enabled wheel (called by the physics world).
    void Step(float dt);
    int wheelCount() const { return static_cast<int>(wheels_.size()); }

private:
    std::vector<Ref<WheelCollider>> wheels_;
};

}  // namespace engine
