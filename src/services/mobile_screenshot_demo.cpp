/*
 * Turns button presses into calls on the photo manager and writes a clock into a text on every
 * update. Each action asks Instance() again instead of keeping the manager, and does nothing when
 * it gets null. The captures hand over their own button, which the manager disables until the
 * capture lock is released. The photo record is not used here; the results are the stored file and
 * the preview.
 */
#include "services/mobile_screenshot_demo.h"

#include <chrono>

#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/mobile_screenshot_manager.h"

ENGINE_COMPONENT(MobileScreenshotDemo, engine::Component)

void MobileScreenshotDemo::Describe(engine::TypeBuilder<MobileScreenshotDemo>& t) {
    t.Field("screenshotSingleCameraButton", &MobileScreenshotDemo::screenshotSingleCameraButton);
    t.Field("screenshotCameraListButton", &MobileScreenshotDemo::screenshotCameraListButton);
    t.Field("screenshotUIButton", &MobileScreenshotDemo::screenshotUIButton);
    t.Field("cameraList", &MobileScreenshotDemo::cameraList);
    t.Field("timeText", &MobileScreenshotDemo::timeText);
    t.Method("GetScreenshot", &MobileScreenshotDemo::GetScreenshot);
    t.Method("GetScreenshotWithSingleCamera", &MobileScreenshotDemo::GetScreenshotWithSingleCamera);
    t.Method("GetScreenshotWithCameraList", &MobileScreenshotDemo::GetScreenshotWithCameraList);
    t.Method("ClearAllScreenshots", &MobileScreenshotDemo::ClearAllScreenshots);
}

void MobileScreenshotDemo::GetScreenshot() {
    if (auto* m = MobileScreenshotManager::Instance()) m->GetScreenshot(screenshotUIButton.Get(), nullptr);
}

// The index is checked before use: with three cameras 0 to 2 pass, while -1 and 3 are ignored, as
// is every index on an empty list.
void MobileScreenshotDemo::GetScreenshotWithSingleCamera(int index) {
    if (index < 0 || index >= static_cast<int>(cameraList.size())) return;
    if (auto* m = MobileScreenshotManager::Instance())
        m->GetScreenshot(cameraList[static_cast<size_t>(index)].Get(), screenshotSingleCameraButton.Get());
}

void MobileScreenshotDemo::GetScreenshotWithCameraList() {
    if (auto* m = MobileScreenshotManager::Instance()) m->GetScreenshot(cameraList, screenshotCameraListButton.Get());
}

void MobileScreenshotDemo::ClearAllScreenshots() {
    if (auto* m = MobileScreenshotManager::Instance()) m->ClearAllScreenshots();
}

void MobileScreenshotDemo::Update() {
    // The clock text is optional; without it the Escape check below still runs.
    if (engine::ui::Text* t = timeText.Get()) {
        const engine::WallTime now = engine::Clock::Now();
        // The remainder keeps only the part within the second: a count of 1234567 ms gives 567.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count() % 1000;
        auto two = [](int v) { return engine::text::Format(v, "D2"); };
        t->SetText(two(now.hour) + ":" + two(now.minute) + ":" + two(now.second) + "  " +
                   engine::text::Format(static_cast<double>(ms), "D3"));
    }
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape))
        if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}
