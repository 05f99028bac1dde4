#pragma once
// The help screen: shows its panel (tween "Help") when enabled; back goes to the title, play to the garage. Its
// list of tips is sized to the tips shown; pulling the list past its end shows the next tips.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class LayoutElement;
class LayoutGroup;
class ScrollRect;
}  // namespace engine::ui

class HelpCtrl : public engine::Component {
    ENGINE_TYPE(HelpCtrl)
    engine::Ref<engine::ui::ScrollRect> tipsScroll;       // the list of tips
    engine::Ref<engine::ui::LayoutGroup> tipsLayout;      // the layout group on its content
    engine::Ref<engine::ui::LayoutElement> tipPreset;     // the size of one tip row
    int tipsPerPull = 2;

    // Plays the show tween "Help" and sizes the tips list.
    void OnEnable() override;
    // Changes to the title scene "Cover".
    void OnBack();
    // Changes to the garage "Garage".
    void OnPlay();
    // Shows the next hidden tips (tipsPerPull of them) and sizes the list again.
    void ShowMoreTips();
    // Sets the list's content height to hold the tips shown.
    void SizeTips();
};
