#include "core/help_ctrl.h"

#include "core/change_scene.h"
#include "ui/ui_tween.h"

ENGINE_COMPONENT(HelpCtrl, engine::Component)

void HelpCtrl::Describe(engine::TypeBuilder<HelpCtrl>& t) {
    t.Method("OnBack", &HelpCtrl::OnBack);
    t.Method("OnPlay", &HelpCtrl::OnPlay);
}

void HelpCtrl::OnEnable() { Varnel::Widget::UITween::ShowTween("Help", true); }

void HelpCtrl::OnBack() { ChangeScene::StartChange("Cover", 2); }

void HelpCtrl::OnPlay() { ChangeScene::StartChange("Garage", 2); }
