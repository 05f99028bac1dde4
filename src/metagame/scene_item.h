#pragma once
// The root of a city scene: keeps itself across scene loads, shows its light while a level runs, and stores
// per-city values and a per-city car pose.
#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class SceneItem : public engine::Component {
    ENGINE_TYPE(SceneItem)
    // Registers with the city keeper as the loaded city.
    void Awake() override;
    // FillInfo, then keeps the root across loads when dontDestoy is set.
    void Start() override;

    // Shows the directional light while a level is running; otherwise changes nothing.
    void FillInfo();
    void showDirectLight();
    void hideDirectLight();

    // Per-city values (keys sceneName + "_NowMission", "_NextMission", "_nowPeopleNumber"; default 0).
    int nowMissionIndex() const;
    void SetNowMissionIndex(int value);
    int nextMissionIndex() const;
    void SetNextMissionIndex(int value);
    int nowPeopleNumber() const;
    void SetNowPeopleNumber(int value);

    // The per-city car pose (each pose key name followed by sceneName).
    void StoreCarPosition(float posX, float posY, float posZ, float angleX, float angleY, float angleZ);
    engine::Vector3 oldCarPosition() const;
    engine::Vector3 oldCarAngle() const;

    bool dontDestoy = true;
    std::string sceneName = "scene1";
    engine::Ref<engine::Transform> directLight;
    std::string carPosition_X = "carPosition_X";
    std::string carPosition_Y = "carPosition_Y";
    std::string carPosition_Z = "carPosition_Z";
    std::string carAngle_X = "carAngle_X";
    std::string carAngle_Y = "carAngle_Y";
    std::string carAngle_Z = "carAngle_Z";
};
