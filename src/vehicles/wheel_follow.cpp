/*
 * Copies the wheel collider's pose onto the model in LateUpdate, so after the frame's Updates;
 * without a collider the model stays put.
 */
#include "vehicles/wheel_follow.h"

#include "engine/core/transform.h"
#include "engine/vehicle/wheel_collider.h"

ENGINE_COMPONENT(WheelFollow, engine::Component)
void WheelFollow::Describe(engine::TypeBuilder<WheelFollow>& t) { t.Field("wheel", &WheelFollow::wheel); }

void WheelFollow::LateUpdate() {
    engine::WheelCollider* w = wheel.Get();
    if (w == nullptr) return;
    w->GetWorldPose(pos, rot);
    transform()->SetPositionAndRotation(pos, rot);
}
