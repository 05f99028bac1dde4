/*
 * Lets a key stand in for a click: Awake finds the button if none is set and reports an unknown
 * key name, and Update polls the key.
 */
#include "ui/key_press_button.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"

ENGINE_COMPONENT(KeyPressButton, engine::Component)

void KeyPressButton::Describe(engine::TypeBuilder<KeyPressButton>& t) {
    t.Field("key", &KeyPressButton::key);
    t.Field("button", &KeyPressButton::button);
}

void KeyPressButton::Awake() {
    if (!button) button = GetComponent<engine::ui::Button>();
    if (!engine::KeyCodeFromName(key)) engine::LogError("KeyPressButton: no key named '" + key + "'", this);
}

void KeyPressButton::Update() {
    // Looked up anew each frame, so a changed key name takes effect without another Awake.
    const auto code = engine::KeyCodeFromName(key);
    engine::ui::Button* b = button.Get();
    if (!code || !b || !engine::Input::GetKeyDown(*code)) return;
    b->Press();  // does nothing while the button is hidden or not interactable
}
