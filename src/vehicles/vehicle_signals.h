#pragma once
// A player vehicle's lamps, wipers and gauges. One VehicleSignalManager beside the car controller derives every
// frame whether the vehicle brakes (the driver pushes against the motion), reverses (with hysteresis: it starts
// backing with reverse throttle and ends only driving forward with forward throttle) and turns, adds the
// driver's switches (hazard, indicators, head-light state 0 off / 1 low / 2 high, wipers) and shows the result
// through marker components on the lamp objects: VehicleSignalFlag (one lamp group of one signal, steady or
// flashing), VehicleSignalHeadBeamFlag (the groups of the three head-light states) and VehicleSignalWiperFlag
// (an arm sweeping out and back). Speed, engine speed and gear go to the VehicleDashboardInfo gauge sets, and
// the dashboard material switches between its lit and unlit look. Managers attached to it (a towed trailer's)
// show its state too.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/core/type_registry.h"
#include "engine/gfx/material.h"

namespace engine {
class AudioSource;
class CarController;
class GameObject;
class Rigidbody;
class Transform;
namespace gfx {
class Texture;
}
namespace ui {
class Text;
}
}  // namespace engine
class ProcessBar;

class VehicleSignalFlag : public engine::Component {
    ENGINE_TYPE(VehicleSignalFlag)
public:
    enum class SignalType {
        BrakeLight = 0,
        WarningIndicator = 1,
        TurnLeftIndicator = 2,
        TurnRightIndicator = 3,
        ReverseLight = 4,
        HeadLight = 5,
        HeadLightHighBeam = 6,
        HeadLightLowBeam = 7,
        Wiper = 8,
        TurnLeftAndWarningIndicator = 9,
        TurnRightAndWarningIndicator = 10,
        HeadLightOff = 11,
    };

    bool isInited = false;
    bool isOn = false;               // the last state given
    bool flashingFlag = false;       // flashes while on
    float flashInterval = 0.5f;      // seconds per flash phase
    bool nowInFlashShow = true;      // lit in the current flash phase
    SignalType signalType = SignalType::BrakeLight;
    std::vector<engine::Ref<engine::GameObject>> flagItems;  // lit objects (own object when empty at set-up)
    std::vector<engine::Ref<engine::GameObject>> hideItems;  // shown while dark (the unlit glass)
    std::string InvokingMethodName = "ToggleSignalFlashState";

    // Steady: lit items exactly while flag, dark items otherwise, on every call. Flashing: acts on a change only.
    void ToggleSignal(bool flag);
    void ToggleSignalFlashState();
    // First use: off (lit items hidden, dark items shown).
    void Init();
    void CheckItems();

    // Sets the active state of each present object whose state differs.
    static void ToggleObject(const std::vector<engine::Ref<engine::GameObject>>& items, bool active);
    static void ToggleObject(engine::GameObject* item, bool active);
};
ENGINE_ENUM_NAMES(VehicleSignalFlag::SignalType, "BrakeLight", "WarningIndicator", "TurnLeftIndicator",
                  "TurnRightIndicator", "ReverseLight", "HeadLight", "HeadLightHighBeam", "HeadLightLowBeam", "Wiper",
                  "TurnLeftAndWarningIndicator", "TurnRightAndWarningIndicator", "HeadLightOff");

// The head-light groups of one lamp set: exactly one of its states (off, low, high) shows.
class VehicleSignalHeadBeamFlag : public engine::Component {
    ENGINE_TYPE(VehicleSignalHeadBeamFlag)
public:
    std::vector<engine::Ref<VehicleSignalFlag>> headBeamStates;  // groups of types HeadLightOff, LowBeam, HighBeam
    std::vector<engine::Ref<engine::GameObject>> showItems, hideItems;  // working lists

    // The matching groups' lit items and the others' dark items show, the rest hide; an object in both shows.
    void SetHeadBeamState(int stateId);
    void ToggleHeadBeamState(int stateId) { SetHeadBeamState(stateId); }
    static bool CheckHeadBeamState(int id, VehicleSignalFlag::SignalType beamType);
    static void RemoveRanger(std::vector<engine::Ref<engine::GameObject>>& list,
                             const std::vector<engine::Ref<engine::GameObject>>& items);
    static void AddList(std::vector<engine::Ref<engine::GameObject>>& showList,
                        std::vector<engine::Ref<engine::GameObject>>& hideList,
                        const std::vector<engine::Ref<engine::GameObject>>& items, bool flag);
};

// A wiper arm: one sweep of wiperDuration seconds goes out to showValue and back to hideValue; switched off, it
// finishes the sweep it is in.
class VehicleSignalWiperFlag : public engine::Component {
    ENGINE_TYPE(VehicleSignalWiperFlag)
public:
    bool isInited = false;
    bool isOn = false;
    float wiperDuration = 1;
    float wiperTimeLeft = 0;
    engine::Ref<engine::Transform> itemRoot;  // the arm (its own transform when unset)
    engine::Vector3 hideValue{0.0f}, showValue{0.0f};

    float valuePercent() const { return valuePercent_; }
    void FreshWiper(float dt);
    void Init();
    void ToggleWiper(bool flag);

    void Update() override;

private:
    float valuePercent_ = 0;
};

// One set of gauges: speed and engine-speed bars and texts, a water bar and the gear letter.
class VehicleDashboardInfo : public engine::Component {
    ENGINE_TYPE(VehicleDashboardInfo)
public:
    float speedFullValue = 300;
    engine::Ref<ProcessBar> speedProcessBar;
    engine::Ref<engine::ui::Text> speedText;
    std::string speedValueFormat = "D1";
    std::string speedTrailStr = "KM/H";
    float rpmFullValue = 8000;
    engine::Ref<ProcessBar> rpmProcessBar;
    engine::Ref<engine::ui::Text> rmpText;
    engine::Ref<ProcessBar> waterProcessBar;
    bool showGearIndex = false;
    engine::Ref<engine::ui::Text> dirText;

