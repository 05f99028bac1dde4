/*
 * Turns a car's motion, driver input and button presses into lamps, wiper movement, sounds and
 * dashboard readings. On an update with a rigid body, VehicleSignalManager works out braking,
 * reverse and turn states, hands its signal flags the value for their type, then passes speed, rpm
 * and gear to the dashboards. Head beams, wiper switches and dashboard materials are pushed when
 * they are set, not per frame. The manager's state also drives the managers attached to it. Init
 * runs once, from Start, Update or attaching, and must fill the flag lists before it switches them
 * off.
 */
#include "vehicles/vehicle_signals.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/gfx/texture.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "ui/process_bar.h"
#include "ui/sound_setting.h"

using engine::GameObject;
using engine::Ref;
using SignalType = VehicleSignalFlag::SignalType;

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleSignalFlag, engine::Component)
void VehicleSignalFlag::Describe(engine::TypeBuilder<VehicleSignalFlag>& t) {
    t.Field("flashingFlag", &VehicleSignalFlag::flashingFlag);
    t.Field("flashInterval", &VehicleSignalFlag::flashInterval);
    t.Field("signalType", &VehicleSignalFlag::signalType);
    t.Field("flagItems", &VehicleSignalFlag::flagItems);
    t.Field("hideItems", &VehicleSignalFlag::hideItems);
    t.Field("InvokingMethodName", &VehicleSignalFlag::InvokingMethodName);
    t.Method("ToggleSignalFlashState", &VehicleSignalFlag::ToggleSignalFlashState);
    t.Method("ToggleSignal", &VehicleSignalFlag::ToggleSignal);
}

void VehicleSignalFlag::ToggleObject(const std::vector<Ref<GameObject>>& items, bool active) {
    for (const auto& r : items) ToggleObject(r.Get(), active);
}

// Compares activeSelf first because the manager repeats its values on every update; an unchanged
// object then gets no SetActive call. Null entries in a list end here and are skipped.
void VehicleSignalFlag::ToggleObject(GameObject* item, bool active) {
    if (item != nullptr && item->activeSelf() != active) item->SetActive(active);
}

// A flag with no items of its own stands for the object it sits on, so switching the signal
// switches that whole object.
void VehicleSignalFlag::CheckItems() {
    if (flagItems.empty()) flagItems.emplace_back(gameObject());
}

// Runs on the first ToggleSignal call, so a flag gets its off state before any value is applied.
// It forces the objects themselves, not just isOn, because they may have been left active in the
// scene.
void VehicleSignalFlag::Init() {
    if (isInited) return;
    isInited = true;
    CheckItems();
    isOn = false;
    ToggleObject(flagItems, false);
    ToggleObject(hideItems, true);
}

void VehicleSignalFlag::ToggleSignal(bool flag) {
    Init();
    // A steady lamp is written on each call even when isOn already matches, which brings back
    // objects that something else switched in between.
    if (!flashingFlag) {
        isOn = flag;
        ToggleObject(flagItems, flag);
        ToggleObject(hideItems, !flag);
        return;
    }
    // The manager repeats the same value on every update. Without this return each repeat would
    // start the flash again and the lamp would never reach its dark half.
    if (flag == isOn) return;
    isOn = flag;
    if (flag) {
        nowInFlashShow = true;
        ToggleObject(flagItems, true);
        ToggleObject(hideItems, false);
        // The lamp is already lit at this point, so the first flip is asked for one full interval
        // later. With flashInterval 0.5 it is lit from 0 to 0.5 s, dark until 1.0 s, and so on.
        InvokeRepeating(InvokingMethodName, flashInterval, flashInterval);
    } else {
        // Must be given the same name that started the flash; if InvokingMethodName changed while
        // the lamp was flashing, this would cancel a different name. The two calls after it are
        // needed because the flash can stop in either half.
        CancelInvoke(InvokingMethodName);
        ToggleObject(flagItems, false);
        ToggleObject(hideItems, true);
    }
}

