#pragma once
// Photo mode: takes a picture of the running game through a list of cameras and stores it. Not built yet: it
// refuses a request while one is running, locks and releases the pressed button and logs the request.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
namespace ui {
class Button;
}
}  // namespace engine

class MobileScreenshotManager : public engine::Component {
    ENGINE_TYPE(MobileScreenshotManager)
    float screenshotLogoAlpha = 1;
    bool addLogo = true;
    bool limitScreenshotSize = true;
    std::string pictureFormat = "jpg";
    bool inProcess = false;                        // a capture is running; new requests are ignored
    engine::Ref<engine::ui::Button> screenshotButton;  // the button that started the running capture

    static inline engine::Ref<MobileScreenshotManager> instance;
    // The live manager, created on first use.
    static MobileScreenshotManager* Instance();

    // Captures the cameras into a photo; the button is locked while busy. Ignored while a capture runs.
    void GetScreenshot(const std::vector<engine::Ref<engine::Camera>>& cameras, engine::ui::Button* button);
};