    void FreshSpeed(float speed);
    void FreshRpm(float rpm);
    void FreshWaterValue(float fill);
    void FreshGear(int gear);
    static void FreshSpeed(const std::vector<engine::Ref<VehicleDashboardInfo>>& list, float speed);
    static void FreshRpm(const std::vector<engine::Ref<VehicleDashboardInfo>>& list, float rpm);
    static void FreshWaterValue(const std::vector<engine::Ref<VehicleDashboardInfo>>& list, float fill);
    static void FreshGear(const std::vector<engine::Ref<VehicleDashboardInfo>>& list, int gear);

    // Empty format: the plain number; a "D"/"d" format: the value cut toward zero, at least the given digits;
    // "F<n>"/"N<n>": n decimals; "0.0#"-style patterns: their decimals; anything else: the plain number.
    static std::string ValueToStringWithFormatCheck(float value, const std::string& format);
    static bool RequireIntFormat(const std::string& format);
};

// A dashboard material's lit and unlit looks.
class DashBoardMaterial : public engine::Component {
    ENGINE_TYPE(DashBoardMaterial)
public:
    struct MaterialValue {
        std::string shader;  // a built-in shader name ("Unlit", "Lit"...) replacing the material's; empty: kept
        std::string texPropertyName = "_MainTex";
        std::shared_ptr<engine::gfx::Texture> tex;
        std::string colorPropertyName = "_Color";
        engine::Color color = engine::Color::White();

        // Shader, texture and colour onto the material; a property it lacks is logged and left alone.
        void ApplyToMaterial(engine::gfx::Material& material) const;
        static bool HasProperty(const engine::gfx::Material& material, const std::string& property);
        static void Describe(engine::RecordBuilder<MaterialValue>& r);
    };

    std::shared_ptr<engine::gfx::Material> dashboardMaterial;
    MaterialValue lightOnValues, lightOffValues;

    void ToggleState(bool on);
    static void ToggleState(DashBoardMaterial* item, bool on);
    static void ToggleState(const std::vector<engine::Ref<DashBoardMaterial>>& list, bool on);
};

class VehicleSignalManager : public engine::Component {
    ENGINE_TYPE(VehicleSignalManager)
public:
    bool isInited = false;
    engine::Ref<engine::CarController> userCar;  // the car controller on this object when unset
    int headBeamStateId = 0;
    std::vector<engine::Ref<VehicleSignalHeadBeamFlag>> headBeamFlags;
    bool inWiper = false;
    std::vector<engine::Ref<VehicleSignalWiperFlag>> windowWiperFlags;
    bool autoTurnIndicator = true;  // the indicators follow the steering while throttle is given
    bool inBraking = false, inWarningIndicator = false, inTurnLeftIndicator = false, inTurnRightIndicator = false;
    bool InReverse = false;
    engine::Ref<engine::AudioSource> flashAudio;    // the indicator tick
    engine::Ref<engine::AudioSource> reverseAudio;  // the reversing beeper
    engine::Vector3 localVelocity{0.0f};
    std::vector<engine::Ref<VehicleSignalFlag>> signalFlags;
    float speedValue = 0, rpmValue = 0, waterFillValue = 0;
    int gearIndex = 0;
    std::vector<engine::Ref<VehicleDashboardInfo>> uIDashboards;
    bool inDarshBoardLightOn = false;
    bool alwaysKeepDashboardLightOn = true;
    std::vector<engine::Ref<DashBoardMaterial>> dashBoardMaterials;
    std::vector<engine::Ref<VehicleSignalManager>> additionSignalManager;
    // The driving screen's switches and gauges of this vehicle, shown exactly while it takes player input.
    engine::Ref<engine::GameObject> screenRoot;

    // 1 hazard, 2 left, 3 right: the same button again switches it off, another switches over.
    void ToggleTurnAndWarningIndicator(int indicator);
    void NextHeadBeamState();
    void ToggleWiper();
    void ToggleWiper(bool flag);
    void SetHeadBeamState(int stateId);
    void AddAdditionSignalManager(VehicleSignalManager* other);
    void RemoveAdditionSignalManager(VehicleSignalManager* other);

    void Init();
    void GetSignalFlags();
    void CheckItems();
    void ToggleAllOff();
    // The braking, reverse and auto-indicator states from the throttle and the forward velocity.
    void FreshVehicleInputState();
    void FreshVehilceSignalState();
    void FreshAllValues();
    void SetDashBoardLightState(bool flag);
    void FreshSpeed();
    void FreshRpm();
    void FreshWaterValue();
    void FreshGear();

    engine::Rigidbody* Rigid();
    float steerInput() const;
    float gasInput() const;
    float currentHourSpeed() const;
    float rpm() const;
    bool inHandbrakeInput() const { return false; }

    // off -> low -> high -> off
    static int GetNextHeadBeamState(int state) { return state >= 2 || state < 0 ? 0 : state + 1; }
    static bool CheckToggleIndicator(bool old, bool target) { return target && !old; }
    // Whether a lamp of that type is lit for this manager's state.
    bool SignalValue(VehicleSignalFlag::SignalType type) const;

    void Start() override;
    void Update() override;

private:
    void ShowSignalsOf(VehicleSignalManager& other);
    engine::Ref<engine::Rigidbody> rigid_;
};
