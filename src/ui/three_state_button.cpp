/*
 * Switches a button between its chosen and unchosen look and controls its notification dot through
 * two separate gates. SetChoosed enables or disables the dot's image component, while SetLight and
 * SetResPoint switch the dot's whole object, so the dot shows only when both gates are open. Awake
 * runs Reset to fill unset slots before the setters need them. The static overloads apply the
 * single-button setters across a group and skip null entries.
 */
#include "ui/three_state_button.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "metagame/unlock_type_panel.h"

ENGINE_COMPONENT(ThreeStateButton, engine::Component)

void ThreeStateButton::Describe(engine::TypeBuilder<ThreeStateButton>& t) {
    t.Field("_button", &ThreeStateButton::_button);
    t.Field("redPoint", &ThreeStateButton::redPoint);
    t.Field("selectedObj", &ThreeStateButton::selectedObj);
    t.Field("unSelectedObj", &ThreeStateButton::unSelectedObj);
    t.Field("choosed", &ThreeStateButton::choosed);
    // The cast picks the one-argument member, since the name is shared with the static group
    // overloads.
    t.Method("SetChoosed", static_cast<void (ThreeStateButton::*)(bool)>(&ThreeStateButton::SetChoosed));
    t.Method("SetLight", static_cast<void (ThreeStateButton::*)(bool)>(&ThreeStateButton::SetLight));
    t.Method("SetResPoint", static_cast<void (ThreeStateButton::*)(bool)>(&ThreeStateButton::SetResPoint));
}

void ThreeStateButton::Awake() { Reset(); }

// Slots that already hold a reference are kept, so calling this again is harmless. unSelectedObj
// has no default and stays null unless assigned.
void ThreeStateButton::Reset() {
    if (!_button) _button = GetComponent<engine::ui::Button>();
    if (!redPoint)
        if (engine::Transform* dot = transform()->Find("RedPoint")) redPoint = dot->GetComponent<engine::ui::Image>();
    if (!selectedObj)
        if (engine::Transform* chosen = transform()->Find("SelectedImage")) selectedObj = chosen->gameObject();
}

void ThreeStateButton::SetChoosed(bool setChoosed) {
    UnlockTypePanel::ToggleOjectActive(selectedObj, setChoosed);
    UnlockTypePanel::ToggleOjectActive(unSelectedObj, !setChoosed);
    // Only the image component changes here, so a dot lit by SetLight(true) while the button is
    // chosen stays hidden until SetChoosed(false) enables its image again.
    if (engine::ui::Image* dot = redPoint.Get()) dot->SetEnabled(!setChoosed);
    choosed = setChoosed;
}

void ThreeStateButton::SetLight(bool isLight) {
    if (engine::ui::Image* dot = redPoint.Get()) UnlockTypePanel::ToggleOjectActive(dot->gameObject(), isLight);
}

void ThreeStateButton::SetResPoint(bool setEnable) {
    if (engine::ui::Image* dot = redPoint.Get()) dot->gameObject()->SetActive(setEnable);
}

void ThreeStateButton::SetChoosed(bool flag, const std::vector<ThreeStateButton*>& array) {
    for (ThreeStateButton* b : array)
        if (b) b->SetChoosed(flag);
}

void ThreeStateButton::SetChoosed(const std::vector<engine::Ref<ThreeStateButton>>& list, bool setChoosed) {
    // The copy keeps the loop valid if switching objects runs code that changes the caller's list.
    // Each Ref is resolved only when its turn comes.
    const auto snapshot = list;
    for (const auto& b : snapshot)
        if (ThreeStateButton* button = b.Get()) button->SetChoosed(setChoosed);
}

void ThreeStateButton::SetLight(bool flag, const std::vector<ThreeStateButton*>& array) {
    for (ThreeStateButton* b : array)
        if (b) b->SetLight(flag);
}

void ThreeStateButton::SetLight(const std::vector<engine::Ref<ThreeStateButton>>& list, bool isLight) {
    const auto snapshot = list;
    for (const auto& b : snapshot)
        if (ThreeStateButton* button = b.Get()) button->SetLight(isLight);
}

void ThreeStateButton::SetResPoint(const std::vector<engine::Ref<ThreeStateButton>>& list, bool setEnable) {
    const auto snapshot = list;
    for (const auto& b : snapshot)
        if (ThreeStateButton* button = b.Get()) button->SetResPoint(setEnable);
}
