#pragma once
// The photo browser button with its badge: the number of photos saved since the browser was last opened
// (persisted as "MobileScreenshotBrowerButton_ElementCount"). The badge hides at 0, grows in with an overshoot
// when it appears and pulses when it counts up; all in unscaled time.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class MobileScreenshotBrowerButton : public engine::Component {
    ENGINE_TYPE(MobileScreenshotBrowerButton)
    static inline engine::Ref<MobileScreenshotBrowerButton> instance;
    static inline int elementCount = 0;
    static constexpr const char* kCountKey = "MobileScreenshotBrowerButton_ElementCount";

    engine::Ref<engine::Transform> dotFlag;                // the badge
    engine::Ref<engine::ui::Text> targetElementCountText;  // its number
    engine::Ref<engine::ui::RectTransform> rootTransform;  // the button's own rectangle

    static MobileScreenshotBrowerButton* Instance() { return instance.Get(); }
    // Stores the count (at least 0) and shows it on the live button, animated.
    static void FreshElementCount(int count);
    static void AddElementCount(int n) { FreshElementCount(elementCount + n); }
    static void ClearElementCount() { FreshElementCount(0); }
    static int GetElementCount();
    static void SetElementCount(int count);
    // Shows elementCount on the badge.
    void FreshElementCount(bool withoutTween);

    // Opens the browser at the newest photo.
    void ShowScreenshotBrowser();
    // Opens it at page elementCount (the count read before the browser resets it).
    void ShowScreenshotBrowserWithIndex();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool started_ = false;
};
