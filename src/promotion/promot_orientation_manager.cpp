/*
 * Turns the screen to a requested orientation and, for an auto-rotation request, holds one
 * orientation until the device points elsewhere. SetOrientationConfig copies the request to target
 * and writes the screen through ScreenOrientationService; a fixed orientation is finished there.
 * An auto-rotation request picks a tempOrientation and arms needCheckScreenRotation, and Update
 * later hands the autorotate flags to the service, once per request. Instance has to be called
 * before anything changes the screen, because it records the settings that
 * SetToInitOrientationConfig goes back to.
 */
#include "promotion/promot_orientation_manager.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/core/game_object.h"
#include "promotion/promot_debug.h"

namespace Quillet {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
// ScreenOrientation and DeviceOrientation share the numbers 1 to 4, so a value in this range can
// be cast from one to the other. Outside it a cast would mislead: FaceUp is 5, which as a screen
// orientation is AutoRotation.
bool IsDirection(int v) { return v >= 1 && v <= 4; }
}  // namespace

ENGINE_COMPONENT(PromotOrientationManager, engine::Component)

void PromotOrientationManager::Describe(engine::TypeBuilder<PromotOrientationManager>& t) {
    t.Field("useOldDefaultSet", &PromotOrientationManager::useOldDefaultSet);
    t.Field("allowPortraitUpsideDown", &PromotOrientationManager::allowPortraitUpsideDown);
}

const char* ScreenOrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Unknown: return "Unknown";
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
        case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- service

void ScreenOrientationService::SetOrientation(ScreenOrientation o) {
    // Neither value is a position the screen can take. Whether auto-rotation is on has to be read
    // from the flags, as GetOrientationConfig does.
    if (o == ScreenOrientation::AutoRotation || o == ScreenOrientation::Unknown) return;
    // The refusal shows only in the stored value; SetScreenOrientationAndCheckUpsideDown reads it
    // back to notice it.
    if (o == ScreenOrientation::PortraitUpsideDown && !deviceAllowsUpsideDown) o = ScreenOrientation::Portrait;
    orientation = o;
}

void ScreenOrientationService::Reset() {
    orientation = ScreenOrientation::LandscapeLeft;
    autorotateToLandscapeRight = true;
    autorotateToLandscapeLeft = true;
    autorotateToPortrait = false;
    autorotateToPortraitUpsideDown = false;
    device = DeviceOrientation::LandscapeLeft;
    deviceAllowsUpsideDown = true;
}

// ---------------------------------------------------------------- config

ScreenOrientationConfig ScreenOrientationConfig::GetOrientationConfig() {
    ScreenOrientationConfig c;
    c.orientation = ScreenOrientationService::orientation;
    c.autorotateToLandscapeRight = ScreenOrientationService::autorotateToLandscapeRight;
    c.autorotateToLandscapeLeft = ScreenOrientationService::autorotateToLandscapeLeft;
    c.autorotateToPortrait = ScreenOrientationService::autorotateToPortrait;
    c.autorotateToPortraitUpsideDown = ScreenOrientationService::autorotateToPortraitUpsideDown;
    // SetOrientation does not store AutoRotation, so it is inferred from the flags: the initial
    // settings have both landscape flags on, which makes this copy AutoRotation although the
    // service holds LandscapeLeft.
    if (CheckIsAutoRotation(c)) c.orientation = ScreenOrientation::AutoRotation;
    return c;
}

const ScreenOrientationConfig& ScreenOrientationConfig::InitOrientationConfig() {
    static ScreenOrientationConfig record;
    initOrientationConfig_ = &record;
    // A non-empty name marks the snapshot as taken. The name has to be set after the assignment,
    // which would otherwise blank it and cause a new snapshot on the next call.
    if (record.name.empty()) {
        record = GetOrientationConfig();
        record.name = "Init Orientation Config";
    }
    return record;
}

void ScreenOrientationConfig::ResetStatics() {
    // Blanking the record also empties its name, so the next InitOrientationConfig takes a new
    // snapshot. The pointer is null until that method has run once.
    if (initOrientationConfig_) *initOrientationConfig_ = ScreenOrientationConfig{};
}

