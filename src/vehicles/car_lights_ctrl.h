#pragma once
// The lamps and the cabin view of a player car. This version switches between the cabin and the outside body
// and sets lamp groups on or off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
class GameObject;
class Rigidbody;
}  // namespace engine

class CarLightsCtrl : public engine::Component {
    ENGINE_TYPE(CarLightsCtrl)
    engine::Ref<engine::CarController> targetVehicle;  // its own car controller when not set
    engine::Ref<engine::Rigidbody> rigidbody;
    std::vector<engine::Ref<engine::GameObject>> breakLight;  // brake lamps
    std::vector<engine::Ref<engine::GameObject>> rightLight;  // right indicators
    std::vector<engine::Ref<engine::GameObject>> leftLight;   // left indicators
    engine::Ref<engine::GameObject> insideView;   // the cabin, shown in the cabin view
    engine::Ref<engine::GameObject> outsideView;  // the outside body, shown otherwise
    bool useFirstView = false;                    // the car has a cabin view
    bool isInFirstView = false;                   // the cabin view is in use

    // Cabin shown, outside body hidden.
    void ChangeToFirstView();
    // Cabin hidden, outside body shown.
    void ChangeOtherView();
    // Gives every object of the list that active state.
    static void SetLightsOn(const std::vector<engine::Ref<engine::GameObject>>& lights, bool on);

    void Start() override;
};
