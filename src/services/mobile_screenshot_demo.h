#pragma once
// A developer component for trying the photo mode (in no game scene): its buttons take a full-screen photo, a
// photo of one listed camera or of all of them, or clear the photos; its text shows the local time with
// milliseconds; releasing Escape quits.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class MobileScreenshotDemo : public engine::Component {
    ENGINE_TYPE(MobileScreenshotDemo)
    engine::Ref<engine::ui::Button> screenshotSingleCameraButton;
    engine::Ref<engine::ui::Button> screenshotCameraListButton;
    engine::Ref<engine::ui::Button> screenshotUIButton;
    std::vector<engine::Ref<engine::Camera>> cameraList;
    engine::Ref<engine::ui::Text> timeText;

    void GetScreenshot();
    void GetScreenshotWithSingleCamera(int index);
    void GetScreenshotWithCameraList();
    void ClearAllScreenshots();
    void Update() override;
};
