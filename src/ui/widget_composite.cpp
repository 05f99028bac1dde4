/*
 * Switches between the tab panels of a composite and keeps their buttons in step. A switch by id
 * first makes sure the set-up has run, then looks the element up in tabWidgets and passes it to
 * the overload that hides the old tab and shows the new one. That overload records the result in
 * currentElement, which the next switch uses as the tab to hide. Apart from this, the per-frame
 * update passes a refresh on to autoUpdateWidgets.
 */
#include "ui/widget_composite.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "metagame/unlock_type_panel.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(CompositieWidget, Widget)

using TabWidgetElement = CompositieWidget::TabWidgetElement;
ENGINE_RECORD(TabWidgetElement)

void TabWidgetElement::Describe(engine::RecordBuilder<TabWidgetElement>& r) {
    r.Field("id", &TabWidgetElement::id);
    r.Field("tabButton", &TabWidgetElement::tabButton);
    r.Field("tabWidget", &TabWidgetElement::tabWidget);
}

void CompositieWidget::Describe(engine::TypeBuilder<CompositieWidget>& t) {
    t.Field("hasInited", &CompositieWidget::hasInited);
    t.Field("tabWidgets", &CompositieWidget::tabWidgets);
    t.Field("autoUpdateWidgets", &CompositieWidget::autoUpdateWidgets);
    t.Method("ChangeToTopAavaiableWidget", &CompositieWidget::ChangeToTopAavaiableWidget);
    t.Method("CheckInitTabWidgets", &CompositieWidget::CheckInitTabWidgets);
    t.Method("SortTabWidgets", &CompositieWidget::SortTabWidgets);
}

void CompositieWidget::Update() { UpdateWidget(); }

void CompositieWidget::UpdateWidget() {
    // The loop runs over a copy, because a refreshed panel may change autoUpdateWidgets and so
    // invalidate the iterators.
    const auto snapshot = autoUpdateWidgets;
    for (const auto& w : snapshot)
        if (Widget* widget = w.Get()) widget->UpdateWidget();
}

void CompositieWidget::CheckInitTabWidgets() {
    if (hasInited) return;
    // Set before the loop, so that an OnHide listener calling back into the composite does not
    // start the set-up a second time.
    hasInited = true;
    for (TabWidgetElement& element : tabWidgets) {
        if (Widget* tab = element.tabWidget.Get()) {
            // ToggleTabWidget finds a tab's element through this id, so it has to match the
            // element.
            tab->m_id = element.id;
            tab->Hide(false);
        }
        if (ThreeStateButton* button = element.tabButton.Get()) button->SetChoosed(false);
    }
}

void CompositieWidget::ChangeToWidget(WidgetName id, bool isPlayHideTween, bool isPlayShowTween) {
    CheckInitTabWidgets();
    // The panel is tested along with the id, so a tab whose panel has been destroyed is not taken
    // as open, and neither is the initial element with id None.
    if (currentElement.tabWidget && currentElement.id == id) return;
    if (TabWidgetElement* element = GetTabWidget(id)) {
        const TabWidgetElement next = *element;
        ChangeToWidget(currentElement, next, isPlayHideTween, isPlayShowTween);
        return;
    }
    engine::LogError(gameObject()->name() + " -> Didn't contain target widget :" + ToString(id) + " -> " +
                         engine::text::FormatFloat(engine::Time::time),
                     gameObject());
}

void CompositieWidget::ChangeToWidget(const TabWidgetElement& preElement, const TabWidgetElement& nextElement,
                                      bool isPlayHideTween, bool isPlayShowTween) {
    const TabWidgetElement pre = preElement;  // the arguments may be currentElement itself
    // Copied as well, since a listener that changes tabWidgets during Hide could leave the
    // reference dangling.
    const TabWidgetElement next = nextElement;
    if (Widget* preTab = pre.tabWidget.Get()) {
        preTab->Hide(isPlayHideTween);
        if (ThreeStateButton* button = pre.tabButton.Get()) button->SetChoosed(false);
    }
    if (ThreeStateButton* button = next.tabButton.Get()) button->SetChoosed(true);
    if (Widget* nextTab = next.tabWidget.Get()) {
        // A tweened hide keeps the old tab visible for a while; as last sibling the new one is in
        // front of it.
        nextTab->transform()->SetAsLastSibling();
        nextTab->Show(isPlayShowTween);
    }
    // Recorded last, so listeners of the Hide and Show above still find the previous tab in
    // currentElement.
    currentElement = next;
}

void CompositieWidget::ToggleTabWidget(Widget* tabWidget, bool flag) {
    CheckInitTabWidgets();
    if (!tabWidget) return;
    TabWidgetElement* element = GetTabWidget(tabWidget->m_id);
    if (!element) return;
    if (ThreeStateButton* button = element->tabButton.Get()) UnlockTypePanel::ToggleOjectActive(button, flag);
    // The button is toggled before this test because the fallback picks the first tab with an
    // active button, and could otherwise choose the tab being closed.
    if (element->tabWidget && element->tabWidget == currentElement.tabWidget && !flag) {
        ChangeToTopAavaiableWidget();
    } else if (ThreeStateButton* button = element->tabButton.Get()) {
        button->SetChoosed(false);
    }
}

// Goes in list order, which SortTabWidgets can align with the order of the buttons. If no button
// is active, the open tab stays.
void CompositieWidget::ChangeToTopAavaiableWidget() {
    for (const TabWidgetElement& element : tabWidgets) {
        ThreeStateButton* button = element.tabButton.Get();
        if (button && button->gameObject()->activeSelf()) {
            ChangeToWidget(element.id, true, true);
            return;
        }
    }
}

// The pointer leads into tabWidgets, so it must not be kept across a change to that list.
TabWidgetElement* CompositieWidget::GetTabWidget(WidgetName id) {
    for (TabWidgetElement& element : tabWidgets)
        if (element.id == id) return &element;
    return nullptr;
}

void CompositieWidget::SortTabWidgets() {
    // An element without a button gets -1 and sorts to the front: sibling indices 2, none, 0 end
    // up as none, 0, 2.
    auto index = [](const TabWidgetElement& e) {
        return e.tabButton ? e.tabButton->transform()->GetSiblingIndex() : -1;
    };
    std::stable_sort(tabWidgets.begin(), tabWidgets.end(),
                     [&](const TabWidgetElement& a, const TabWidgetElement& b) { return index(a) < index(b); });
}

}  // namespace Varnel::Widget
