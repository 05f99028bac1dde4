#pragma once
// An on/off widget: a click flips isOn (a toggle group may keep it on); the graphic shows while on.
// onValueChanged runs on every change of isOn, also by code; SetIsOnWithoutNotify changes it silently.
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {


class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Toggle)
    Ref<Graphic> graphic;  // the check mark
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& e) override;

    EventBinding onValueChangedBinding() const { return onValueChanged.binding; }
    void SetOnValueChangedBinding(EventBinding b) { onValueChanged.binding = std::move(b); }
    Ref<ToggleGroup> groupRef() const { return group_; }
    void SetGroupRef(Ref<ToggleGroup> g) { SetGroup(g.Get()); }

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace engine::ui