bool ScreenOrientationConfig::CheckIsAutoRotation(const ScreenOrientationConfig& c) {
    const int on = c.autorotateToLandscapeRight + c.autorotateToLandscapeLeft + c.autorotateToPortrait +
                   c.autorotateToPortraitUpsideDown;
    // Bools add up as 0 or 1. A single permitted direction is a fixed screen, so it takes two to
    // count as auto-rotation.
    return on > 1;
}

ScreenOrientation ScreenOrientationConfig::ClampScreenDirectionType(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::PortraitUpsideDown: return ScreenOrientation::Portrait;
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight: return ScreenOrientation::LandscapeLeft;
        default: return PromotOrientationManager::screenDirection();
    }
}

std::string ScreenOrientationConfig::ToString() const {
    return name + " Config " + ScreenOrientationName(orientation) + ":" + BoolText(autorotateToLandscapeLeft) + "," +
           BoolText(autorotateToLandscapeRight) + "," + BoolText(autorotateToPortrait) + "," +
           BoolText(autorotateToPortraitUpsideDown);
}

// ---------------------------------------------------------------- manager

PromotOrientationManager* PromotOrientationManager::Instance() {
    if (PromotOrientationManager* live = instance.Get()) return live;
    // A destroyed manager is not made again: wasMade stays set and callers get null until
    // ResetStatics. Without an engine the result is also null, but wasMade stays clear, so a later
    // call can still make the manager.
    if (wasMade || !engine::Engine::Current()) return nullptr;
    wasMade = true;
    engine::GameObject* go = engine::GameObject::Create("PromotOrientationManager");
    auto* m = go->AddComponent<PromotOrientationManager>();
    m->target.name = "TargetOrientation";
    // This is a copy, so blanking the shared record in ResetStatics does not change what this
    // manager restores.
    m->oldInitOrientationConfig = ScreenOrientationConfig::InitOrientationConfig();
    engine::Engine::Current()->KeepAcrossLoads(go);
    instance = m;
    return m;
}

void PromotOrientationManager::RenameInstance() { gameObject()->SetName("PromotOrientationManager"); }

void PromotOrientationManager::ResetStatics() {
    instance = engine::Ref<PromotOrientationManager>();
    wasMade = false;
    ScreenOrientationConfig::ResetStatics();
}

void PromotOrientationManager::OnDestroy() {
    if (instance.Get() == this) instance = engine::Ref<PromotOrientationManager>();
}

ScreenOrientation PromotOrientationManager::screenOrientation() { return ScreenOrientationService::orientation; }
DeviceOrientation PromotOrientationManager::deviceOrientation() { return ScreenOrientationService::device; }

ScreenOrientation PromotOrientationManager::screenDirection() {
    const ScreenOrientation s = screenOrientation();
    return s == ScreenOrientation::LandscapeLeft || s == ScreenOrientation::LandscapeRight
               ? ScreenOrientation::LandscapeLeft
               : ScreenOrientation::Portrait;
}

ScreenOrientation PromotOrientationManager::deviceDirection() {
    const int d = static_cast<int>(deviceOrientation());
    // A device lying flat or unknown gives no direction, so the screen's present orientation
    // stands in.
    return IsDirection(d) ? static_cast<ScreenOrientation>(d) : screenOrientation();
}

bool PromotOrientationManager::GetTargetScreenDirection(DeviceOrientation device, ScreenOrientation& direction) {
    const int d = static_cast<int>(device);
    if (!IsDirection(d)) return false;
    direction = static_cast<ScreenOrientation>(d);
    return true;
}

