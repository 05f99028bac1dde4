/*
 * Runs a help panel whose tips are the children of one scroll content, where hidden tips are
 * simply inactive children. Enabling the component plays the show tween and sizes the content to
 * the active tips; ShowMoreTips activates the next few and sizes it again. No count is stored, so
 * the children's active flags are the only record of how far the list has been opened.
 */
#include "core/help_ctrl.h"

#include "core/change_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/scroll_rect_adjust.h"
#include "ui/ui_tween.h"

ENGINE_COMPONENT(HelpCtrl, engine::Component)

void HelpCtrl::Describe(engine::TypeBuilder<HelpCtrl>& t) {
    t.Field("tipsScroll", &HelpCtrl::tipsScroll);
    t.Field("tipsLayout", &HelpCtrl::tipsLayout);
    t.Field("tipPreset", &HelpCtrl::tipPreset);
    t.Field("tipsPerPull", &HelpCtrl::tipsPerPull);
    t.Method("OnBack", &HelpCtrl::OnBack);
    t.Method("OnPlay", &HelpCtrl::OnPlay);
    t.Method("ShowMoreTips", &HelpCtrl::ShowMoreTips);
    t.Method("SizeTips", &HelpCtrl::SizeTips);
}

void HelpCtrl::OnEnable() {
    Varnel::Widget::UITween::ShowTween("Help", true);
    SizeTips();
}

void HelpCtrl::OnBack() { ChangeScene::StartChange("Cover", 2); }

void HelpCtrl::OnPlay() { ChangeScene::StartChange("Garage", 2); }

namespace {

engine::Transform* ContentOf(engine::ui::ScrollRect* scroll) {
    engine::ui::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    return content;
}

}  // namespace

void HelpCtrl::SizeTips() {
    engine::ui::ScrollRect* scroll = tipsScroll.Get();
    engine::Transform* content = ContentOf(scroll);
    if (!content) return;
    // activeSelf reads the row's own flag, so a row counts even while one of its parents is
    // inactive.
    int shown = 0;
    for (int i = 0; i < content->childCount(); ++i)
        if (content->GetChild(i)->gameObject()->activeSelf()) ++shown;
    ScrollRectAdjust::CaculateLayoutSize(shown, tipsLayout.Get(), tipPreset.Get(), scroll, 0);
}

void HelpCtrl::ShowMoreTips() {
    engine::Transform* content = ContentOf(tipsScroll.Get());
    if (!content) return;
    // Rows open in child order: with tipsPerPull 2 and rows 0 to 2 already active, rows 3 and 4
    // open. If no row was opened, the size is left alone.
    int left = tipsPerPull;
    for (int i = 0; i < content->childCount() && left > 0; ++i) {
        engine::GameObject* row = content->GetChild(i)->gameObject();
        if (row->activeSelf()) continue;
        row->SetActive(true);
        --left;
    }
    if (left != tipsPerPull) SizeTips();
}
