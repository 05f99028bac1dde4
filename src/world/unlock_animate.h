#pragma once
// The two-part pop of a lock icon: each part jumps to half its scale and springs back over 0.5 s, the
// second part 0.1 s after the first (game time). Used by the city buttons and the garage.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

class UnlockAnimate : public engine::Component {
    ENGINE_TYPE(UnlockAnimate)
    std::vector<engine::Ref<engine::Transform>> list;  // the two parts of the lock icon
    engine::Vector3 s1{1, 1, 1}, s2{1, 1, 1};          // their local scales, taken when it is created

    // Takes the scales when created (at the first frame when the parts are given later), so a pop asked for before
    // the first frame springs back to them.
    void Awake() override;
    void Start() override;
    // Plays the pop: the second part at once, the first 0.1 s later.
    void shake();
    void Play1();
    void Play2();

private:
    void Pop(int index, engine::Vector3 scale);
    void TakeScales();
    bool taken_ = false;
};
