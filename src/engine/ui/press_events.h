#pragma once
// Press and release events of a widget: onPress runs when a pointer goes down on the object, onRelease when that
// pointer comes up again (wherever it is then), and once more when the object is disabled while held, so a held
// control never stays held. Templates bind calls with the "onPress" and "onRelease" fields.
#include "engine/core/component.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class PressEvents : public Component, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_TYPE(PressEvents)
    UiEvent<> onPress;
    UiEvent<> onRelease;

    bool held() const { return held_; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

    EventBinding onPressBinding() const { return onPress.binding; }
    void SetOnPressBinding(EventBinding b) { onPress.binding = std::move(b); }
    EventBinding onReleaseBinding() const { return onRelease.binding; }
    void SetOnReleaseBinding(EventBinding b) { onRelease.binding = std::move(b); }

private:
    bool held_ = false;
};

}  // namespace engine::ui