bool PromotOrientationManager::CheckIsAvailableOrientation(ScreenOrientation o, const ScreenOrientationConfig& c) {
    // A fixed LandscapeRight also admits LandscapeLeft, but not the other way round. The flags
    // below follow the same rule: with only landscape-right on, LandscapeLeft passes; with only
    // landscape-left on, LandscapeRight fails.
    if (c.orientation != ScreenOrientation::AutoRotation) {
        if (o == c.orientation) return true;
        return c.orientation == ScreenOrientation::LandscapeRight && o == ScreenOrientation::LandscapeLeft;
    }
    switch (o) {
        case ScreenOrientation::Portrait: return c.autorotateToPortrait;
        case ScreenOrientation::PortraitUpsideDown: return c.autorotateToPortraitUpsideDown;
        case ScreenOrientation::LandscapeRight: return c.autorotateToLandscapeRight;
        case ScreenOrientation::LandscapeLeft: return c.autorotateToLandscapeLeft || c.autorotateToLandscapeRight;
        default: return false;
    }
}

void PromotOrientationManager::SetScreenOrientationAndCheckUpsideDown(ScreenOrientation o, bool& allowUpsideDown) {
    ScreenOrientationService::SetOrientation(o);
    // Portrait in the service after an upside-down request means the device refused it. The
    // manager passes its own allowPortraitUpsideDown by reference, so the refusal is remembered
    // and masks the flag in later requests.
    if (o == ScreenOrientation::PortraitUpsideDown && allowUpsideDown &&
        ScreenOrientationService::orientation == ScreenOrientation::Portrait)
        allowUpsideDown = false;
}

void PromotOrientationManager::SetOrientationConfig(const ScreenOrientationConfig& c) {
    SetOrientationConfig(c.orientation, c.autorotateToLandscapeRight, c.autorotateToLandscapeLeft,
                         c.autorotateToPortrait, c.autorotateToPortraitUpsideDown);
}

void PromotOrientationManager::SetOrientationConfig(ScreenOrientation o, bool lr, bool ll, bool p, bool ud) {
    // The old way writes the service at once and leaves target and the rotation check alone;
    // Update also stands still while it is on.
    if (useOldDefaultSet) {
        ScreenOrientationService::autorotateToLandscapeRight = lr;
        ScreenOrientationService::autorotateToLandscapeLeft = ll;
        ScreenOrientationService::autorotateToPortrait = p;
        ScreenOrientationService::autorotateToPortraitUpsideDown = ud;
        ScreenOrientationService::SetOrientation(o);
        return;
    }
    target.orientation = o;
    target.autorotateToLandscapeRight = lr;
    target.autorotateToLandscapeLeft = ll;
    target.autorotateToPortrait = p;
    target.autorotateToPortraitUpsideDown = ud && allowPortraitUpsideDown;
    const ScreenOrientation a = screenOrientation();
    const DeviceOrientation b = deviceOrientation();
    if (o != ScreenOrientation::AutoRotation) {
        needCheckScreenRotation = false;
        // Remembers where the screen was before this request, which is why the orientation was
        // read before setting it; a later auto-rotation request may return to it.
        preOrientation = a;
        SetScreenOrientationAndCheckUpsideDown(o, allowPortraitUpsideDown);
        return;
    }
    const ScreenOrientationConfig& t = target;
    ScreenOrientation c;
    // Candidates are tried in turn: the current screen, the way the device is held, the remembered
    // orientation, then a fallback by current orientation. With screen and device at
    // LandscapeLeft, only portrait allowed and nothing remembered, the first three fail and the
    // switch gives Portrait.
    if (CheckIsAvailableOrientation(a, t)) {
        c = a;
    } else if ((b == DeviceOrientation::Portrait && t.autorotateToPortrait) ||
               (b == DeviceOrientation::PortraitUpsideDown && t.autorotateToPortraitUpsideDown) ||
               (b == DeviceOrientation::LandscapeLeft && t.autorotateToLandscapeLeft) ||
               (b == DeviceOrientation::LandscapeRight && t.autorotateToLandscapeRight)) {
        c = static_cast<ScreenOrientation>(b);
    } else if (preOrientation != ScreenOrientation::AutoRotation && CheckIsAvailableOrientation(preOrientation, t)) {
        c = preOrientation;
    } else {
        switch (a) {
            case ScreenOrientation::Portrait:
                c = t.autorotateToPortraitUpsideDown ? ScreenOrientation::PortraitUpsideDown
                                                     : ScreenOrientation::LandscapeRight;
                break;
            case ScreenOrientation::PortraitUpsideDown:
                c = t.autorotateToPortrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeRight;
                break;
            case ScreenOrientation::LandscapeLeft:
                // Neither landscape flag can be on here, since either one would have admitted
                // LandscapeLeft above. Only the portrait flags are left to test, and Portrait is
                // also the answer when no flag is on.
                c = t.autorotateToPortrait           ? ScreenOrientation::Portrait
                    : t.autorotateToPortraitUpsideDown ? ScreenOrientation::PortraitUpsideDown
                                                       : ScreenOrientation::Portrait;
                break;
            case ScreenOrientation::LandscapeRight:
                c = t.autorotateToLandscapeLeft        ? ScreenOrientation::LandscapeLeft
                    : t.autorotateToPortrait           ? ScreenOrientation::Portrait
                    : t.autorotateToPortraitUpsideDown ? ScreenOrientation::PortraitUpsideDown
                                                       : ScreenOrientation::Portrait;
                break;
            default:
                PromotDebug::LogError(std::string("this shouldn't happen. didn't find target orientation. keep "
                                                  "oldOrientation ") +
                                      ScreenOrientationName(preOrientation) + " as tempOrientation");
                // If nothing is remembered yet this is AutoRotation, which the service ignores, so
                // the screen stays unchanged.
                c = preOrientation;
                break;
        }
    }
    needCheckScreenRotation = true;
    // The choice above reads the former preOrientation, so it may be overwritten only now. The
    // service's autorotate flags are not touched yet; Update writes them at the handover.
    preOrientation = a;
    tempOrientation = c;
    SetScreenOrientationAndCheckUpsideDown(c, allowPortraitUpsideDown);
}

