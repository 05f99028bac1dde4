#pragma once
// Two small parts of the prize panel: the dialog that shows a won item and calls back when the player claims
// it, and the ring of bulbs that flashes round the wheel, switching every stateInterval seconds (real time) by one
// of three patterns: alternating halves, random, or a block of lit bulbs running round the ring.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

class LotteryItemClaimDialog : public engine::Component {
    ENGINE_TYPE(LotteryItemClaimDialog)

    engine::Ref<engine::ui::Text> infoText;
    bool setNativeSize = true;
    std::vector<engine::Ref<engine::ui::Image>> icons;
    engine::EventBinding showClaimAdditionAction, onClaimAdditionAction;
    std::function<void()> claimCallback;
    bool hasInited = false;

    void Start() override { Init(); }
    // Once: marks itself set up and hides the dialog.
    void Init();
    // Keeps the callback, shows the icon on every image (native size when setNativeSize) and the text, shows the
    // dialog and raises showClaimAdditionAction.
    void ShowClaimDialog(std::shared_ptr<engine::ui::Sprite> icon, const std::string& info,
                         std::function<void()> callback);
    // The same on a dialog; without one the callback runs at once.
    static void ShowClaimDialog(LotteryItemClaimDialog* dialog, std::shared_ptr<engine::ui::Sprite> icon,
                                const std::string& info, std::function<void()> callback);
    // The claim button: hides the dialog, raises onClaimAdditionAction, then runs the stored callback.
    void OnClaim();
};

class FlashLight : public engine::Component {
    ENGINE_TYPE(FlashLight)

    std::vector<engine::Ref<engine::GameObject>> onStateFlags, offStateFlags;

    // On: the on flags shown and the off flags hidden; off: the reverse.
    void SetLightState(bool flag);
    bool isOn() const { return on_; }

private:
    bool on_ = false;
};

class FlashLightControl : public engine::Component {
    ENGINE_TYPE(FlashLightControl)

    enum class LightState { Normal, Random, RuningHorseLamp };

    LightState lightState = LightState::Normal;
    engine::Ref<engine::Transform> lightsParent;
    std::vector<engine::Ref<FlashLight>> lightItems;
    int nowIndex = 0;
    int horseLampCount = 3;
    float stateInterval = 2;
    float stateTimeLeft = 0;

    void Start() override { ChangeState(); }
    void Update() override;

    // Every bulb under lightsParent, in hierarchy order.
    void GetItems();
    // The timer restarts; with bulbs, the next pattern step is shown.
    void ChangeState();
    void FreshState();
    void ToggleAllLight(bool flag);
    static void SetLightState(FlashLight* bulb, bool flag);
    // The pattern as a number (0 alternating, 1 random, 2 running), for template bindings.
    void SetPattern(int pattern);
};

ENGINE_ENUM_NAMES(FlashLightControl::LightState, "Normal", "Random", "RuningHorseLamp");
