#pragma once
// The preview that pops up with a new photo, holding the game time at 0 while open. Save flies the picture into
// the browser button (turning, shrinking) and adds 1 to its badge; discard deletes the photo's file and slides the
// picture away. With autoHide the preview saves by itself after 2 x autoHideShowDuration seconds and fades out.
// Everything runs in unscaled time. Closing releases the photo mode's capture lock.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "services/screenshot_data.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine
class MobileScreenshotElement;
class MobileScreenshotBrowerButton;

class MobileScreenshotAutoShow : public engine::Component {
    ENGINE_TYPE(MobileScreenshotAutoShow)
    bool enableAutoShow = true;
    float autoHideShowDuration = 2;
    float intervalLeft = 0;
    engine::Ref<MobileScreenshotElement> showElement;
    float hideTweenDuration = 0.5f;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float delayShow = -1;
    bool autoHide = false;
    bool setTimeScale = true;
    engine::Ref<MobileScreenshotBrowerButton> browerButton;
    float maxAnimationLocalScale = 0.25f;
    engine::Ref<engine::ui::RectTransform> animationRoot;
    engine::Ref<engine::Transform> animationHidePosition;
    engine::Ref<engine::Transform> animationSavePosition;
    engine::Ref<engine::Transform> animationSaveInitPosition;
    engine::Vector3 initLocalPosition{0, 0, 0};
    engine::Vector3 initLocalScale{1, 1, 1};
    std::vector<engine::Ref<engine::GameObject>> buttons;
    engine::Ref<engine::ui::Image> bgMask;
    engine::Color initBgMaskColor{0, 0, 0, 0.6f};
    engine::Vector3 saveAnimationDurationVector{0.4f, 0.25f, 0.75f};
    engine::Vector3 saveAnimationRotationValueVector{20, -45, -405};
    engine::tween::Ease saveMoveTweenType = engine::tween::Ease::Linear;

    // Shows the preview for a new photo; false (nothing shown) when disabled or without a photo.
    bool ShowWithCheck(const std::shared_ptr<ScreenshotData>& data);
    // true: closed now (time runs again, capture lock released); false: the save flight (autoHide) or the end of
    // the countdown.
    void Hide(bool withoutTween);
    void SaveCurrentScreenshot();
    void DiscardCurrentScreenshot();
    void BeginSaveAnimation();
    void BeginHideAnimation(bool saveFlag);
    void HideBgAndButtons();
    void EndAnimation(bool addElementFlag);

    void Start() override;
    void Update() override;

private:
    void RecordRestPose();
    void KillAnimations();
    void SetButtonsActive(bool on);
    bool restRecorded_ = false;
    bool closing_ = false;       // a save flight or discard movement runs
    bool pendingSave_ = false;   // the running end step adds the photo to the badge
};
