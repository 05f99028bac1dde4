/*
 * Plays the tip as a chain of delayed calls: Start schedules PlayAnim, which schedules
 * PlayItemAnim, which schedules PlayItemAnimFinish. Each step sets up the next, so an override of
 * PlayAnim or PlayItemAnim that does not call the base must schedule the rest itself, or the tip
 * never reaches its end. SetIcons and SetText only fill in content and the closing action; they do
 * not affect the timing.
 */
#include "ui/items_tip_w.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(ItemsTipW, Widget)
void ItemsTipW::Describe(engine::TypeBuilder<ItemsTipW>& t) {
    t.Field("infoShowDuration", &ItemsTipW::infoShowDuration);
    t.Field("itemAnimDelay", &ItemsTipW::itemAnimDelay);
    t.Field("itemAnimDuration", &ItemsTipW::itemAnimDuration);
    t.Field("icons", &ItemsTipW::icons);
    t.Field("uiAnimation", &ItemsTipW::uiAnimation);
    t.Field("hideItemTweenName", &ItemsTipW::hideItemTweenName);
    t.Field("anims", &ItemsTipW::anims);
    t.Field("particl", &ItemsTipW::particl);
    t.Field("infoText", &ItemsTipW::infoText);
    t.Method("PlayAnim", &ItemsTipW::PlayAnim);
    t.Method("PlayItemAnim", &ItemsTipW::PlayItemAnim);
    t.Method("PlayItemAnimFinish", &ItemsTipW::PlayItemAnimFinish);
    t.Method("CloseTip", &ItemsTipW::CloseTip);
}

void ItemsTipW::Start() {
    engine::Ref<ItemsTipW> self(this);
    // With the default times the three steps run 0.5, 4.5 and 6.5 seconds after Start.
    engine::tween::DelayedCall(itemAnimDelay, [self] {
        if (ItemsTipW* tip = self.Get()) tip->PlayAnim();
    }, true, this);
}

void ItemsTipW::OnDestroy() { DestroyWidget(); }

void ItemsTipW::PlayAnim() {
    if (UiAnimation* anim = uiAnimation.Get()) anim->StartPlay();
    engine::Ref<ItemsTipW> self(this);
    engine::tween::DelayedCall(infoShowDuration, [self] {
        if (ItemsTipW* tip = self.Get()) tip->PlayItemAnim();
    }, true, this);
}

void ItemsTipW::PlayItemAnim() {
    const std::string name = gameObject()->name();
    for (size_t i = 0; i < anims.size(); ++i) {
        engine::GameObject* pop = anims[i].Get();
        if (!pop) {
            // An empty entry is logged and skipped, so the remaining pop-ups still play.
            engine::LogError(name + " hase Null Amis At " + std::to_string(i), this);
            continue;
        }
        // Sent before the object is switched off below. An object with no receiver for the message
        // is accepted and simply hidden.
        pop->SendMessage("PlayAnim", engine::Value(), engine::SendMessageOptions::DontRequireReceiver);
        pop->SetActive(false);
    }
    for (size_t i = 0; i < particl.size(); ++i) {
        engine::GameObject* p = particl[i].Get();
        if (!p) {
            engine::LogError(name + " hase Null particl At " + std::to_string(i), this);
            continue;
        }
        p->SetActive(false);
    }
    // An empty name means there is no group to hide.
    if (!hideItemTweenName.empty()) UITween::HideTween(hideItemTweenName, true);
    engine::Ref<ItemsTipW> self(this);
    engine::tween::DelayedCall(itemAnimDuration, [self] {
        if (ItemsTipW* tip = self.Get()) tip->PlayItemAnimFinish();
    }, true, this);
}

void ItemsTipW::PlayItemAnimFinish() {
    // Off the stack first: a tip the back action opens must not find this closing one on top.
    CloseTip();
    if (backAction) {
        // A copy is run because the action may call SetText on this tip or destroy it, and either
        // would destroy the stored function while it is still executing.
        const std::function<void()> action = backAction;
        action();
    }
}

void ItemsTipW::CloseTip() {
    WidgetManager* stack = WidgetManager::Instance();
    if (!stack) return;
    // This very tip, not the first of its id: another tip of the same id may lie above it.
    stack->Pop(this, true);
}

void ItemsTipW::SetIcons(bool setnatise, const std::vector<std::shared_ptr<engine::ui::Sprite>>& targetIcons) {
    // Only the length both lists share is filled: with 3 slots and 2 sprites the third slot keeps
    // its picture, and surplus sprites are ignored.
    const size_t n = std::min(icons.size(), targetIcons.size());
    for (size_t i = 0; i < n; ++i) {
        engine::ui::Image* slot = icons[i].Get();
        if (!slot) continue;
        slot->sprite = targetIcons[i];
        if (setnatise) slot->SetNativeSize();
    }
}

void ItemsTipW::SetText(std::string descri, std::function<void()> action) {
    if (!descri.empty())
        if (engine::ui::Text* t = infoText.Get()) t->SetText(descri);
    if (action) backAction = std::move(action);
}

}  // namespace Varnel::Widget
