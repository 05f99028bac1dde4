/*
 * Chooses the chase-camera view for the vehicle under control and the control panel shown with it.
 * Handing over control runs the GetCameraName that takes a target, which marks the matching sets
 * as current. The view button, the index jump, the panel refresh and the cull hand-over then act
 * on that mark alone. Several sets may be current at once: names and cull distances come from the
 * last of them, GetCurrentVehicleCameraData and GetCameraIndex use the first. Two further
 * components stand apart from the list: per-layer cull distances for a camera, and a two-colour
 * beacon run by its own timer.
 */
#include "vehicles/vehicle_type_camera_list.h"

#include "core/car_park_game_rule.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/lens_flare.h"
#include "engine/core/time.h"
#include <algorithm>
#include "engine/tween/object_tweens.h"
#include "vehicles/car_lights_ctrl.h"
#include "vehicles/vehicle_type.h"

ENGINE_RECORD(VehicleTypeCameraData)
void VehicleTypeCameraData::Describe(engine::RecordBuilder<VehicleTypeCameraData>& r) {
    r.Field("isCurrentVehicle", &VehicleTypeCameraData::isCurrentVehicle);
    r.Field("vehicleTypeId", &VehicleTypeCameraData::vehicleTypeId);
    r.Field("craneRole", &VehicleTypeCameraData::craneRole);
    r.Field("targetCameraCullDistance", &VehicleTypeCameraData::targetCameraCullDistance);
    r.Field("cameraName", &VehicleTypeCameraData::cameraName);
    r.Field("ctrlChooseRoot", &VehicleTypeCameraData::ctrlChooseRoot);
    r.Field("currentViewIndex", &VehicleTypeCameraData::currentViewIndex);
}

ENGINE_COMPONENT(CameraCullByDistanceWithLayer, engine::Component)
void CameraCullByDistanceWithLayer::Describe(engine::TypeBuilder<CameraCullByDistanceWithLayer>& t) {
    t.Field("layerName", &CameraCullByDistanceWithLayer::layerName);
    t.Field("cullDistance", &CameraCullByDistanceWithLayer::cullDistance);
    t.Method("ApplyConfugration", &CameraCullByDistanceWithLayer::ApplyConfugration);
    t.Method("DefaultData", &CameraCullByDistanceWithLayer::DefaultData);
    t.Method("FreashData", &CameraCullByDistanceWithLayer::FreashData);
}

void CameraCullByDistanceWithLayer::ApplyConfugration() {
    // A shorter authored list is padded with 0 and a longer one is cut, so the camera gets exactly
    // 32 entries.
    cullDistance.resize(32, 0.0f);
    if (engine::Camera* cam = GetComponent<engine::Camera>()) cam->layerCullDistances = cullDistance;
}

void CameraCullByDistanceWithLayer::DefaultData() {
    const engine::Camera* cam = GetComponent<engine::Camera>();
    if (cam == nullptr) return;
    // Overwrites hand-set distances too, where FreashData keeps those above 0. Only the list
    // changes; the camera takes it over at the next ApplyConfugration.
    cullDistance.assign(32, cam->farClipPlane);
}

void CameraCullByDistanceWithLayer::FreashData() {
    const engine::Camera* cam = GetComponent<engine::Camera>();
    if (cam == nullptr) return;
    cullDistance.resize(32, 0.0f);
    // With a far plane of 500, entries 0, 80 and -1 become 500, 80 and 500.
    for (float& d : cullDistance)
        if (d <= 0) d = cam->farClipPlane;
}

ENGINE_COMPONENT(VehicleTypeCameraList, engine::Component)
void VehicleTypeCameraList::Describe(engine::TypeBuilder<VehicleTypeCameraList>& t) {
    t.Field("dataList", &VehicleTypeCameraList::dataList);
    t.Method("ToggleTargetControl", &VehicleTypeCameraList::ToggleTargetControl);
}

