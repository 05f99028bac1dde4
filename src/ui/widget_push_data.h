#pragma once
// WidgetPushData: a stored request to open a panel (set on buttons in content, kept by the panel cache). Push()
// runs it on the scene's WidgetManager: `id` as a tab of `compositieId` unless `id` has a row of its own.
#include <memory>
#include <string>

#include "engine/core/record_registry.h"
#include "ui/widget_name.h"

namespace Varnel::Widget {

class Widget;

struct WidgetPushData {
    WidgetName compositieId = WidgetName::None;
    WidgetName id = WidgetName::None;
    bool isPlayHideTween = true;
    bool lastActive = false;
    bool lastInteractive = false;
    bool firstChild = false;
    bool isPlayShowTween = true;
    std::shared_ptr<WidgetPushData> widgetData;  // a nested request; the stack never reads it

    WidgetPushData() = default;
    WidgetPushData(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild,
                   bool isPlayShowTween)
        : id(id), isPlayHideTween(isPlayHideTween), lastActive(lastActive), lastInteractive(lastInteractive),
          firstChild(firstChild), isPlayShowTween(isPlayShowTween) {}

    // The composite push of WidgetManager::Instance() with the seven fields; none without a manager.
    Widget* Push() const;
    // "compositieId, id, isPlayHideTween, lastActive, lastInteractive" ("None, DailyPanel, True, False, False").
    std::string ToString() const;

    static void Describe(engine::RecordBuilder<WidgetPushData>& r);
};

}  // namespace Varnel::Widget
