/*
 * Adds up unscaled time in Update while CheckInScreen holds and drops it to zero on a miss. Once
 * the required duration is reached Update stops checking, so the result stands, even if the view
 * leaves the screen, until ResetCheckInScreen or ResetItems clears the time. The canvas and camera
 * are looked up on demand and kept.
 */
#include "promotion/promot_in_screen_checker.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace Quillet {

ENGINE_COMPONENT(PromotInScreenChecker, engine::Component)

void PromotInScreenChecker::Describe(engine::TypeBuilder<PromotInScreenChecker>& t) {
    t.Field("parentCanvas", &PromotInScreenChecker::parentCanvas);
    t.Field("uiCamera", &PromotInScreenChecker::uiCamera);
    t.Field("requireInScreenDuration", &PromotInScreenChecker::requireInScreenDuration);
    t.Field("checkPointList", &PromotInScreenChecker::checkPointList);
}

void PromotInScreenChecker::ResetCheckInScreen(PromotInScreenChecker* checker) {
    if (checker && !checker->checkPointList.empty()) checker->currentInScreenDuration = 0;
}

// Forgets the canvas and camera as well as the time; the next CheckInScreen that runs looks them
// up again, for instance under a new parent.
void PromotInScreenChecker::ResetItems() {
    parentCanvas = engine::Ref<engine::ui::Canvas>();
    uiCamera = engine::Ref<engine::Camera>();
    currentInScreenDuration = 0;
}

void PromotInScreenChecker::CheckItems() {
    if (!parentCanvas.Get()) parentCanvas = GetComponentInParent<engine::ui::Canvas>();
    if (uiCamera.Get()) return;
    // The engine's canvases are screen overlays: their world units are screen pixels and they keep no camera.
    // Only a view outside any canvas is seen through the main camera.
    if (!parentCanvas.Get()) uiCamera = engine::Camera::main();
}

bool PromotInScreenChecker::CheckInScreen(const engine::Transform* point) const {
    // One missing marker point therefore keeps the whole view from counting as shown.
    if (!point) return false;
    engine::Vector3 p = point->position();
    // Without a camera the position is already in screen pixels and is compared as it is.
    if (const engine::Camera* camera = uiCamera.Get()) p = camera->WorldToScreenPoint(p);
    return p.x > 0 && p.x < static_cast<float>(engine::ui::Screen::width()) && p.y > 0 &&
           p.y < static_cast<float>(engine::ui::Screen::height());
}

bool PromotInScreenChecker::CheckInScreen() {
    // Retries a lookup that found nothing in Start, for a view that gets its canvas later.
    if (!parentCanvas.Get() && !uiCamera.Get()) {
        CheckItems();
        if (!parentCanvas.Get() && !uiCamera.Get()) return false;
    }
    for (const auto& point : checkPointList)
        if (!CheckInScreen(point.Get())) return false;
    return true;
}

void PromotInScreenChecker::Update() {
    if (hasDisplayedInScreen()) return;
    preCheckInScreenState = CheckInScreen();
    // With 2 seconds required, 1.5 seconds in view followed by one frame outside starts again from
    // 0.
    if (preCheckInScreenState)
        currentInScreenDuration += static_cast<float>(engine::Time::unscaledDeltaTime);
    else
        currentInScreenDuration = 0;
}

}  // namespace Quillet