bool VehicleTypeCameraData::operator==(const VehicleTypeCameraData& o) const {
    // The current mark and the view in use count as well, so two sets with the same authored data
    // differ once one of them has been stepped.
    return isCurrentVehicle == o.isCurrentVehicle && vehicleTypeId == o.vehicleTypeId && craneRole == o.craneRole &&
           targetCameraCullDistance == o.targetCameraCullDistance && cameraName == o.cameraName &&
           ctrlChooseRoot == o.ctrlChooseRoot && currentViewIndex == o.currentViewIndex;
}

bool VehicleTypeCameraData::CheckIsCurrentVehicle(VehicleType* target, bool isCraneControl) const {
    // An empty id is rejected first; otherwise a set without an id would match a vehicle without
    // one.
    if (!target || vehicleTypeId.empty() || target->vehicleTypeId != vehicleTypeId) return false;
    // Both flags must agree, so a driving set is turned down during crane work just as a crane set
    // is while driving.
    return isCraneControl == craneRole;
}

std::string VehicleTypeCameraData::GetCameraNameWithIndex(int index) {
    // Returns before the modulo, which would divide by zero, and leaves currentViewIndex as it
    // was.
    if (cameraName.empty()) {
        engine::LogError("Error Camera Name List");
        return {};
    }
    const int n = static_cast<int>(cameraName.size());
    // The remainder of a negative number is negative in C++, hence the second round. With 3 views,
    // index -1 gives -1, then 2, and index 4 gives 1.
    currentViewIndex = ((index % n) + n) % n;
    return cameraName[static_cast<size_t>(currentViewIndex)];
}

void VehicleTypeCameraData::ToggleControl(bool flag) {
    engine::GameObject* root = ctrlChooseRoot.Get();
    if (root && root->activeSelf() != flag) root->SetActive(flag);
}

// The step counts from the view each set last used. Sets that don't match keep their index, so
// step 0 brings a role back in the view it was left in.
std::string VehicleTypeCameraList::GetCameraName(int step, VehicleType* target, bool isCraneControl) {
    std::string name;
    for (auto& d : dataList) {
        if (d.CheckIsCurrentVehicle(target, isCraneControl)) {
            name = d.GetCameraNameWithIndex(d.currentViewIndex + step);
            d.isCurrentVehicle = true;
            d.ToggleControl(true);
        } else {
            d.isCurrentVehicle = false;
            // A set further down the list that shares its panel with a matching one hides it again
            // here; the delayed ToggleTargetControl settles which panel stays.
            d.ToggleControl(false);
        }
    }
    engine::Ref<VehicleTypeCameraList> self(this);
    // The list may be gone when the half second is over, so the callback goes through a reference
    // and checks it.
    engine::tween::DelayedCall(0.5f, [self] {
        if (VehicleTypeCameraList* l = self.Get()) l->ToggleTargetControl();
    }, true, this);
    return name;
}

std::string VehicleTypeCameraList::GetCameraName(int step) {
    std::string name;
    for (auto& d : dataList)
        if (d.isCurrentVehicle) name = d.GetCameraName(step);
    engine::Log(name + std::string(27, '}'));
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) {
        if (CarLightsCtrl* lights = rule->userCarLightsCtrl()) {
            // The name is compared literally, so renaming that view in the sets breaks the cabin
            // switch. Any other name, the empty one included, selects the other view.
            if (name == "Camera4") lights->ChangeToFirstView();
            else lights->ChangeOtherView();
        }
    }
    return name;
}

// The index wraps by each set's own list length. Unlike the stepping version, this one leaves the
// car lights alone.
std::string VehicleTypeCameraList::GetCameraNameWithIndex(int index) {
    std::string name;
    for (auto& d : dataList)
        if (d.isCurrentVehicle) name = d.GetCameraNameWithIndex(index);
    return name;
}

VehicleTypeCameraData* VehicleTypeCameraList::GetCurrentVehicleCameraData() {
    for (auto& d : dataList)
        if (d.isCurrentVehicle) return &d;
    return nullptr;
}

int VehicleTypeCameraList::GetCameraIndex() const {
    for (const auto& d : dataList)
        if (d.isCurrentVehicle) return d.currentViewIndex;
    return -1;
}

