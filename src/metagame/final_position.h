#pragma once
// On-screen targets by type: reward labels fly to the newest live marker of their type, and the shared
// dialogs open under the window layer (the newest FWindow marker, else the object named "FWindow").
// A marker is listed while it is enabled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

class FinalPosition : public engine::Component {
    ENGINE_TYPE(FinalPosition)

    enum class PositionType { Money = 0, Gold = 1, Hp = 2, LevelTime = 3, ChallengeTime = 4, Score = 5, Bullet = 6,
                              Gun = 7, None = 8, Oil = 9, FWindow = 10, CheckPoints = 11 };

    PositionType positionType = PositionType::Money;

    // The registered markers, in registration order.
    static std::vector<engine::Ref<FinalPosition>>& positionList();

    // The most recently registered live marker of the type, or null.
    static FinalPosition* GetFinalPosition(PositionType type);
    // The transform of the newest live FWindow marker, else of the active object named "FWindow", else null.
    static engine::Transform* GetFWindow();
    // Adds the marker when not yet listed / removes it when listed.
    static void AddToList(FinalPosition* marker);
    static void RemoveFromList(FinalPosition* marker);

    void OnEnable() override;
    void OnDisable() override;
};

ENGINE_ENUM_NAMES(FinalPosition::PositionType, "Money", "Gold", "Hp", "LevelTime", "ChallengeTime", "Score", "Bullet",
                  "Gun", "None", "Oil", "FWindow", "CheckPoints");