// Flips only the visible half of the flash and leaves isOn alone, so repeated ToggleSignal(true)
// calls still see a lamp that is on and do not disturb its rhythm.
void VehicleSignalFlag::ToggleSignalFlashState() {
    nowInFlashShow = !nowInFlashShow;
    ToggleObject(flagItems, nowInFlashShow);
    ToggleObject(hideItems, !nowInFlashShow);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleSignalHeadBeamFlag, engine::Component)
void VehicleSignalHeadBeamFlag::Describe(engine::TypeBuilder<VehicleSignalHeadBeamFlag>& t) {
    t.Field("headBeamStates", &VehicleSignalHeadBeamFlag::headBeamStates);
    t.Method("SetHeadBeamState", &VehicleSignalHeadBeamFlag::SetHeadBeamState);
    t.Method("ToggleHeadBeamState", &VehicleSignalHeadBeamFlag::ToggleHeadBeamState);
}

// The beam state is a number here and in the manager: 0 is off, 1 low beam, 2 high beam. Any other
// id matches no group, so all the groups count as not chosen.
bool VehicleSignalHeadBeamFlag::CheckHeadBeamState(int id, SignalType beamType) {
    return (id == 0 && beamType == SignalType::HeadLightOff) || (id == 1 && beamType == SignalType::HeadLightLowBeam) ||
           (id == 2 && beamType == SignalType::HeadLightHighBeam);
}

void VehicleSignalHeadBeamFlag::RemoveRanger(std::vector<Ref<GameObject>>& list, const std::vector<Ref<GameObject>>& items) {
    std::erase_if(list, [&](const Ref<GameObject>& r) {
        return std::any_of(items.begin(), items.end(), [&](const Ref<GameObject>& i) { return i.Get() == r.Get(); });
    });
}

void VehicleSignalHeadBeamFlag::AddList(std::vector<Ref<GameObject>>& showList, std::vector<Ref<GameObject>>& hideList,
                                        const std::vector<Ref<GameObject>>& items, bool flag) {
    auto& target = flag ? showList : hideList;
    target.insert(target.end(), items.begin(), items.end());
}

// Gathers the objects of all groups before switching any. The chosen group shows its flagItems and
// hides its hideItems, and the other groups do the reverse. The two member lists are scratch space
// refilled on each call; this class's hideItems is not the group's list of that name.
void VehicleSignalHeadBeamFlag::SetHeadBeamState(int stateId) {
    showItems.clear();
    hideItems.clear();
    for (const auto& r : headBeamStates) {
        VehicleSignalFlag* group = r.Get();
        if (group == nullptr) continue;
        // The groups are driven through their lists and not through ToggleSignal, so their Init
        // may not have run; this makes sure a group without items still offers its own object.
        group->CheckItems();
        const bool match = CheckHeadBeamState(stateId, group->signalType);
        AddList(showItems, hideItems, group->flagItems, match);
        AddList(showItems, hideItems, group->hideItems, !match);
    }
    // Hiding comes before showing, so an object on both lists ends up active. A lamp body shared
    // by the low and high groups is on the hide list for one and the show list for the other in
    // state 2, and stays visible.
    VehicleSignalFlag::ToggleObject(hideItems, false);
    VehicleSignalFlag::ToggleObject(showItems, true);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleSignalWiperFlag, engine::Component)
void VehicleSignalWiperFlag::Describe(engine::TypeBuilder<VehicleSignalWiperFlag>& t) {
    t.Field("wiperDuration", &VehicleSignalWiperFlag::wiperDuration);
    t.Field("itemRoot", &VehicleSignalWiperFlag::itemRoot);
    t.Field("hideValue", &VehicleSignalWiperFlag::hideValue);
    t.Field("showValue", &VehicleSignalWiperFlag::showValue);
    t.Method("ToggleWiper", &VehicleSignalWiperFlag::ToggleWiper);
}

void VehicleSignalWiperFlag::Init() {
    if (isInited) return;
    isInited = true;
    // Without an assigned root the wiper turns its own transform.
    if (!itemRoot) itemRoot = transform();
}

// Only records the wish; FreshWiper moves the arm. Switching off in mid-sweep therefore lets the
// arm finish and come to rest at hideValue.
void VehicleSignalWiperFlag::ToggleWiper(bool flag) {
    Init();
    isOn = flag;
}