void PromotOrientationManager::Update() {
    if (!needCheckScreenRotation || useOldDefaultSet) return;
    const DeviceOrientation d = deviceOrientation();
    if (!IsDirection(static_cast<int>(d))) return;
    const auto asScreen = static_cast<ScreenOrientation>(d);
    // Waits while the device agrees with the held orientation or points where target forbids. If
    // it already points to another allowed direction, say Portrait while LandscapeLeft is held,
    // the next Update hands over without a further turn.
    if (asScreen == tempOrientation || !CheckIsAvailableOrientation(asScreen, target)) return;
    SetScreenOrientationAndCheckUpsideDown(asScreen, allowPortraitUpsideDown);
    ScreenOrientationService::autorotateToLandscapeRight = target.autorotateToLandscapeRight;
    ScreenOrientationService::autorotateToLandscapeLeft = target.autorotateToLandscapeLeft;
    ScreenOrientationService::autorotateToPortrait = target.autorotateToPortrait;
    ScreenOrientationService::autorotateToPortraitUpsideDown = target.autorotateToPortraitUpsideDown;
    // A check armed by SetOrientationConfig has AutoRotation in target, which the service ignores,
    // so the screen stays as set from the device above.
    ScreenOrientationService::SetOrientation(target.orientation);
    needCheckScreenRotation = false;
}

std::string PromotOrientationManager::GetTargetConfigInfo() const {
    return oldInitOrientationConfig.ToString() + "\n" + target.ToString() + "\npre:" +
           ScreenOrientationName(preOrientation) + ", temp:" + ScreenOrientationName(tempOrientation) +
           ", needCheck:" + BoolText(needCheckScreenRotation) + ", hasSetAuto:(" + BoolText(hasSetAutoRotation) + ")";
}

namespace {
// A test world starts like a fresh run.
const engine::EngineModuleRegistrar kOrientationReset({"promotion orientation", 61,
    [](engine::Engine& e) {
        // The service is reset too because the next manager takes its snapshot from it; settings
        // left by an earlier test would become the ones to restore.
        if (e.isTestWorld()) {
            PromotOrientationManager::ResetStatics();
            ScreenOrientationService::Reset();
        }
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) PromotOrientationManager::ResetStatics();
    }});
}  // namespace

}  // namespace Quillet
