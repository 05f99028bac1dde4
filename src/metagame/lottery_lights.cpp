/*
 * Shows a won item until the player claims it, and drives a ring of flashing bulbs. The dialog
 * stores one callback when shown and gives it up when claimed. For the bulbs, Update counts down
 * to ChangeState, which moves nowIndex one step; FreshState then works out each bulb's state from
 * that index and the pattern, and the bulb swaps its two groups of objects. Start and Update do
 * not call GetItems, so until lightItems is filled the timer only restarts.
 */
#include "metagame/lottery_lights.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"

// ------------------------------------------------------------------------------------- LotteryItemClaimDialog

ENGINE_COMPONENT(LotteryItemClaimDialog, engine::Component)
void LotteryItemClaimDialog::Describe(engine::TypeBuilder<LotteryItemClaimDialog>& t) {
    t.Field("infoText", &LotteryItemClaimDialog::infoText);
    t.Field("setNativeSize", &LotteryItemClaimDialog::setNativeSize);
    t.Field("icons", &LotteryItemClaimDialog::icons);
    t.Field("showClaimAdditionAction", &LotteryItemClaimDialog::showClaimAdditionAction);
    t.Field("onClaimAdditionAction", &LotteryItemClaimDialog::onClaimAdditionAction);
    t.Method("Init", &LotteryItemClaimDialog::Init);
    t.Method("OnClaim", &LotteryItemClaimDialog::OnClaim);
}

void LotteryItemClaimDialog::Init() {
    if (hasInited) return;
    hasInited = true;
    gameObject()->SetActive(false);
}

// A null icon or an empty text leaves the earlier picture or text in place. A new call replaces a
// callback that was not yet claimed, and the replaced one does not run.
void LotteryItemClaimDialog::ShowClaimDialog(std::shared_ptr<engine::ui::Sprite> icon, const std::string& info,
                                             std::function<void()> callback) {
    claimCallback = std::move(callback);
    // Start may come only after the dialog is first switched on. Marking it as set up here stops
    // Init from hiding the dialog that was just opened.
    hasInited = true;
    if (icon)
        for (auto& ref : icons)
            if (engine::ui::Image* img = ref.Get()) {
                img->sprite = icon;
                if (setNativeSize) img->SetNativeSize();
            }
    if (engine::ui::Text* t = infoText.Get(); t && !info.empty()) t->SetText(info);
    gameObject()->SetActive(true);
    showClaimAdditionAction.Invoke();
}

void LotteryItemClaimDialog::ShowClaimDialog(LotteryItemClaimDialog* dialog, std::shared_ptr<engine::ui::Sprite> icon,
                                             const std::string& info, std::function<void()> callback) {
    if (dialog) {
        dialog->ShowClaimDialog(std::move(icon), info, std::move(callback));
        return;
    }
    // With no dialog there is nothing to claim, so the caller's next step has to run here or it
    // would be lost.
    if (callback) callback();
}

void LotteryItemClaimDialog::OnClaim() {
    gameObject()->SetActive(false);
    onClaimAdditionAction.Invoke();
    if (claimCallback) {
        // The callback is taken out of the field before it runs. It can then open this dialog
        // again and store a new callback without losing it, and a second click finds nothing to
        // run.
        auto cb = std::move(claimCallback);
        claimCallback = nullptr;
        cb();
    }
}

// ------------------------------------------------------------------------------------------------- FlashLight

ENGINE_COMPONENT(FlashLight, engine::Component)
void FlashLight::Describe(engine::TypeBuilder<FlashLight>& t) {
    t.Field("onStateFlags", &FlashLight::onStateFlags);
    t.Field("offStateFlags", &FlashLight::offStateFlags);
    t.Method("SetLightState", &FlashLight::SetLightState);
}

void FlashLight::SetLightState(bool flag) {
    on_ = flag;
    UnlockTypePanel::ToggleOjectActive(onStateFlags, flag);
    UnlockTypePanel::ToggleOjectActive(offStateFlags, !flag);
}

// ------------------------------------------------------------------------------------------ FlashLightControl

