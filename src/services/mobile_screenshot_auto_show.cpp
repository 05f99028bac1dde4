/*
 * Carries the preview of a new photo from ShowWithCheck to EndAnimation. Showing first puts the
 * panel back in its recorded rest pose, then loads the photo; saving and discarding each build a
 * tween sequence whose last callback, EndAnimation, settles the badge, closes the panel and
 * restores the pose for the next photo. With autoHide, Update counts down, starts the save flight
 * and fades the panel while it flies. The sequences carry this component's address as their id so
 * that KillAnimations can stop them, and closing_ and pendingSave_ record what is still under way.
 */
#include "services/mobile_screenshot_auto_show.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "services/mobile_screenshot_brower_button.h"
#include "services/mobile_screenshot_element.h"
#include "services/mobile_screenshot_manager.h"
#include "ui/tween_enum_names.h"

ENGINE_COMPONENT(MobileScreenshotAutoShow, engine::Component)

void MobileScreenshotAutoShow::Describe(engine::TypeBuilder<MobileScreenshotAutoShow>& t) {
    // intervalLeft, the init values and the private flags are not registered, as the code sets
    // them while running.
    t.Field("enableAutoShow", &MobileScreenshotAutoShow::enableAutoShow);
    t.Field("autoHideShowDuration", &MobileScreenshotAutoShow::autoHideShowDuration);
    t.Field("showElement", &MobileScreenshotAutoShow::showElement);
    t.Field("hideTweenDuration", &MobileScreenshotAutoShow::hideTweenDuration);
    t.Field("canvasGroup", &MobileScreenshotAutoShow::canvasGroup);
    t.Field("delayShow", &MobileScreenshotAutoShow::delayShow);
    t.Field("autoHide", &MobileScreenshotAutoShow::autoHide);
    t.Field("setTimeScale", &MobileScreenshotAutoShow::setTimeScale);
    t.Field("browerButton", &MobileScreenshotAutoShow::browerButton);
    t.Field("maxAnimationLocalScale", &MobileScreenshotAutoShow::maxAnimationLocalScale);
    t.Field("animationRoot", &MobileScreenshotAutoShow::animationRoot);
    t.Field("animationHidePosition", &MobileScreenshotAutoShow::animationHidePosition);
    t.Field("animationSavePosition", &MobileScreenshotAutoShow::animationSavePosition);
    t.Field("animationSaveInitPosition", &MobileScreenshotAutoShow::animationSaveInitPosition);
    t.Field("buttons", &MobileScreenshotAutoShow::buttons);
    t.Field("bgMask", &MobileScreenshotAutoShow::bgMask);
    t.Field("saveAnimationDurationVector", &MobileScreenshotAutoShow::saveAnimationDurationVector);
    t.Field("saveAnimationRotationValueVector", &MobileScreenshotAutoShow::saveAnimationRotationValueVector);
    t.Field("saveMoveTweenType", &MobileScreenshotAutoShow::saveMoveTweenType);
    t.Method("SaveCurrentScreenshot", &MobileScreenshotAutoShow::SaveCurrentScreenshot);
    t.Method("DiscardCurrentScreenshot", &MobileScreenshotAutoShow::DiscardCurrentScreenshot);
}

namespace {
// A null rectangle gives 0, so the result must be checked before dividing by it; 300 x 400 gives
// 500.
float Diagonal(const engine::ui::RectTransform* r) {
    if (!r) return 0;
    const engine::Rect rc = r->rect();
    return std::sqrt(rc.width * rc.width + rc.height * rc.height);
}
}  // namespace

