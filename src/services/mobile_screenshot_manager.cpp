#include "services/mobile_screenshot_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

ENGINE_COMPONENT(MobileScreenshotManager, engine::Component)

void MobileScreenshotManager::Describe(engine::TypeBuilder<MobileScreenshotManager>& t) {
    t.Field("screenshotLogoAlpha", &MobileScreenshotManager::screenshotLogoAlpha);
    t.Field("addLogo", &MobileScreenshotManager::addLogo);
    t.Field("limitScreenshotSize", &MobileScreenshotManager::limitScreenshotSize);
    t.Field("pictureFormat", &MobileScreenshotManager::pictureFormat);
}

MobileScreenshotManager* MobileScreenshotManager::Instance() {
    if (!instance) instance = engine::FindObjectOfType<MobileScreenshotManager>();
    if (!instance) instance = engine::GameObject::Create("MobileScreenshotManager")->AddComponent<MobileScreenshotManager>();
    return instance.Get();
}

void MobileScreenshotManager::GetScreenshot(const std::vector<engine::Ref<engine::Camera>>& cameras,
                                            engine::ui::Button* button) {
    if (inProcess) return;
    screenshotButton = button;
    engine::Log("MobileScreenshotManager: photo of " + std::to_string(cameras.size()) +
                    " camera(s) requested (photos are not stored yet)",
                this);
}
