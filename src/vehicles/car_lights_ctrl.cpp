#include "vehicles/car_lights_ctrl.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(CarLightsCtrl, engine::Component)
void CarLightsCtrl::Describe(engine::TypeBuilder<CarLightsCtrl>& t) {
    t.Field("targetVehicle", &CarLightsCtrl::targetVehicle);
    t.Field("rigidbody", &CarLightsCtrl::rigidbody);
    t.Field("breakLight", &CarLightsCtrl::breakLight);
    t.Field("rightLight", &CarLightsCtrl::rightLight);
    t.Field("leftLight", &CarLightsCtrl::leftLight);
    t.Field("insideView", &CarLightsCtrl::insideView);
    t.Field("outsideView", &CarLightsCtrl::outsideView);
    t.Field("useFirstView", &CarLightsCtrl::useFirstView);
    t.Method("ChangeToFirstView", &CarLightsCtrl::ChangeToFirstView);
    t.Method("ChangeOtherView", &CarLightsCtrl::ChangeOtherView);
}

void CarLightsCtrl::Start() {
    if (!targetVehicle) targetVehicle = GetComponent<engine::CarController>();
    if (!rigidbody && targetVehicle) rigidbody = targetVehicle->rigidbody();
}

void CarLightsCtrl::ChangeToFirstView() {
    isInFirstView = true;
    if (insideView) insideView->SetActive(true);
    if (outsideView) outsideView->SetActive(false);
}

void CarLightsCtrl::ChangeOtherView() {
    isInFirstView = false;
    if (insideView) insideView->SetActive(false);
    if (outsideView) outsideView->SetActive(true);
}

void CarLightsCtrl::SetLightsOn(const std::vector<engine::Ref<engine::GameObject>>& lights, bool on) {
    for (const auto& l : lights)
        if (engine::GameObject* go = l.Get()) go->SetActive(on);
}