// Records once, because a later call could catch the panel shrunk or displaced in mid-flight.
// Start and ShowWithCheck both call it: whichever runs first must record before KillAnimations
// writes the init values back.
void MobileScreenshotAutoShow::RecordRestPose() {
    if (restRecorded_) return;
    restRecorded_ = true;
    if (engine::ui::RectTransform* root = animationRoot.Get()) {
        initLocalPosition = root->localPosition();
        initLocalScale = root->localScale();
        // An autoHide panel rests at local position 0, whatever position was authored.
        if (autoHide) {
            initLocalPosition = {0, 0, 0};
            root->SetLocalPosition(initLocalPosition);
        }
    }
    if (engine::ui::Image* bg = bgMask.Get()) initBgMaskColor = bg->color;
}

void MobileScreenshotAutoShow::Start() { RecordRestPose(); }

void MobileScreenshotAutoShow::KillAnimations() {
    // An earlier flight still running would otherwise close this preview at its end; its photo was saved, so it
    // still counts on the badge.
    engine::tween::TweenManager::Instance().Kill(engine::tween::TweenId(static_cast<const void*>(this)));
    if (engine::ui::RectTransform* root = animationRoot.Get()) engine::tween::KillTweensOf(root->gameObject());
    // The mask fade is a tween of its own without this component's id, so the kill by id misses it
    // and it is stopped through its object.
    if (engine::ui::Image* bg = bgMask.Get()) engine::tween::KillTweensOf(bg->gameObject());
    if (pendingSave_) MobileScreenshotBrowerButton::AddElementCount(1);
    pendingSave_ = false;
    closing_ = false;
    if (engine::ui::RectTransform* root = animationRoot.Get()) {
        root->SetLocalPosition(initLocalPosition);
        root->SetLocalScale(initLocalScale);
        root->SetLocalEulerAngles({0, 0, 0});
    }
    if (engine::ui::Image* bg = bgMask.Get()) bg->color = initBgMaskColor;
    SetButtonsActive(true);
}

void MobileScreenshotAutoShow::SetButtonsActive(bool on) {
    for (const auto& b : buttons)
        if (engine::GameObject* go = b.Get()) go->SetActive(on);
}

bool MobileScreenshotAutoShow::ShowWithCheck(const std::shared_ptr<ScreenshotData>& data) {
    if (!browerButton) browerButton = MobileScreenshotBrowerButton::Instance();
    if (!enableAutoShow || ScreenshotData::IsNullOrEmpty(data)) return false;
    RecordRestPose();
    KillAnimations();
    // The delayed call shares the id, so a second photo within the delay cancels the first
    // activation. A delayShow of 0 or less, such as the default -1, activates at once.
    if (delayShow > 0) {
        engine::Ref<MobileScreenshotAutoShow> self(this);
        engine::tween::DelayedCall(
            delayShow,
            [self] {
                if (auto* me = self.Get()) me->gameObject()->SetActive(true);
            },
            true, this)
            .SetId(engine::tween::TweenId(static_cast<const void*>(this)));
    } else {
        gameObject()->SetActive(true);
    }
    // Hide(true) leaves alpha at 0, so a reused panel would open invisible without this.
    if (engine::ui::CanvasGroup* g = canvasGroup.Get()) g->alpha = 1;
    if (MobileScreenshotElement* el = showElement.Get()) el->Load(data);
    intervalLeft = autoHideShowDuration;
    // The default of 2 gives a countdown of 4 seconds. KillAnimations has just switched the
    // buttons on, so they are hidden after it.
    if (autoHide) {
        intervalLeft = 2 * autoHideShowDuration;
        SetButtonsActive(false);
    }
    return true;
}

void MobileScreenshotAutoShow::Update() {
    // Written on every update, so the scale returns to 0 even if other code changes it while the
    // preview is open.
    if (setTimeScale) TimeManager::SetScale(0);
    if (!autoHide) return;
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime);
    // The frame that crosses 0 starts the flight and returns; later frames find intervalLeft at or
    // below 0 and go on to the fade, so one countdown starts one flight.
    if (intervalLeft > 0) {
        intervalLeft -= dt;
        if (intervalLeft <= 0) Hide(false);
        return;
    }
    if (engine::ui::CanvasGroup* g = canvasGroup.Get()) {
        // A frame counts for at most 0.02 s, so a hitch cannot blank the panel at once: with
        // hideTweenDuration 0.5, a frame of 0.1 s takes 0.04 off alpha instead of 0.2.
        g->alpha -= std::clamp(dt, 0.0f, 0.02f) / hideTweenDuration;
        if (g->alpha <= 0) Hide(true);
    } else {
        Hide(true);
    }
}

