#pragma once
// The selected game mode, the unlock flags of the modes and one stored car pose. All of it lives in the
// key-value store; the service itself (a persistent object "ModeInfo") only reads and writes it.
#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

enum class ModeTypes { Mission = 0, Truck = 1, Crane = 2, Free = 3 };
ENGINE_ENUM_NAMES(ModeTypes, "Mission", "Truck", "Crane", "Free");

class ModeInfo : public engine::Component {
    ENGINE_TYPE(ModeInfo)
    static constexpr const char* CareerModeKey = "CareerIsUnlock";
    static constexpr const char* CraneModeKey = "CraneIsUnlock";
    static constexpr const char* TruckModeKey = "TruckIsUnlock";
    static constexpr const char* NowTypeKey = "NowTypeIndex";

    // The service: on first use a new root object "ModeInfo" kept across scene loads.
    static ModeInfo* GetSington();

    // The mode stored under "NowTypeIndex" (read afresh on every call; a value outside the enum reads as
    // Mission so a corrupt store never leaves the game without a mode).
    ModeTypes nowModeType();
    // Stores the mode under "NowTypeIndex" at once.
    void SetNowModeType(ModeTypes mode);

    bool IsInMissionMode() { return nowModeType() == ModeTypes::Mission; }
    bool IsInTruckMode() { return nowModeType() == ModeTypes::Truck; }
    bool IsInCraneMode() { return nowModeType() == ModeTypes::Crane; }
    bool IsInFreeMode() { return nowModeType() == ModeTypes::Free; }

    // Unlock flags: true when the key holds a non-zero int; the setters store 1 or 0.
    bool CranesIsUnlock() const;
    void SetCranesIsUnlock(bool on);
    bool TruckIsUnlock() const;
    void SetTruckIsUnlock(bool on);
    bool CareerIsUnlock() const;
    void SetCareerIsUnlock(bool on);

    // Stores a car pose as six floats under the pose keys.
    void StoreCarPosition(float posX, float posY, float posZ, float angleX, float angleY, float angleZ);
    // The stored position and Euler angles (0 when absent).
    engine::Vector3 oldCarPosition() const;
    engine::Vector3 oldCarAngle() const;

    ModeTypes _nowModeType = ModeTypes::Mission;  // last value read or written
    std::string carPosition_X = "carPosition_X";
    std::string carPosition_Y = "carPosition_Y";
    std::string carPosition_Z = "carPosition_Z";
    std::string carAngle_X = "carAngle_X";
    std::string carAngle_Y = "carAngle_Y";
    std::string carAngle_Z = "carAngle_Z";

    static engine::Ref<ModeInfo> instance;
};