ENGINE_COMPONENT(FlashLightControl, engine::Component)
void FlashLightControl::Describe(engine::TypeBuilder<FlashLightControl>& t) {
    t.Field("lightState", &FlashLightControl::lightState);
    t.Field("lightsParent", &FlashLightControl::lightsParent);
    t.Field("lightItems", &FlashLightControl::lightItems);
    t.Field("nowIndex", &FlashLightControl::nowIndex);
    t.Field("horseLampCount", &FlashLightControl::horseLampCount);
    t.Field("stateInterval", &FlashLightControl::stateInterval);
    t.Method("GetItems", &FlashLightControl::GetItems);
    t.Method("ChangeState", &FlashLightControl::ChangeState);
    t.Method("ToggleAllLight", &FlashLightControl::ToggleAllLight);
    t.Method("SetPattern", &FlashLightControl::SetPattern);
}

// Time that overshoots the interval is dropped, because the countdown restarts from the full
// stateInterval. An interval of 0 or less changes the lights on every frame.
void FlashLightControl::Update() {
    if (stateTimeLeft <= 0) ChangeState();
    else stateTimeLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
}

// The list is rebuilt from nothing, so without a parent it ends up empty.
void FlashLightControl::GetItems() {
    lightItems.clear();
    if (engine::Transform* parent = lightsParent.Get())
        for (FlashLight* bulb : parent->gameObject()->GetComponentsInChildren<FlashLight>(true))
            lightItems.emplace_back(bulb);
}

void FlashLightControl::ChangeState() {
    // Restarting before the empty check makes a ring without bulbs wait a full interval instead of
    // retrying on each frame.
    stateTimeLeft = stateInterval;
    const int count = static_cast<int>(lightItems.size());
    if (count == 0) return;
    // The double remainder keeps the index in 0 to count - 1 even from a negative start: with 10
    // bulbs, 9 goes to 0 and -4 goes to 7.
    nowIndex = ((nowIndex + 1) % count + count) % count;
    FreshState();
}

void FlashLightControl::FreshState() {
    const int count = static_cast<int>(lightItems.size());
    if (count == 0) return;
    // With two or more bulbs the block has at least one lit and leaves at least one dark, so its
    // movement can be seen. The limited value is stored back in the field, so moving to a larger
    // ring does not bring the old length back.
    if (lightState == LightState::RuningHorseLamp) horseLampCount = horseLampCount <= 0 ? 1 : std::min(horseLampCount, count - 1);
    for (int i = 0; i < count; ++i) {
        bool on = false;
        switch (lightState) {
            case LightState::Normal:
                // Bulbs whose parity matches nowIndex are lit: at step 3 these are 1, 3, 5 and so
                // on. Adding 2 keeps the parity at 0 or 1 for a negative index.
                on = (i % 2) == (((nowIndex % 2) + 2) % 2);
                break;
            case LightState::Random:
                // Each bulb draws its own value, so nowIndex has no effect on this pattern.
                on = engine::Random::Value() <= 0.5f;
                break;
            case LightState::RuningHorseLamp: {
                // This is the distance from the head of the block, counted forward round the ring.
                // With 10 bulbs, head 8 and length 3, bulb 0 has distance 2 and is lit, while bulb
                // 1 has distance 3 and is dark.
                const int offset = ((i - nowIndex) % count + count) % count;
                on = offset < horseLampCount;
                break;
            }
        }
        SetLightState(lightItems[static_cast<size_t>(i)].Get(), on);
    }
}

// The timer is not touched, so this state lasts only until the next ChangeState.
void FlashLightControl::ToggleAllLight(bool flag) {
    for (auto& bulb : lightItems) SetLightState(bulb.Get(), flag);
}

void FlashLightControl::SetLightState(FlashLight* bulb, bool flag) {
    if (bulb) bulb->SetLightState(flag);
}

// Numbers outside the three patterns are ignored. A valid one is drawn at once at the current
// step, without waiting for the timer.
void FlashLightControl::SetPattern(int pattern) {
    if (pattern < 0 || pattern > 2) return;
    lightState = static_cast<LightState>(pattern);
    FreshState();
}