void MobileScreenshotAutoShow::Hide(bool withoutTween) {
    if (withoutTween) {
        if (engine::ui::CanvasGroup* g = canvasGroup.Get()) g->alpha = 0;
        // The panel must be inactive when the scale goes back to 1, since another Update would set
        // it to 0 again.
        gameObject()->SetActive(false);
        if (setTimeScale) TimeManager::SetScale(1);
        if (MobileScreenshotManager* m = MobileScreenshotManager::instance.Get()) m->UnlockScreenshotProcess();
        return;
    }
    if (autoHide) BeginSaveAnimation();
    else intervalLeft = -1;
}

void MobileScreenshotAutoShow::SaveCurrentScreenshot() {
    // A second press during the flight would start another sequence, and its end would count the
    // same photo twice.
    if (closing_) return;
    BeginSaveAnimation();
}

void MobileScreenshotAutoShow::DiscardCurrentScreenshot() {
    if (closing_) return;
    if (MobileScreenshotElement* el = showElement.Get(); el && !ScreenshotData::IsNullOrEmpty(el->data)) {
        std::error_code ec;
        // This overload reports failure through ec instead of throwing. A file that is already
        // gone is no error and is logged as discarded; the panel slides away whatever the outcome.
        std::filesystem::remove(el->data->path, ec);
        if (ec) engine::LogError("Discard Screenshot Error : " + ec.message());
        else engine::Log("Discard Screenshot " + el->data->path);
    }
    BeginHideAnimation(false);
}

void MobileScreenshotAutoShow::BeginSaveAnimation() {
    engine::ui::RectTransform* root = animationRoot.Get();
    closing_ = true;
    // Stays set until EndAnimation or KillAnimations, even when the autoHide fade closes the panel
    // first, so the photo is counted by whichever of the two comes next.
    pendingSave_ = true;
    const engine::Vector3 v = saveAnimationDurationVector;
    const engine::Vector3 r = saveAnimationRotationValueVector;
    engine::Vector3 target{0, 0, 0};
    float scale = maxAnimationLocalScale;
    MobileScreenshotBrowerButton* button = browerButton.Get();
    // Without a visible button the flight ends at animationSavePosition, or at the world origin
    // when that is unset too.
    if (button && button->gameObject()->activeInHierarchy()) {
        target = button->transform()->position();
        const float rootDiag = Diagonal(root);
        // Twice the ratio of the diagonals: a 120 x 160 button and a 1200 x 1600 panel give 2 *
        // 200 / 2000 = 0.2. The clamp needs maxAnimationLocalScale to be at least 0.01.
        scale = rootDiag > 0 ? 2 * (Diagonal(button->rootTransform.Get()) / rootDiag) : maxAnimationLocalScale;
        scale = std::clamp(scale, 0.01f, maxAnimationLocalScale);
    } else if (engine::Transform* save = animationSavePosition.Get()) {
        target = save->position();
    }
    const engine::tween::TweenId id(static_cast<const void*>(this));
    auto seq = engine::tween::NewSequence();
    seq.SetId(id).SetUpdate(true);
    if (root) {
        // Without animationSaveInitPosition the first stop is the current position, so the picture
        // shrinks and turns in place.
        const engine::Vector3 firstStop =
            animationSaveInitPosition ? animationSaveInitPosition->position() : root->position();
        seq.Insert(0, engine::tween::Scale(root, scale, v.x));
        seq.Insert(0, engine::tween::LocalRotate(root, {0, 0, r.x}, v.x, engine::tween::RotateMode::LocalAxisAdd));
        seq.Insert(0, engine::tween::Move(root, firstStop, v.x));
        // With durations 0.4, 0.25 and 0.75 the first stage ends at 0.4 s, the picture rests for
        // 0.2 s, and the move to the target runs from 0.6 to 1.35 s. The second turn takes 0.6 to
        // 0.85 s and the third the remaining 0.5 s, so z must not be shorter than y.
        const float t1 = v.x + 0.2f;
        seq.Insert(t1, engine::tween::Move(root, target, v.z).SetEase(saveMoveTweenType));
        seq.Insert(t1, engine::tween::Scale(root, scale * 0.125f, v.z).SetEase(saveMoveTweenType));
        seq.Insert(t1, engine::tween::LocalRotate(root, {0, 0, r.y}, v.y, engine::tween::RotateMode::LocalAxisAdd)
                           .SetEase(saveMoveTweenType));
        seq.Insert(t1 + v.y, engine::tween::LocalRotate(root, {0, 0, r.z}, v.z - v.y,
                                                        engine::tween::RotateMode::LocalAxisAdd)
                                 .SetEase(saveMoveTweenType));
    }
    engine::Ref<MobileScreenshotAutoShow> self(this);
    // Placed outside the root check, so without an animationRoot the panel still closes and the
    // photo still counts.
    seq.InsertCallback(v.x + 0.2f + v.z, [self] {
        if (auto* me = self.Get()) me->EndAnimation(true);
    });
    HideBgAndButtons();
}

