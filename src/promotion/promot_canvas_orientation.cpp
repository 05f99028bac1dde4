/*
 * Compares the shape of the canvas with the screen direction and, on a mismatch, swaps the canvas
 * over several frames. Update polls CheckCanvasOrientation once a countdown has run out; a
 * mismatch goes through SetCanvasToOrientation into the coroutine ChangeRoutine, which rewrites
 * the scaler's reference resolution, switches the state items and raises the event.
 * inChangeCanvasOrientation links the two: while it is set, Update neither polls nor touches the
 * items. The canvas direction is not stored but read back from the reference resolution, so a swap
 * shows up in the next check.
 */
#include "promotion/promot_canvas_orientation.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_detail_fill_item.h"

namespace Quillet {

ENGINE_COMPONENT(PromotCanvasOrientation, engine::Component)

void PromotCanvasOrientation::Describe(engine::TypeBuilder<PromotCanvasOrientation>& t) {
    t.Field("showDebugLog", &PromotCanvasOrientation::showDebugLog);
    t.Field("portraitStateItems", &PromotCanvasOrientation::portraitStateItems);
    t.Field("landscapeStateItems", &PromotCanvasOrientation::landscapeStateItems);
    t.Field("detectCanvasOrientation", &PromotCanvasOrientation::detectCanvasOrientation);
    t.Field("detectCanvasOrientationDelay", &PromotCanvasOrientation::detectCanvasOrientationDelay);
    t.Field("detectCanvasOrientationLeft", &PromotCanvasOrientation::detectCanvasOrientationLeft);
    t.Field("setDeviceOrientation", &PromotCanvasOrientation::setDeviceOrientation);
    t.Method("TriggerOrientationChangeEvent", &PromotCanvasOrientation::TriggerOrientationChangeEvent);
    t.Method("CheckCanvasOrientation", &PromotCanvasOrientation::CheckCanvasOrientation);
    t.Method("SetScreenStateItems", static_cast<void (PromotCanvasOrientation::*)()>(
                                        &PromotCanvasOrientation::SetScreenStateItems));
}

namespace {
const char* DirName(ScreenOrientation o) { return ScreenOrientationName(o); }
}  // namespace

engine::ui::CanvasScaler* PromotCanvasOrientation::rootCanvasScaler() {
    if (!lookedUp_) {
        // Set before the search, so a miss is remembered as well as a hit and the parents are
        // walked once. The panel must therefore already sit under its canvas scaler at the first
        // call.
        lookedUp_ = true;
        _rootCanvasScaler = GetComponentInParent<engine::ui::CanvasScaler>();
        engine::Transform* t = transform();
        while (t->parent()) t = t->parent();
        _rootParentItem = t;
    }
    return _rootCanvasScaler.Get();
}

ScreenOrientation PromotCanvasOrientation::CanvasDirection() {
    engine::ui::CanvasScaler* s = rootCanvasScaler();
    if (!s) return ScreenOrientation::Unknown;
    const auto r = s->referenceResolution;
    if (r.x < r.y) return ScreenOrientation::Portrait;
    // LandscapeLeft stands for both landscape sides, as the size alone cannot tell them apart:
    // 1920x1080 gives LandscapeLeft, 1080x1920 gives Portrait.
    if (r.x > r.y) return ScreenOrientation::LandscapeLeft;
    return ScreenOrientation::Unknown;
}

void PromotCanvasOrientation::TriggerOrientationChangeEvent() { _canvasOrientationChangeEvent.Invoke(this); }

// With a scaler the items follow the canvas, not the screen, so they match the layout in use even
// before a swap; a square canvas leaves them as they are. Without a scaler the screen direction
// decides.
void PromotCanvasOrientation::SetScreenStateItems() {
    if (rootCanvasScaler()) {
        const ScreenOrientation dir = CanvasDirection();
        if (dir != ScreenOrientation::Unknown) SetScreenStateItems(dir);
    } else {
        SetScreenStateItems(PromotOrientationManager::screenDirection());
    }
}

void PromotCanvasOrientation::SetScreenStateItems(ScreenOrientation direction) {
    // Any direction but Portrait counts as landscape here, Unknown included.
    const bool portrait = direction == ScreenOrientation::Portrait;
    PromotDetailFillItem::SetActive(portraitStateItems, portrait);
    PromotDetailFillItem::SetActive(landscapeStateItems, !portrait);
}

void PromotCanvasOrientation::CheckCanvasOrientation() {
    if (!rootCanvasScaler()) return;
    const ScreenOrientation target = PromotOrientationManager::screenDirection();
    const ScreenOrientation canvas = CanvasDirection();
    // A square canvas fits either direction and is kept.
    if (canvas != ScreenOrientation::Unknown && target != canvas) {
        SetCanvasToOrientation(target);
    } else if (showDebugLog) {
        PromotDebug::Log(std::string("PromotCanvasOrientation.CheckCanvasOrientation target : ") + DirName(target) +
                         ", Canvas : " + DirName(canvas) + ", Device : " +
                         ScreenOrientationName(PromotOrientationManager::screenOrientation()) + ", Delay Left" +
                         std::to_string(detectCanvasOrientationLeft) + ", inchangeing " +
                         (inChangeCanvasOrientation ? "True" : "False") +
                         ", Time: " + std::to_string(engine::Time::realtimeSinceStartup) + " ");
    }
}

void PromotCanvasOrientation::SetCanvasToOrientation(ScreenOrientation target) {
    if (showDebugLog)
        PromotDebug::Log(std::string("PromotCanvasOrientation.SetCanvasToOrientation. target : ") + DirName(target) +
                         ", Canvas : " + DirName(CanvasDirection()) + ", Device : " +
                         ScreenOrientationName(PromotOrientationManager::screenOrientation()));
    StartRoutine(ChangeRoutine(target));
}

engine::Routine PromotCanvasOrientation::ChangeRoutine(ScreenOrientation target) {
    if (showDebugLog)
        PromotDebug::Log(std::string("PromotCanvasOrientation.SetCanvasOrientation. target:(") + DirName(target) + ")");
    // AutoRotation names no fixed side to swap to, so listeners are told while the resolution, the
    // items and the change flag stay untouched.
    if (target == ScreenOrientation::AutoRotation) {
        TriggerOrientationChangeEvent();
        if (showDebugLog)
            PromotDebug::Log(std::string("PromotCanvasOrientation. Ignore SetCanvasOrientation : ") + DirName(target));
        co_await engine::NextFrame{};
        co_return;
    }
    inChangeCanvasOrientation = true;
    const ScreenOrientation dir = ScreenOrientationConfig::ClampScreenDirectionType(target);
    if (engine::ui::CanvasScaler* s = rootCanvasScaler()) {
        // Sorting the two sides first makes the result independent of the current shape: 1920x1080
        // gives lo 1080 and hi 1920, so Portrait sets 1080x1920, and running it again changes
        // nothing.
        const float lo = std::min(s->referenceResolution.x, s->referenceResolution.y);
        const float hi = std::max(s->referenceResolution.x, s->referenceResolution.y);
        s->referenceResolution = dir == ScreenOrientation::Portrait ? engine::Vector2{lo, hi} : engine::Vector2{hi, lo};
    }
    // The direction is passed in rather than read from the canvas, so the items switch even when
    // there is no scaler.
    SetScreenStateItems(dir);
    co_await engine::EndOfFrame{};
    TriggerOrientationChangeEvent();
    // The flag stays up through a second frame end, which gives listeners a frame to react before
    // Update polls again.
    co_await engine::EndOfFrame{};
    inChangeCanvasOrientation = false;
    if (showDebugLog)
        PromotDebug::Log(std::string("PromotCanvasOrientation. End SetCanvasOrientation : ") + DirName(target));
}

void PromotCanvasOrientation::ChangeDeviceToTargetScreenOrientation() {
    if (PromotOrientationManager* m = PromotOrientationManager::Instance()) m->SetOrientationConfig(targetScreenOrientation);
}

void PromotCanvasOrientation::ChangeDeviceBackToScreenOrientation() {
    if (PromotOrientationManager* m = PromotOrientationManager::Instance()) m->SetToInitOrientationConfig();
}

void PromotCanvasOrientation::OnEnable() {
    CheckCanvasOrientation();
    inChangeCanvasOrientation = false;
    // Each enable restarts the countdown, replacing the field's initial 0.5; with the default
    // delay of 1, polling starts after about one second. The check above has already run once
    // without waiting.
    detectCanvasOrientationLeft = detectCanvasOrientationDelay;
    if (showDebugLog)
        PromotDebug::Log(std::string("PromotCanvasOrientation detect:") + (detectCanvasOrientation ? "True" : "False") +
                         ", delay:" + std::to_string(detectCanvasOrientationDelay));
    if (setDeviceOrientation) ChangeDeviceToTargetScreenOrientation();
}

void PromotCanvasOrientation::OnDisable() {
    // The switch is read again here, so turning it off while the panel is enabled leaves the
    // requested orientation in force.
    if (setDeviceOrientation) ChangeDeviceBackToScreenOrientation();
}

void PromotCanvasOrientation::Update() {
    if (detectCanvasOrientation && !inChangeCanvasOrientation && detectCanvasOrientationLeft <= 0) {
        CheckCanvasOrientation();
    } else if (showDebugLog) {
        engine::ui::CanvasScaler* s = rootCanvasScaler();
        PromotDebug::Log(std::string(" target : ") + DirName(PromotOrientationManager::screenDirection()) +
                         (s ? std::string(", Canvas : ") + DirName(CanvasDirection()) : std::string(" null Canvas")) +
                         ", Device : " + ScreenOrientationName(PromotOrientationManager::screenOrientation()) +
                         ", Delay Left" + std::to_string(detectCanvasOrientationLeft) + ", inchangeing " +
                         (inChangeCanvasOrientation ? "True" : "False"));
    }
    // Unscaled time keeps the countdown running while game time is paused. It stops at the first
    // value below zero, as the test above needs no more than that.
    if (detectCanvasOrientationLeft >= 0)
        detectCanvasOrientationLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    // Reapplied each frame outside a change, even with detection off, so an item toggled elsewhere
    // is set back. SetActive skips objects already in the right state.
    if (!inChangeCanvasOrientation && (!portraitStateItems.empty() || !landscapeStateItems.empty()))
        SetScreenStateItems();
}

}  // namespace Quillet
