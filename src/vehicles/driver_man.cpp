/*
 * Each frame sets the figure's scale and steering animation from one car controller, which Start
 * looks up once.
 */
#include "vehicles/driver_man.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(DriverMan, engine::Component)
void DriverMan::Describe(engine::TypeBuilder<DriverMan>& t) {
    t.Field("targetVehicle", &DriverMan::targetVehicle);
    t.Field("animator", &DriverMan::animator);
}

void DriverMan::Start() {
    if (!animator) animator = GetComponent<engine::Animator>();
    // An assigned controller is kept; the search through the parents only fills an empty
    // reference.
    if (!targetVehicle) targetVehicle = GetComponentInParent<engine::CarController>();
    oldScale = transform()->localScale();
}

void DriverMan::Update() {
    engine::CarController* car = targetVehicle.Get();
    if (car == nullptr) return;
    if (!car->playerInput()) {
        // Computed from the stored start scale, not the current one, so repeated frames do not
        // shrink the figure further.
        transform()->SetLocalScale(oldScale * 0.01f);
        return;
    }
    transform()->SetLocalScale(oldScale);
    const float steer = car->steerInput();
    const char* state = steer > 0 ? "DriveTurnRight" : steer < 0 ? "DriveTurnLeft" : "IdleDrive";
    if (engine::Animator* a = animator.Get(); a && a->controller && !a->IsPlaying(state)) a->CrossFade(state, 0.1f);
    oldAxis = steer;
}