void MobileScreenshotAutoShow::BeginHideAnimation(bool saveFlag) {
    closing_ = true;
    pendingSave_ = saveFlag;
    engine::ui::RectTransform* root = animationRoot.Get();
    // One second at the default of 2. Without animationHidePosition the picture stays where it is
    // and the panel still closes after this time.
    const float d = autoHideShowDuration * 0.5f;
    auto seq = engine::tween::NewSequence();
    seq.SetId(engine::tween::TweenId(static_cast<const void*>(this))).SetUpdate(true);
    if (root && animationHidePosition)
        seq.Insert(0, engine::tween::Move(root, animationHidePosition->position(), d));
    engine::Ref<MobileScreenshotAutoShow> self(this);
    seq.InsertCallback(d, [self, saveFlag] {
        if (auto* me = self.Get()) me->EndAnimation(saveFlag);
    });
    HideBgAndButtons();
}

void MobileScreenshotAutoShow::HideBgAndButtons() {
    if (engine::ui::Image* bg = bgMask.Get()) {
        // Only alpha changes, so the mask keeps its tint while it fades.
        engine::Color clear = bg->color;
        clear.a = 0;
        engine::tween::Prop(bg, [](const engine::ui::Image& i) { return i.color; },
                            [](engine::ui::Image& i, engine::Color c) { i.color = c; }, clear,
                            autoHideShowDuration * 0.25f)
            .SetUpdate(true);
    }
    SetButtonsActive(false);
}

void MobileScreenshotAutoShow::EndAnimation(bool addElementFlag) {
    engine::Log("EndShowAnimation");
    pendingSave_ = false;
    closing_ = false;
    if (addElementFlag) MobileScreenshotBrowerButton::AddElementCount(1);
    // Closing comes before the restore, so the jump back to the rest pose happens on an inactive
    // panel.
    Hide(true);
    SetButtonsActive(true);
    if (engine::ui::Image* bg = bgMask.Get()) {
        // The fade can outlast the flight: an autoHideShowDuration of 8 makes it 2 s against 1.35
        // s for the default flight. Left running, it would overwrite the restored colour.
        engine::tween::KillTweensOf(bg->gameObject());
        bg->color = initBgMaskColor;
    }
    if (engine::ui::RectTransform* root = animationRoot.Get()) {
        root->SetLocalPosition(initLocalPosition);
        root->SetLocalScale(initLocalScale);
        root->SetLocalEulerAngles({0, 0, 0});
    }
}
