/*
 * Implements an on/off widget and the group that keeps at most one of its members on. Enabled
 * toggles register with their group, and Toggle::Set is where the two meet: turning one on makes
 * the group turn the others off through their own Set. The group holds references and drops dead
 * ones as it goes.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/toggle_group.h"

namespace engine::ui {

ENGINE_COMPONENT(Toggle, engine::ui::Selectable)
ENGINE_COMPONENT(ToggleGroup, engine::Component)

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
    t.Field("graphic", &Toggle::graphic);
    t.Property("group", &Toggle::groupRef, &Toggle::SetGroupRef);
    t.Property("onValueChanged", &Toggle::onValueChangedBinding, &Toggle::SetOnValueChangedBinding);
}

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group before group_ is overwritten. A disabled toggle joins the new group
    // later, in OnEnable.
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
    // Set returns early when the state is unchanged, so the initial state has to be shown here.
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group is consulted, because AnyTogglesOn reads it. If the only lit toggle
    // is switched off while allowSwitchOff is false, nothing else is on, so it goes back to true
    // and no event is raised.
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify && isOn_ == on) onValueChanged.Invoke(this, isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* gr = graphic.Get()) gr->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void ToggleGroup::RegisterToggle(Toggle& t) {
    for (auto& r : toggles_)
        if (r.Get() == &t) return;
    toggles_.push_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Iterates over a copy, since listeners run by SetIsOn may enable or disable toggles and so
    // change toggles_.
    auto snapshot = toggles_;
    for (auto& r : snapshot) {
        Toggle* t = r.Get();
        if (!t || t == &on) continue;
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    // Lifted for the loop, otherwise the last lit toggle would turn itself back on.
    allowSwitchOff = true;
    auto snapshot = toggles_;
    for (auto& r : snapshot)
        if (Toggle* t = r.Get()) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first because front() is dereferenced next.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
    auto on = ActiveToggles();
    // If several are on, the earliest registered one stays.
    if (on.size() > 1) NotifyToggleOn(*on.front());
}

}  // namespace engine::ui
