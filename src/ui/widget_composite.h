#pragma once
// CompositieWidget: a panel whose content is a set of tab panels, each with a ThreeStateButton tab. The tabs are
// set up on first use (each tab panel gets its element's id, is hidden without tween and its button unchosen);
// ChangeToWidget opens one tab and closes the open one; every frame the panel refreshes autoUpdateWidgets.
#include <vector>

#include "engine/core/record_registry.h"
#include "ui/three_state_button.h"
#include "ui/widget.h"

namespace Varnel::Widget {

class CompositieWidget : public Widget {
    ENGINE_TYPE(CompositieWidget)

    struct TabWidgetElement {
        WidgetName id = WidgetName::None;          // written into the tab panel's m_id at set-up
        engine::Ref<ThreeStateButton> tabButton;
        engine::Ref<Widget> tabWidget;            // the tab panel, a child of the composite
        static void Describe(engine::RecordBuilder<TabWidgetElement>& r);
    };

    bool hasInited = false;                        // the tabs were set up
    TabWidgetElement currentElement;               // the open tab (id None and no panel at first)
    std::vector<TabWidgetElement> tabWidgets;
    std::vector<engine::Ref<Widget>> autoUpdateWidgets;  // refreshed every frame

    void Update() override;
    // Refreshes every live entry of autoUpdateWidgets in order.
    void UpdateWidget() override;

    // Opens the tab of that id (nothing when it is already open); logs an error when there is none.
    void ChangeToWidget(WidgetName id, bool isPlayHideTween, bool isPlayShowTween);
    // Hides pre's panel and unchooses its button, chooses next's button, shows its panel in front; next is open.
    void ChangeToWidget(const TabWidgetElement& preElement, const TabWidgetElement& nextElement, bool isPlayHideTween,
                        bool isPlayShowTween);
    // Shows or hides the tab button of that panel's element; hiding the open tab opens the first tab whose
    // button is itself active.
    void ToggleTabWidget(Widget* tabWidget, bool flag);
    void ChangeToTopAavaiableWidget();
    // The first element with that id, or nullptr.
    TabWidgetElement* GetTabWidget(WidgetName id);
    void CheckInitTabWidgets();
    // Sorts the elements by the sibling index of their tab buttons.
    void SortTabWidgets();
};

}  // namespace Varnel::Widget
