/*
 * Connects the settings and shop panels to named tween groups and to the daily-bonus check. The
 * shop reacts to its own show and hide events, wired in Awake, while the settings toggles are
 * registered by name in Describe. The daily and level-select panels need only their registration
 * here.
 */
#include "ui/panel_screens.h"

#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "metagame/garage_unlock_check.h"
#include "metagame/unlock_type_panel.h"
#include "ui/ui_tween.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(SettingPanelW, Widget)
void SettingPanelW::Describe(engine::TypeBuilder<SettingPanelW>& t) {
    t.Field("dailyPoint", &SettingPanelW::dailyPoint);
    t.Method("ShowHoused", &SettingPanelW::ShowHoused);
    t.Method("HideHoused", &SettingPanelW::HideHoused);
}

void SettingPanelW::OnEnable() {
    // The dot is evaluated when the panel is enabled, so a bonus falling due while it stays open
    // shows at the next enabling.
    if (engine::GameObject* dot = dailyPoint.Get()) dot->SetActive(GarageUnlockCheck::CheckDailyShow());
}
void SettingPanelW::ShowHoused() { UITween::HideTween("HousedHide", true); }
void SettingPanelW::HideHoused() { UITween::ShowTween("HousedHide", true); }

ENGINE_COMPONENT(ShopW, Widget)
void ShopW::Describe(engine::TypeBuilder<ShopW>& t) {
    t.Method("OnShopShow", &ShopW::OnShopShow);
    t.Method("OnShopHide", &ShopW::OnShopHide);
    t.Method("CheckScene", &ShopW::CheckScene);
}

void ShopW::Awake() {
    Widget::Awake();
    // The listeners hold a reference and resolve it at each event, doing nothing when it yields
    // null.
    engine::Ref<ShopW> self(this);
    OnShow.AddListener([self] {
        if (ShopW* s = self.Get()) s->OnShopShow();
    });
    OnHide.AddListener([self] {
        if (ShopW* s = self.Get()) s->OnShopHide();
    });
}
void ShopW::OnShopShow() {
    UITween::HideTween("CoinAdder", true);
    CheckScene();
}
void ShopW::OnShopHide() { UITween::ShowTween("CoinAdder", true); }
void ShopW::CheckScene() {
    engine::Scene* scene = engine::Scenes::ActiveScene();
    // OnShopHide does not undo this: it touches only "CoinAdder".
    if (scene && scene->name() == "ingame") UITween::ShowTween("Shopmove", true);
}

ENGINE_COMPONENT_NO_FIELDS(DailyPanelW, Widget)
ENGINE_COMPONENT_NO_FIELDS(LevelSelectW, Widget)

}  // namespace Varnel::Widget
