#pragma once
// WidgetManager: the panel stack of a scene (one per scene with panels, reached through Instance). Panels are
// opened by WidgetName: the manager looks the id up in the panel table (WidgetDatabase, the resource
// "WidgetDatabase"), reuses the pooled instance or instantiates the row's template, parents it under the UI
// canvas, shows it and puts it at stack entry 0 (the top). Popping hides the top with its tween, reveals the
// panel below and destroys a non-pooled panel once its hide tween has ended.
//
// Every instance the manager made is in m_pooledWidgets until a pop or UnWindStack destroys it; a pooled one is
// reused by the next push of its id. A push resolves the row, the template and its Widget before it touches the
// stack, so a push that fails leaves the stack as it was.
#include <memory>
#include <string>
#include <vector>

#include "ui/widget.h"
#include "ui/widget_data.h"
#include "ui/widget_push_data.h"
#include "ui/widget_singleton.h"

namespace engine {
class Transform;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace Varnel::Widget {

class WidgetManager : public wSingleton<WidgetManager> {
    ENGINE_TYPE(WidgetManager)

    engine::Ref<engine::Transform> m_parent;              // default parent of panels (else the object tagged "Parent")
    std::vector<engine::Ref<engine::ui::Canvas>> additionParent;  // own canvases of pushed panels, in push order
    std::vector<engine::Ref<Widget>> m_stack;             // the open panels, entry 0 = top
    std::vector<engine::Ref<Widget>> m_pooledWidgets;     // every instance made and not yet destroyed by the stack
    engine::Ref<UITween> _UITween;  // own tween of the last popped non-pooled panel waiting for its hide tween
    std::shared_ptr<WidgetDatabase> m_database;           // the panel table, loaded on first use

    // Registers the singleton (a second manager destroys its object) and takes m_parent.
    void Awake() override;

    // --- Opening
    // Opens id on top (see the file note); returns the panel, or nullptr when it could not be opened.
    Widget* Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild,
                 bool isPlayShowTween);
    // Opens id, as a tab of compositieId when id has no row of its own (None: id alone).
    Widget* Push(WidgetName compositieId, WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive,
                 bool firstChild, bool isPlayShowTween);
    // The record's push; none for no record.
    Widget* Push(const WidgetPushData* data);
    // A push without tweens.
    Widget* SetPushOver(WidgetName id, bool lastActive, bool lastInteractive, bool firstChild);
    // Pushes each id with isPlayHideTween false; every id but the last is shown with its tween (when
    // isPlayShowTween), the last one without. Returns the last panel; none for no ids.
    Widget* PushWidgets(const std::vector<WidgetName>& ids);
    Widget* PushWidgets(bool lastActive, bool isPlayShowTween, const std::vector<WidgetName>& ids);
    Widget* PushWidgets(bool lastActive, bool lastInteractive, bool firstChild, bool isPlayShowTween,
                        const std::vector<WidgetName>& ids);
    // Each record's push in order.
    void PushWidgets(const std::vector<WidgetPushData>& datas);

    // --- Closing
    // Closes the top panel; the one below is revealed (with its show tween only when asked and it is a dialog).
    void Pop(bool isPlayShowTween);
    // Closes the panel with that id; when it is found, entry 1 is revealed first (no dialog test).
    void Pop(WidgetName id, bool isPlayShowTween);
    // Closes that very panel wherever it is on the stack (the top: as Pop; lower down: hidden and dropped, nothing
    // revealed). Returns false when it is not on the stack.
    bool Pop(Widget* instance, bool isPlayShowTween);
    // Hides that panel without tween and drops it from the stack; nothing is revealed or destroyed.
    void SetPopOver(WidgetName id);
    // Destroys every instance the manager made and empties the stack and the pool list.
    void UnWindStack();

    // --- Queries
    // The refresh hook of the stacked panel with that id, if any.
    void UpdateWidget(WidgetName id);
    // The first stacked panel from the top with that id, or nullptr.
    Widget* GetWidget(WidgetName id);
    // Stack entry index (0 = top), or nullptr out of range.
    Widget* GetWidget(int index);
    Widget* GetTopWidget();
    // The top panel has that id, or the top is a composite whose open tab has it.
    bool CheckTopWidget(WidgetName id);
    int nowStackSize() const { return static_cast<int>(m_stack.size()); }
    // The first row with that id, or nullptr; an unreadable table logs an error naming the id.
    const WidgetData* GetWidgetData(WidgetName id);
    // That row's template path, or "" when there is no row.
    std::string GetWidgetPath(WidgetName id);
    // The first instance made for that id, or nullptr.
    Widget* GetPooledWidget(WidgetName id);
    // Drops destroyed entries from the stack and the pool list.
    void ClearNullItems();
    // The parent of a new panel: the last own canvas of a pushed panel that is active in the hierarchy, else
    // m_parent.
    engine::Transform* TopAvailableParent();
    // The panel table, loaded by the resource path "WidgetDatabase" on first use.
    WidgetDatabase* Database();

private:
    // The instance of a push, reused or made from the row's template; nullptr (logged) when none can be had.
    Widget* AcquireInstance(WidgetName id, const WidgetData& row);
    // Destroys a closing non-pooled panel when its own hide tween ends, or at once.
    void DestroyAfterHide(Widget* widget);
};

}  // namespace Varnel::Widget