void VehicleTypeCameraList::ToggleTargetControl() {
    VehicleTypeCameraData* current = GetCurrentVehicleCameraData();
    if (!current) {
        for (auto& d : dataList) d.ToggleControl(false);
        return;
    }
    // Panels are compared, not sets, so a panel that the current set shares with another is not
    // switched off and on again.
    for (auto& d : dataList)
        if (d.ctrlChooseRoot.Get() != current->ctrlChooseRoot.Get()) d.ToggleControl(false);
    current->ToggleControl(true);
}

CameraCullByDistanceWithLayer* VehicleTypeCameraList::CheckCameraCullConf(CameraCullByDistanceWithLayer* followCameraCull) {
    const VehicleTypeCameraData* last = nullptr;
    for (const auto& d : dataList)
        if (d.isCurrentVehicle) last = &d;
    if (last == nullptr) return nullptr;
    CameraCullByDistanceWithLayer* own = last->targetCameraCullDistance.Get();
    // The values are copied, so later edits to the set's own component reach the chase camera only
    // through another call. If the set has none, the chase camera keeps the distances it had.
    if (own != nullptr && followCameraCull != nullptr) {
        followCameraCull->layerName = own->layerName;
        followCameraCull->cullDistance = own->cullDistance;
        followCameraCull->ApplyConfugration();
    }
    return own;
}

ENGINE_COMPONENT(ToggleFlare, engine::Component)
void ToggleFlare::Describe(engine::TypeBuilder<ToggleFlare>& t) {
    t.Field("isOpen", &ToggleFlare::isOpen);
    t.Field("redLight", &ToggleFlare::redLight);
    t.Field("blueLight", &ToggleFlare::blueLight);
    t.Field("isred", &ToggleFlare::isred);
    t.Field("redLightingTime", &ToggleFlare::redLightingTime);
    t.Field("decreaseTime", &ToggleFlare::decreaseTime);
    t.Method("ToggleLight", &ToggleFlare::ToggleLight);
}

// Records the authored brightness, which Update uses to set the fade rate and to restore each
// flare, so it must run before the first fade.
void ToggleFlare::Start() {
    engine::LensFlare* red = redLight.Get();
    engine::LensFlare* blue = blueLight.Get();
    if (red) {
        redBrightness = red->brightness;
        red->SetEnabled(false);
    }
    if (blue) {
        blueBrightness = blue->brightness;
        blue->SetEnabled(false);
    }
}

// Switching on only sets the flag; Update enables the flare. isred is kept, so the beacon resumes
// with the colour it stopped on.
void ToggleFlare::ToggleLight() {
    timer = 0;
    isOpen = !isOpen;
    if (!isOpen) {
        if (redLight) redLight->SetEnabled(false);
        if (blueLight) blueLight->SetEnabled(false);
    }
}

void ToggleFlare::Update() {
    if (!isOpen) return;
    engine::LensFlare* red = redLight.Get();
    engine::LensFlare* blue = blueLight.Get();
    const float dt = static_cast<float>(engine::Time::deltaTime);
    timer += dt;
    if (timer > decreaseTime && red) {
        const float span = redLightingTime - decreaseTime;
        // With brightness 1, times 2 and 1 and a frame of 0.02 s, each frame takes off 0.02,
        // reaching dark in about a second. If the span is not positive, the whole brightness goes
        // at once instead of dividing by zero.
        const float step = span > 0 ? dt * redBrightness / span : red->brightness;
        currentBrightness = std::max(0.0f, red->brightness - step);
        red->brightness = currentBrightness;
        if (blue) blue->brightness = currentBrightness;
    }
    // Both flares get their recorded brightness back at the swap, so the next colour starts at
    // full strength.
    if (timer > redLightingTime) {
        timer = 0;
        isred = !isred;
        if (red) red->brightness = redBrightness;
        if (blue) blue->brightness = blueBrightness;
    }
    if (red) red->SetEnabled(isred);
    if (blue) blue->SetEnabled(!isred);
}
