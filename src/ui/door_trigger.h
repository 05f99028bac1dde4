#pragma once
// Shows a UI tween while anything is inside its trigger: the first collider in shows it, the last one out hides
// it. Every collider counts.
#include "engine/core/component.h"

namespace Varnel::Widget {
class UITween;
}

class DoorTrigger : public engine::Component {
    ENGINE_TYPE(DoorTrigger)

    engine::Ref<Varnel::Widget::UITween> uitween;
    int num = 0;  // colliders inside

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
