/*
 * Pays a gift and then runs a timed chain of screens in real time. GetReward books the money and
 * starts GetAnimation, whose first delayed call swaps the gift screen for the tip and schedules a
 * second one that closes the tip. Both calls are tied to the widget stack and carry copies of what
 * they need, because the panel may be gone by then. CloseGiftScreens is the shared last step of
 * this chain and of Close. MapViewInfo is separate and only fills in a city thumbnail.
 */
#include "metagame/gift_panel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/garage.h"
#include "metagame/get_reward_anim.h"
#include "metagame/unlock_type_panel.h"
#include "ui/items_tip_w.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

using Varnel::Widget::UITween;
using Varnel::Widget::Widget;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

namespace {

// Gives the garage its view back and takes the top screen off when it is one of the gift's own screens.
void CloseGiftScreens(const engine::Ref<engine::Component>& giftWidget, const engine::Ref<engine::Component>& tip) {
    // The view is restored even when no screen is left to take off.
    if (Garage* g = Garage::garage.Get()) g->CloseClaimDiaglog();
    WidgetManager* stack = WidgetManager::Instance();
    if (!stack || stack->nowStackSize() == 0) return;
    Widget* top = stack->GetTopWidget();
    // Another screen opened on top in the meantime stays open. Testing top first keeps an empty
    // reference from matching a null top.
    if (top && (top == giftWidget.Get() || top == tip.Get())) stack->Pop(true);
}

}  // namespace

ENGINE_COMPONENT(GiftPanel, engine::Component)
void GiftPanel::Describe(engine::TypeBuilder<GiftPanel>& t) {
    t.Field("LastGetReward", &GiftPanel::LastGetReward);
    t.Field("minReward", &GiftPanel::minReward);
    t.Field("maxReward", &GiftPanel::maxReward);
    t.Field("animationTime", &GiftPanel::animationTime);
    t.Field("animation", &GiftPanel::animation);
    t.Field("getRewardAnimation", &GiftPanel::getRewardAnimation);
    t.Field("getText", &GiftPanel::getText);
    t.Field("claimButton", &GiftPanel::claimButton);
    t.Method("GetReward", &GiftPanel::GetReward);
    t.Method("GetAnimation", &GiftPanel::GetAnimation);
    t.Method("Close", &GiftPanel::Close);
}

void GiftPanel::OnEnable() {
    if (engine::ui::Button* b = claimButton.Get()) b->interactable = true;
}

void GiftPanel::GetReward() {
    engine::ui::Button* button = claimButton.Get();
    if (button && !button->interactable) return;
    // One gift per opening: a second press before the screen closes pays nothing.
    if (button) button->interactable = false;
    // Nothing stored means minReward. With the default maximum a stored 250 gives 250 to 499; a
    // stored 700 is cut to 500, so the range never starts above its end.
    const int low = engine::Prefs::GetInt(LastGetReward, minReward);
    getRewrd = engine::Random::Range(std::min(low, maxReward), maxReward);
    // Paid before any animation, so closing the screen early does not lose the gift; the later
    // steps only show the amount.
    Main::EarnMoney(getRewrd, false);
    if (engine::ui::Text* t = getText.Get()) t->SetText(engine::text::FormatInt(getRewrd));
    GetAnimation();
}

void GiftPanel::GetAnimation() {
    UITween::ShowTween("GetGift", true);
    if (UiAnimation* a = animation.Get()) {
        a->gameObject()->SetActive(true);
        a->StartPlay();
    }
    WidgetManager* stack = WidgetManager::Instance();
    if (!stack) return;
    // The chain outlives this screen (it is closed on the way), so it belongs to the panel stack.
    const engine::Ref<engine::Component> giftWidget(gameObject()->GetComponent<Widget>());
    const int amount = getRewrd;
    const engine::Ref<WidgetManager> stackRef(stack);
    engine::tween::DelayedCall(animationTime, [giftWidget, amount, stackRef] {
        WidgetManager* s = stackRef.Get();
        if (!s) return;
        // Skipped when the gift screen was closed or covered in the meantime; the tip is pushed in
        // either case.
        if (s->nowStackSize() > 0 && s->GetTopWidget() == giftWidget.Get()) s->Pop(true);
        // The cast yields null both for a null result and for a widget of another type.
        auto* tip = dynamic_cast<Varnel::Widget::ItemsTipW*>(s->Push(WidgetName::OutletsTipPanel, true, true, false,
                                                                      false, true));
        engine::Ref<engine::Component> tipRef(tip);
        if (tip) {
            tip->SetText(engine::text::FormatInt(amount));
            std::vector<std::shared_ptr<engine::ui::Sprite>> icons;
            if (auto sprite = UnlockTypePanel::GetIcon(std::string(kTipIcon))) icons.push_back(sprite);
            tip->SetIcons(false, icons);
        } else {
            engine::LogError("The gift's reward tip OutletsTipPanel could not be opened; the gift is paid already");
        }
        // Scheduled with or without a tip, since the garage still needs its view back. With the
        // defaults it runs 1.5 + 3 = 4.5 s after the claim.
        engine::tween::DelayedCall(kTipSeconds, [giftWidget, tipRef] { CloseGiftScreens(giftWidget, tipRef); }, true,
                                   s);
    }, true, stack);
}

void GiftPanel::Close() {
    const engine::Ref<engine::Component> giftWidget(gameObject()->GetComponent<Widget>());
    // There is no tip here, so the panel's own widget is passed for both and no other screen is
    // taken off.
    CloseGiftScreens(giftWidget, giftWidget);
}

// ----------------------------------------------------------------------------------------------- MapViewInfo

ENGINE_COMPONENT(MapViewInfo, engine::Component)
void MapViewInfo::Describe(engine::TypeBuilder<MapViewInfo>& t) {
    t.Field("name", &MapViewInfo::name);
    t.Field("view", &MapViewInfo::view);
    t.Field("lockImage", &MapViewInfo::lockImage);
}

void MapViewInfo::Show(std::shared_ptr<engine::ui::Sprite> picture, const std::string& mapName, bool locked) {
    engine::Log("ggg");
    if (engine::ui::Text* t = name.Get()) t->SetText(mapName);
    if (engine::ui::Image* v = view.Get()) {
        v->sprite = std::move(picture);
        // Both cases set the colour, so a thumbnail reused for an open city loses its grey.
        v->color = locked ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color(1, 1, 1, 1);
    }
    if (engine::ui::Image* l = lockImage.Get()) l->SetEnabled(locked);
}
