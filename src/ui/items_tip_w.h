#pragma once
// ItemsTipW: the reward tip. It shows the icons and the text of what the player got; itemAnimDelay after it
// starts it plays its flip-book, infoShowDuration later its "+N" pop-ups (their objects switched off, the
// particles off, the group hideItemTweenName hidden), and itemAnimDuration later it takes itself off the stack
// and then runs backAction (so a tip opened from the back action is a tip of its own). Times are real time; the
// sequence runs once per instance, and its delayed calls die with the tip.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widget.h"

class UiAnimation;
namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui

namespace Varnel::Widget {

class ItemsTipW : public Widget {
    ENGINE_TYPE(ItemsTipW)

    float infoShowDuration = 4;   // tip animation start -> reward pop-ups
    float itemAnimDelay = 0.5f;   // panel start -> tip animation
    float itemAnimDuration = 2;   // reward pop-ups -> end
    std::vector<engine::Ref<engine::ui::Image>> icons;
    engine::Ref<UiAnimation> uiAnimation;
    std::string hideItemTweenName = "Congratulation";
    // One "+N" pop-up per reward: each object is sent "PlayAnim" (its pop-up flies a clone) and switched off.
    std::vector<engine::Ref<engine::GameObject>> anims;
    std::vector<engine::Ref<engine::GameObject>> particl;
    std::function<void()> backAction;  // run as the tip closes
    engine::Ref<engine::ui::Text> infoText;

    void Awake() override {}
    void Start() override;
    void OnDestroy() override;

    void SetIcons(bool setnatise, const std::vector<std::shared_ptr<engine::ui::Sprite>>& targetIcons);
    // A non-empty text replaces the description; a given action replaces the stored one.
    void SetText(std::string descri, std::function<void()> backAction = {});
    virtual void PlayAnim();
    virtual void PlayItemAnim();
    virtual void PlayItemAnimFinish();
    // Takes this tip off the stack when it is still there (whatever is above it stays).
    void CloseTip();
};

}  // namespace Varnel::Widget
