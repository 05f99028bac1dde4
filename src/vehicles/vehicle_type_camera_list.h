#pragma once
// The level's chase-camera view lists per vehicle role: for each role the views the view button visits, the
// role's on-screen control panel and which role is under player control now.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/core/object.h"

class VehicleType;
namespace engine {
class GameObject;
}

// Per-layer cull distances of the camera on the same object: 32 entries, one per render layer (0 = the far
// plane). Applied when it starts and on request; the camera sets of the level hand theirs to the chase camera.
class CameraCullByDistanceWithLayer : public engine::Component {
    ENGINE_TYPE(CameraCullByDistanceWithLayer)
    std::vector<std::string> layerName = std::vector<std::string>(32);  // labels for authoring only
    std::vector<float> cullDistance = std::vector<float>(32, 0.0f);

    // Gives the camera the 32 distances.
    void ApplyConfugration();
    // Authoring: every entry becomes the camera's far clip distance / every entry of 0 or less does.
    void DefaultData();
    void FreashData();

    void Start() override { ApplyConfugration(); }
};

// One vehicle role's camera set.
struct VehicleTypeCameraData {
    bool isCurrentVehicle = false;             // the role under player control now
    std::string vehicleTypeId;                 // the identity of the vehicle the set serves
    bool craneRole = false;                    // its role: the crane part, else driving
    engine::Ref<CameraCullByDistanceWithLayer> targetCameraCullDistance;  // the role's cull distances
    std::vector<std::string> cameraName;       // view names in the order the view button visits them
    engine::Ref<engine::GameObject> ctrlChooseRoot;  // the role's control panel
    int currentViewIndex = 0;                  // index into cameraName of the view in use

    // Whether the set serves the target's identity in that role (a crane role only with isCraneControl).
    bool CheckIsCurrentVehicle(VehicleType* target, bool isCraneControl) const;
    // Stores index modulo the list length and returns that view ("" and "Error Camera Name List" when empty).
    std::string GetCameraNameWithIndex(int index);
    // The view step places after the one in use.
    std::string GetCameraName(int step) { return GetCameraNameWithIndex(currentViewIndex + step); }
    // Shows or hides the role's control panel (only when its state differs).
    void ToggleControl(bool flag);
    bool operator==(const VehicleTypeCameraData& o) const;
    static void Describe(engine::RecordBuilder<VehicleTypeCameraData>& r);
};

class VehicleTypeCameraList : public engine::Component {
    ENGINE_TYPE(VehicleTypeCameraList)
    std::vector<VehicleTypeCameraData> dataList;

    // Selects the sets of the target's role: matching sets advance by step and become current, the others not;
    // returns the last current set's view ("" when none).
    std::string GetCameraName(int step, VehicleType* target, bool isCraneControl);
    // Advances every current set by step (the view button); "Camera4" enters the player car's cabin view.
    std::string GetCameraName(int step);
    // Jumps every current set to index; the last one's view.
    std::string GetCameraNameWithIndex(int index);
    // The first current set, or null (valid until dataList changes).
    VehicleTypeCameraData* GetCurrentVehicleCameraData();
    // currentViewIndex of the first current set, -1 when none.
    int GetCameraIndex() const;
    // Shows only the current set's control panel (all hidden when none is current).
    void ToggleTargetControl();
    // The last current set's cull distances, handed to (and applied on) the chase camera's cull component when
    // both exist; null when no set is current.
    CameraCullByDistanceWithLayer* CheckCameraCullConf(CameraCullByDistanceWithLayer* followCameraCull);
};

namespace engine {
class LensFlare;
}

// The red and blue warning beacon of a work vehicle: switched on, each colour burns redLightingTime seconds
// (full for decreaseTime, then fading to dark) before the other follows; switched off, neither shows.
class ToggleFlare : public engine::Component {
    ENGINE_TYPE(ToggleFlare)
    bool isOpen = false;
    engine::Ref<engine::LensFlare> redLight, blueLight;
    bool isred = true;
    float redLightingTime = 2;
    float decreaseTime = 1;
    float timer = 0;
    float redBrightness = 0, blueBrightness = 0;  // as they were when it started
    float currentBrightness = 0;

    void ToggleLight();
    void Start() override;
    void Update() override;
};