void VehicleSignalWiperFlag::FreshWiper(float dt) {
    Init();
    engine::Transform* arm = itemRoot.Get();
    if (arm == nullptr) return;
    // The countdown goes on after switching off until the sweep is done. At zero it is refilled
    // with a full duration while the wiper is on, and otherwise held at 0.
    if (isOn || wiperTimeLeft > 0) {
        wiperTimeLeft -= dt;
        if (wiperTimeLeft <= 0) wiperTimeLeft = isOn ? wiperDuration : 0;
    }
    // Maps the time left to a triangle: 0 at both ends of the sweep, 1 in the middle. With
    // wiperDuration 2, half is 1, so 1.5 s left gives 0.5, 1 s gives 1 (the arm at showValue) and
    // 0 s gives 0. A zero or negative duration keeps the arm at hideValue instead of dividing by
    // it.
    const float half = wiperDuration / 2;
    valuePercent_ = half > 0 ? 1 - std::min(std::fabs((wiperTimeLeft - half) / half), 1.0f) : 0.0f;
    const float k = std::clamp(valuePercent_, 0.0f, 1.0f);
    // Blends the three Euler angles separately, so the arm follows the numbers as given and can
    // sweep more than half a turn.
    arm->SetLocalEulerAngles(hideValue + (showValue - hideValue) * k);
}

void VehicleSignalWiperFlag::Update() { FreshWiper(static_cast<float>(engine::Time::deltaTime)); }

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleDashboardInfo, engine::Component)
void VehicleDashboardInfo::Describe(engine::TypeBuilder<VehicleDashboardInfo>& t) {
    t.Field("speedFullValue", &VehicleDashboardInfo::speedFullValue);
    t.Field("speedProcessBar", &VehicleDashboardInfo::speedProcessBar);
    t.Field("speedText", &VehicleDashboardInfo::speedText);
    t.Field("speedValueFormat", &VehicleDashboardInfo::speedValueFormat);
    t.Field("speedTrailStr", &VehicleDashboardInfo::speedTrailStr);
    t.Field("rpmFullValue", &VehicleDashboardInfo::rpmFullValue);
    t.Field("rpmProcessBar", &VehicleDashboardInfo::rpmProcessBar);
    t.Field("rmpText", &VehicleDashboardInfo::rmpText);
    t.Field("waterProcessBar", &VehicleDashboardInfo::waterProcessBar);
    t.Field("showGearIndex", &VehicleDashboardInfo::showGearIndex);
    t.Field("dirText", &VehicleDashboardInfo::dirText);
}

bool VehicleDashboardInfo::RequireIntFormat(const std::string& format) {
    return format.find_first_of("Dd") != std::string::npos;
}

