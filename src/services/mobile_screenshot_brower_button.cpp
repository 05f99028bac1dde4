/*
 * Keeps the photo count in a static and in the preferences, and mirrors it on the badge of the
 * live button. Count changes go through the static FreshElementCount, which stores the number and
 * then lets the button's own overload choose the animation. Awake loads the stored count and Start
 * connects the click that opens the browser.
 */
#include "services/mobile_screenshot_brower_button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/mobile_screenshot_manager.h"

ENGINE_COMPONENT(MobileScreenshotBrowerButton, engine::Component)

void MobileScreenshotBrowerButton::Describe(engine::TypeBuilder<MobileScreenshotBrowerButton>& t) {
    t.Field("dotFlag", &MobileScreenshotBrowerButton::dotFlag);
    t.Field("targetElementCountText", &MobileScreenshotBrowerButton::targetElementCountText);
    t.Field("rootTransform", &MobileScreenshotBrowerButton::rootTransform);
    t.Method("ShowScreenshotBrowser", &MobileScreenshotBrowerButton::ShowScreenshotBrowser);
    t.Method("ShowScreenshotBrowserWithIndex", &MobileScreenshotBrowerButton::ShowScreenshotBrowserWithIndex);
}

namespace {
// Clears only the statics; the stored count remains and Awake reads it again.
void ResetStatics(engine::Engine&) {
    MobileScreenshotBrowerButton::instance = nullptr;
    MobileScreenshotBrowerButton::elementCount = 0;
}
const engine::EngineModuleRegistrar kBrowserButtonReset({"services photo button", 67, ResetStatics, ResetStatics});
}  // namespace

int MobileScreenshotBrowerButton::GetElementCount() { return engine::Prefs::GetInt(kCountKey, 0); }

// Writes the preference alone; elementCount and the badge change only through FreshElementCount.
void MobileScreenshotBrowerButton::SetElementCount(int count) { engine::Prefs::SetInt(kCountKey, count); }

void MobileScreenshotBrowerButton::FreshElementCount(int count) {
    elementCount = std::max(0, count);
    SetElementCount(elementCount);
    // The bool literal selects the member overload. Passing 0 here would pick the int one and
    // recurse without end.
    if (MobileScreenshotBrowerButton* live = Instance()) live->FreshElementCount(false);
}

void MobileScreenshotBrowerButton::FreshElementCount(bool withoutTween) {
    if (engine::ui::Text* t = targetElementCountText.Get()) t->SetText(std::to_string(elementCount));
    engine::Transform* dot = dotFlag.Get();
    if (!dot) return;
    // An earlier pulse or shrink would otherwise keep writing the scale against the new one.
    engine::tween::KillTweensOf(dot->gameObject());
    if (elementCount <= 0) {
        if (withoutTween) dot->SetLocalScale({0, 0, 0});
        else engine::tween::Scale(dot, 0.0f, 0.2f).SetUpdate(true);
        return;
    }
    if (withoutTween) {
        dot->SetLocalScale({1, 1, 1});
        return;
    }
    const engine::Vector3 s = dot->localScale();
    // A badge at full size pulses to 1.2 and back, 0.2 s each way. Any other scale, such as 0 when
    // hidden or 1.1 from an interrupted pulse, grows or settles to 1 instead.
    if (glm::length(s - engine::Vector3(1, 1, 1)) <= 0.00001f) {
        engine::tween::Scale(dot, 1.2f, 0.2f).SetLoops(2, engine::tween::LoopType::Yoyo).SetUpdate(true);
    } else {
        engine::tween::Scale(dot, 1.0f, 0.5f).SetEase(engine::tween::Ease::OutBack).SetUpdate(true);
    }
}

void MobileScreenshotBrowerButton::ShowScreenshotBrowser() {
    if (MobileScreenshotManager* m = MobileScreenshotManager::Instance()) m->Show(0);
}

void MobileScreenshotBrowerButton::ShowScreenshotBrowserWithIndex() {
    const int index = elementCount;
    if (MobileScreenshotManager* m = MobileScreenshotManager::Instance()) m->Show(index);
}

void MobileScreenshotBrowerButton::Awake() {
    instance = this;
    if (!rootTransform) rootTransform = dynamic_cast<engine::ui::RectTransform*>(transform());
    // The count is read at once so a photo saved before the first frame is counted on top of it.
    elementCount = GetElementCount();
    FreshElementCount(true);
}

void MobileScreenshotBrowerButton::Start() {
    // A repeated call would add a second listener, and one click would then open the browser
    // twice.
    if (started_) return;
    started_ = true;
    instance = this;
    if (auto* b = GetComponent<engine::ui::Button>()) {
        engine::Ref<MobileScreenshotBrowerButton> self(this);
        b->onClick.AddListener([self] {
            if (auto* me = self.Get()) me->ShowScreenshotBrowser();
        });
    }
    FreshElementCount(true);
}

void MobileScreenshotBrowerButton::OnDestroy() {
    // A newer button may already have taken over instance in its Awake, and that reference must
    // survive this one's end.
    if (instance.Get() == this) instance = nullptr;
}
