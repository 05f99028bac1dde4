#pragma once
// A keyboard shortcut for an on-screen button: the key going down presses the button (its onClick runs as a tap
// would) while the button is active and interactable. Without a button set, the one on this object.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

class KeyPressButton : public engine::Component {
    ENGINE_TYPE(KeyPressButton)

    std::string key = "P";  // the key's name ("P", "Escape", "Space")
    engine::Ref<engine::ui::Button> button;

    void Awake() override;
    void Update() override;
};