// Understands a small set of numeric formats, tried in order: a D anywhere for whole numbers, then
// F or N with optional decimals, then a pattern of 0, # and a dot. An empty or unknown format
// falls back to %g, so a reading is still shown.
std::string VehicleDashboardInfo::ValueToStringWithFormatCheck(float value, const std::string& format) {
    char buf[64];
    auto plain = [&] {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
        return std::string(buf);
    };
    if (format.empty()) return plain();
    // Reads the digits from a position on, 0 if there are none. The running value is capped at 30,
    // which keeps a long run of digits from overflowing and bounds the width or decimals given to
    // snprintf.
    auto digitsAfter = [&](size_t at) {
        int n = 0;
        for (size_t i = at; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i)
            n = std::min(n * 10 + (format[i] - '0'), 30);
        return n;
    };
    if (RequireIntFormat(format)) {
        // Drops the fraction towards zero and does not round: 59.9 reads 59 and -7.9 reads -7.
        const long long v = static_cast<long long>(std::trunc(static_cast<double>(value)));
        const int width = digitsAfter(format.find_first_of("Dd") + 1);
        // The width counts digits only, so a negative number gets one more place for its sign.
        // With D3, 7 becomes 007 and -7 becomes -007.
        std::snprintf(buf, sizeof buf, "%0*lld", v < 0 ? width + 1 : width, v);
        return buf;
    }
    const char kind = format[0];
    if ((kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n') &&
        (format.size() == 1 || std::isdigit(static_cast<unsigned char>(format[1])))) {
        // A bare letter means two decimals, so F turns 12.345 into two places while F1 gives 12.3.
        // N is handled like F and adds no group separators.
        const int decimals = format.size() == 1 ? 2 : digitsAfter(1);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
        return buf;
    }
    // Only the number of characters after the dot matters here: 0.00 has its dot at index 1 and
    // length 4, giving 2 decimals, and a pattern without a dot gives none.
    if (format.find_first_not_of("0#.") == std::string::npos) {
        const size_t dot = format.find('.');
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
        return buf;
    }
    return plain();
}

void VehicleDashboardInfo::FreshSpeed(float speed) {
    // A full value of 0 means the bar has no scale, so it is left as it was; the text below is
    // still updated.
    if (speedFullValue != 0) ProcessBar::Fill(speedProcessBar.Get(), speed / speedFullValue);
    if (engine::ui::Text* t = speedText.Get()) t->SetText(ValueToStringWithFormatCheck(speed, speedValueFormat) + speedTrailStr);
}

void VehicleDashboardInfo::FreshRpm(float rpm) {
    if (rpmFullValue != 0) ProcessBar::Fill(rpmProcessBar.Get(), rpm / rpmFullValue);
    if (engine::ui::Text* t = rmpText.Get()) t->SetText(std::to_string(static_cast<long long>(std::trunc(rpm))));
}

void VehicleDashboardInfo::FreshWaterValue(float fill) { ProcessBar::Fill(waterProcessBar.Get(), fill); }

void VehicleDashboardInfo::FreshGear(int gear) {
    engine::ui::Text* t = dirText.Get();
    if (t == nullptr) return;
    if (gear == 0) t->SetText("N");
    else if (gear < 0) t->SetText("R");
    else t->SetText(showGearIndex ? std::to_string(gear) : std::string("D"));
}

// The list versions let the manager feed several dashboards at once and skip empty references, so
// a missing dashboard does not stop the others.
void VehicleDashboardInfo::FreshSpeed(const std::vector<Ref<VehicleDashboardInfo>>& list, float speed) {
    for (const auto& d : list)
        if (d) d->FreshSpeed(speed);
}
void VehicleDashboardInfo::FreshRpm(const std::vector<Ref<VehicleDashboardInfo>>& list, float rpm) {
    for (const auto& d : list)
        if (d) d->FreshRpm(rpm);
}
void VehicleDashboardInfo::FreshWaterValue(const std::vector<Ref<VehicleDashboardInfo>>& list, float fill) {
    for (const auto& d : list)
        if (d) d->FreshWaterValue(fill);
}
void VehicleDashboardInfo::FreshGear(const std::vector<Ref<VehicleDashboardInfo>>& list, int gear) {
    for (const auto& d : list)
        if (d) d->FreshGear(gear);
}

// ---------------------------------------------------------------------------------------------------------------
using MaterialValue = DashBoardMaterial::MaterialValue;
// One look of a dashboard material, made of a shader, a texture and a colour. Each part is
// optional: an empty shader or property name leaves that part of the material alone.
ENGINE_RECORD(MaterialValue)
void MaterialValue::Describe(engine::RecordBuilder<MaterialValue>& r) {
    r.Field("shader", &MaterialValue::shader);
    r.Field("texPropertyName", &MaterialValue::texPropertyName);
    r.Field("tex", &MaterialValue::tex);
    r.Field("colorPropertyName", &MaterialValue::colorPropertyName);
    r.Field("color", &MaterialValue::color);
}

bool MaterialValue::HasProperty(const engine::gfx::Material& material, const std::string& property) {
    return material.HasProperty(property);
}

void MaterialValue::ApplyToMaterial(engine::gfx::Material& material) const {
    using engine::gfx::ShaderKind;
    static const std::pair<const char*, ShaderKind> kinds[] = {
        {"Lit", ShaderKind::Lit}, {"Unlit", ShaderKind::Unlit}, {"VertexColor", ShaderKind::VertexColor},
        {"UI", ShaderKind::UI},   {"Text", ShaderKind::Text},   {"Sprite", ShaderKind::Sprite}, {"Line", ShaderKind::Line}};
    // The shader is set before the properties so that the property checks below are made on the
    // material with its new shader. An unknown name is logged and keeps the current shader, and
    // the texture and colour are still tried.
    if (!shader.empty()) {
        bool known = false;
        for (const auto& [name, kind] : kinds)
            if (shader == name) {
                known = true;
                if (material.shader != kind) material.shader = kind;
            }
        if (!known) engine::LogError(material.name + " has no shader named " + shader);
    }
    auto apply = [&](const std::string& property, auto&& set) {
        if (property.empty()) return;
        // A property the material lacks is logged and skipped, so a wrong texture name does not
        // keep the colour from being set.
        if (!HasProperty(material, property)) {
            engine::LogError(material.name + " didn't have property :" + property);
            return;
        }
        set();
    };
    apply(texPropertyName, [&] { material.SetTexture(texPropertyName, tex); });
    apply(colorPropertyName, [&] { material.SetColor(colorPropertyName, color); });
}

ENGINE_COMPONENT(DashBoardMaterial, engine::Component)
void DashBoardMaterial::Describe(engine::TypeBuilder<DashBoardMaterial>& t) {
    t.Field("dashboardMaterial", &DashBoardMaterial::dashboardMaterial);
    t.Field("lightOnValues", &DashBoardMaterial::lightOnValues);
    t.Field("lightOffValues", &DashBoardMaterial::lightOffValues);
    // ToggleState is overloaded, so the cast is needed to pick the member taking a bool; the
    // ToggleWiper entry further down picks its version without arguments in the same way.
    t.Method("ToggleState", static_cast<void (DashBoardMaterial::*)(bool)>(&DashBoardMaterial::ToggleState));
}

void DashBoardMaterial::ToggleState(bool on) {
    if (dashboardMaterial) (on ? lightOnValues : lightOffValues).ApplyToMaterial(*dashboardMaterial);
}
void DashBoardMaterial::ToggleState(DashBoardMaterial* item, bool on) {
    if (item != nullptr) item->ToggleState(on);
}
void DashBoardMaterial::ToggleState(const std::vector<Ref<DashBoardMaterial>>& list, bool on) {
    for (const auto& m : list) ToggleState(m.Get(), on);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(VehicleSignalManager, engine::Component)
void VehicleSignalManager::Describe(engine::TypeBuilder<VehicleSignalManager>& t) {
    t.Field("userCar", &VehicleSignalManager::userCar);
    t.Field("headBeamFlags", &VehicleSignalManager::headBeamFlags);
    t.Field("windowWiperFlags", &VehicleSignalManager::windowWiperFlags);
    t.Field("autoTurnIndicator", &VehicleSignalManager::autoTurnIndicator);
    t.Field("flashAudio", &VehicleSignalManager::flashAudio);
    t.Field("reverseAudio", &VehicleSignalManager::reverseAudio);
    t.Field("signalFlags", &VehicleSignalManager::signalFlags);
    t.Field("uIDashboards", &VehicleSignalManager::uIDashboards);
    t.Field("alwaysKeepDashboardLightOn", &VehicleSignalManager::alwaysKeepDashboardLightOn);
    t.Field("dashBoardMaterials", &VehicleSignalManager::dashBoardMaterials);
    t.Field("additionSignalManager", &VehicleSignalManager::additionSignalManager);
    t.Field("screenRoot", &VehicleSignalManager::screenRoot);
    t.Method("ToggleTurnAndWarningIndicator", &VehicleSignalManager::ToggleTurnAndWarningIndicator);
    t.Method("NextHeadBeamState", &VehicleSignalManager::NextHeadBeamState);
    t.Method("ToggleWiper", static_cast<void (VehicleSignalManager::*)()>(&VehicleSignalManager::ToggleWiper));
    t.Method("SetHeadBeamState", &VehicleSignalManager::SetHeadBeamState);
}

// Found on first need, because userCar may be set late. The body is then kept while the reference
// holds, so giving userCar another car afterwards does not change the velocity source.
engine::Rigidbody* VehicleSignalManager::Rigid() {
    if (!rigid_)
        if (engine::CarController* car = userCar.Get()) rigid_ = car->rigidbody();
    return rigid_.Get();
}
// These readings are 0 without a car, which falls inside the 0.1 dead bands of
// FreshVehicleInputState and so lights nothing.
float VehicleSignalManager::steerInput() const { return userCar ? userCar->steerInput() : 0.0f; }
float VehicleSignalManager::gasInput() const { return userCar ? userCar->throttleInput() : 0.0f; }
float VehicleSignalManager::currentHourSpeed() const { return userCar ? userCar->speedKmh() : 0.0f; }
float VehicleSignalManager::rpm() const { return userCar ? userCar->engineRpm() : 0.0f; }

void VehicleSignalManager::Start() { Init(); }

void VehicleSignalManager::Init() {
    if (isInited) return;
    isInited = true;
    if (!userCar) userCar = GetComponent<engine::CarController>();
    // A flag list set by hand turns the search off altogether, and the head beam and wiper lists
    // then also stay as they were set.
    if (signalFlags.empty()) GetSignalFlags();
    for (engine::AudioSource* s : {flashAudio.Get(), reverseAudio.Get()})
        if (s != nullptr) SoundSetting::AdditionSoundAudio(s, true);
    CheckItems();
    ToggleAllOff();
}

void VehicleSignalManager::GetSignalFlags() {
    signalFlags.clear();
    for (VehicleSignalFlag* f : GetComponentsInChildren<VehicleSignalFlag>()) {
        if (!f->enabled()) {
            // A disabled flag is put out once and left off the list, so this manager does not
            // light it again.
            f->ToggleSignal(false);
            continue;
        }
        signalFlags.emplace_back(f);
    }
    headBeamFlags.clear();
    for (VehicleSignalHeadBeamFlag* h : GetComponentsInChildren<VehicleSignalHeadBeamFlag>()) {
        headBeamFlags.emplace_back(h);
        // Groups owned by a head beam flag are switched by SetHeadBeamState. Left in signalFlags
        // too, they would be written a second time on each update and could undo the shared-object
        // order kept there.
        for (const auto& g : h->headBeamStates)
            std::erase_if(signalFlags, [&](const Ref<VehicleSignalFlag>& f) { return f.Get() == g.Get(); });
    }
    windowWiperFlags.clear();
    for (VehicleSignalWiperFlag* w : GetComponentsInChildren<VehicleSignalWiperFlag>()) windowWiperFlags.emplace_back(w);
    CheckItems();
}

void VehicleSignalManager::CheckItems() {
    for (const auto& f : signalFlags)
        if (f) f->CheckItems();
}

void VehicleSignalManager::ToggleAllOff() {
    SetHeadBeamState(0);
    ToggleWiper(false);
    InReverse = inBraking = inWarningIndicator = inTurnLeftIndicator = inTurnRightIndicator = false;
    FreshVehilceSignalState();
}

void VehicleSignalManager::FreshVehicleInputState() {
    const float gas = gasInput();
    const float v = localVelocity.z;
    // Throttle against the direction of travel counts as braking: gas 0.5 at -2 forward speed
    // lights the brake lamps. The 0.1 dead bands keep a near standstill from flickering.
    inBraking = (gas > 0.1f && v < -0.1f) || (gas < -0.1f && v > 0.1f);
    // Reverse is held between two conditions. It starts when moving and pushing backwards, and
    // ends only when moving and pushing forwards. At speed -1 a switch to gas 0.5 gives braking
    // with the reverse lamp still on, and coasting to a stop also keeps it.
    if (!InReverse) {
        if (v < -0.1f && gas < -0.1f) InReverse = true;
    } else if (v > 0.1f && gas > 0.1f) {
        InReverse = false;
    }
    // With automatic indicators both turn states are rewritten on each update, so a side chosen by
    // button lasts only while steering and throttle agree with it. The hazard state is not
    // touched.
    if (autoTurnIndicator) {
        const float steer = steerInput();
        inTurnLeftIndicator = steer < -0.1f && std::fabs(gas) > 0.1f;
        inTurnRightIndicator = steer > 0.1f && std::fabs(gas) > 0.1f;
        // A button's tick must not run on once the steering has put its lamp out.
        if (!inTurnLeftIndicator && !inTurnRightIndicator && !inWarningIndicator)
            if (engine::AudioSource* tick = flashAudio.Get(); tick && tick->isPlaying()) tick->Stop();
    }
}

// The combined types are for lamps that serve both as turn signal and hazard light; a plain
// TurnLeftIndicator lamp stays dark under the hazard state. A value outside the list reads as off.
bool VehicleSignalManager::SignalValue(SignalType type) const {
    switch (type) {
        case SignalType::BrakeLight: return inBraking;
        case SignalType::WarningIndicator: return inWarningIndicator;
        case SignalType::TurnLeftIndicator: return inTurnLeftIndicator;
        case SignalType::TurnRightIndicator: return inTurnRightIndicator;
        case SignalType::ReverseLight: return InReverse;
        case SignalType::HeadLight: return headBeamStateId != 0;
        case SignalType::HeadLightHighBeam: return headBeamStateId == 2;
        case SignalType::HeadLightLowBeam: return headBeamStateId == 1;
        case SignalType::Wiper: return inWiper;
        case SignalType::TurnLeftAndWarningIndicator: return inTurnLeftIndicator || inWarningIndicator;
        case SignalType::TurnRightAndWarningIndicator: return inTurnRightIndicator || inWarningIndicator;
        case SignalType::HeadLightOff: return headBeamStateId == 0;
    }
    return false;
}

// The values come from this manager and the lamps from the other one, whose own states are not
// changed. Passing *this lights the manager's own lamps.
void VehicleSignalManager::ShowSignalsOf(VehicleSignalManager& other) {
    for (const auto& f : other.signalFlags)
        if (f) f->ToggleSignal(SignalValue(f->signalType));
}

void VehicleSignalManager::FreshVehilceSignalState() {
    if (engine::AudioSource* beep = reverseAudio.Get()) {
        // This runs on every update, so Play is called only while the beep is silent; otherwise
        // the sound would keep starting over.
        if (InReverse && !beep->isPlaying()) beep->Play();
        else if (!InReverse && beep->isPlaying()) beep->Stop();
    }
    ShowSignalsOf(*this);
    for (const auto& m : additionSignalManager)
        if (m) ShowSignalsOf(*m);
}

void VehicleSignalManager::FreshAllValues() {
    speedValue = currentHourSpeed();
    rpmValue = rpm();
    waterFillValue = 0;
    gearIndex = InReverse ? -1 : 1;  // the gear sign reads R while backing, D otherwise
    FreshSpeed();
    FreshRpm();
    FreshWaterValue();
    FreshGear();
}

void VehicleSignalManager::FreshSpeed() { VehicleDashboardInfo::FreshSpeed(uIDashboards, speedValue); }
void VehicleSignalManager::FreshRpm() { VehicleDashboardInfo::FreshRpm(uIDashboards, rpmValue); }
void VehicleSignalManager::FreshWaterValue() { VehicleDashboardInfo::FreshWaterValue(uIDashboards, waterFillValue); }
void VehicleSignalManager::FreshGear() { VehicleDashboardInfo::FreshGear(uIDashboards, gearIndex); }

void VehicleSignalManager::Update() {
    if (!isInited) Init();
    // Done before the body check, so the screen is switched off even when there is no body to
    // read.
    if (GameObject* root = screenRoot.Get()) {
        const bool driven = userCar && userCar->playerInput() && userCar->enabled();
        VehicleSignalFlag::ToggleObject(root, driven);
    }
    engine::Rigidbody* body = Rigid();
    // Without a body the lamps are not refreshed here. An attached manager with no car therefore
    // leaves its signal flags to the manager it is attached to.
    if (body == nullptr) return;
    // In local space z is the speed along the vehicle's own forward axis, whatever its heading.
    // The calls below build on each other: lamps and gear sign both read the reverse state worked
    // out first.
    localVelocity = transform()->InverseTransformDirection(body->velocity());
    FreshVehicleInputState();
    FreshVehilceSignalState();
    FreshAllValues();
}

// Takes 1 for hazard, 2 for left and 3 for right; any other number puts all three out. The former
// states are saved first because the new state of the chosen one is worked out from its old one.
void VehicleSignalManager::ToggleTurnAndWarningIndicator(int indicator) {
    const bool left = inTurnLeftIndicator, right = inTurnRightIndicator, hazard = inWarningIndicator;
    inTurnLeftIndicator = inTurnRightIndicator = inWarningIndicator = false;
    // Sends one all-off pass to the lamps before the new choice. Flashing flags ignore an
    // unchanged value, so going from left to hazard would otherwise keep the left lamp's old
    // rhythm while the right one started fresh; now both start together.
    FreshVehilceSignalState();
    inTurnLeftIndicator = indicator == 2 && CheckToggleIndicator(left, true);
    inTurnRightIndicator = indicator == 3 && CheckToggleIndicator(right, true);
    inWarningIndicator = indicator == 1 && CheckToggleIndicator(hazard, true);
    if (engine::AudioSource* tick = flashAudio.Get()) {
        // Stopped before it is played so that the tick starts from its beginning along with the
        // newly lit lamps.
        tick->Stop();
        if (inTurnLeftIndicator || inTurnRightIndicator || inWarningIndicator) tick->Play();
    }
    FreshVehilceSignalState();
}

void VehicleSignalManager::NextHeadBeamState() { SetHeadBeamState(GetNextHeadBeamState(headBeamStateId)); }

// Stores the state for SignalValue, so ordinary flags of the headlight types follow at the next
// signal refresh, while the head beam groups switch at once. Attached managers have their groups
// switched, but their own headBeamStateId stays as it was.
void VehicleSignalManager::SetHeadBeamState(int stateId) {
    headBeamStateId = stateId;
    auto show = [stateId](VehicleSignalManager& m) {
        for (const auto& h : m.headBeamFlags)
            if (h) h->SetHeadBeamState(stateId);
    };
    show(*this);
    for (const auto& m : additionSignalManager)
        if (m) show(*m);
    SetDashBoardLightState(stateId != 0 || alwaysKeepDashboardLightOn);
}

void VehicleSignalManager::ToggleWiper() { ToggleWiper(!inWiper); }

void VehicleSignalManager::ToggleWiper(bool flag) {
    inWiper = flag;
    auto set = [flag](VehicleSignalManager& m) {
        for (const auto& w : m.windowWiperFlags)
            if (w) w->ToggleWiper(flag);
    };
    set(*this);
    for (const auto& m : additionSignalManager)
        if (m) set(*m);
}

// Called from SetHeadBeamState, so a later head beam change overwrites a value set here directly.
void VehicleSignalManager::SetDashBoardLightState(bool flag) {
    inDarshBoardLightOn = flag;
    DashBoardMaterial::ToggleState(dashBoardMaterials, flag);
    for (const auto& m : additionSignalManager)
        if (m) DashBoardMaterial::ToggleState(m->dashBoardMaterials, flag);
}

void VehicleSignalManager::AddAdditionSignalManager(VehicleSignalManager* other) {
    // Null, this manager itself and one already attached are refused, so no manager is listed
    // twice and driven twice per refresh.
    if (other == nullptr || other == this) return;
    for (const auto& m : additionSignalManager)
        if (m.Get() == other) return;
    additionSignalManager.emplace_back(other);
    // Has to come before the two pushes: a first Init collects the other's lists and then switches
    // everything off. With low beam on here, the other goes to 0 and then to 1; the reverse order
    // would leave it dark. Turn, brake and reverse lamps follow at the next signal refresh.
    other->Init();
    SetHeadBeamState(headBeamStateId);
    ToggleWiper(inWiper);
}

void VehicleSignalManager::RemoveAdditionSignalManager(VehicleSignalManager* other) {
    if (other == nullptr) return;
    const size_t before = additionSignalManager.size();
    std::erase_if(additionSignalManager, [&](const Ref<VehicleSignalManager>& m) { return m.Get() == other; });
    // Once detached it gets no more values from here, so its lamps would stay as last shown unless
    // put out now. A manager that was not attached is left alone.
    if (additionSignalManager.size() != before) other->ToggleAllOff();
}
