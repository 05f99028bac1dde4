#pragma once
// ThreeStateButton: the selectable button of tabs, the top bar and navigation buttons. Chosen, it shows
// selectedObj and hides unSelectedObj (and the other way round); its notification dot (redPoint) is lit or put
// out on its own. Unset slots take their authoring defaults when the component is created: the button on the
// same object, the image of the child "RedPoint", the child "SelectedImage".
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class ThreeStateButton : public engine::Component {
    ENGINE_TYPE(ThreeStateButton)

    engine::Ref<engine::ui::Button> _button;  // the clickable button
    engine::Ref<engine::ui::Image> redPoint;  // the notification dot
    engine::Ref<engine::GameObject> selectedObj;    // shown while chosen
    engine::Ref<engine::GameObject> unSelectedObj;  // shown while not chosen
    bool choosed = false;

    void Awake() override;
    // Fills the authoring defaults (button, "RedPoint" image, "SelectedImage" object) of the slots still unset.
    void Reset();

    // Shows the chosen or unchosen look (null-safe, only where the state differs); the dot's image is enabled
    // exactly when not chosen.
    void SetChoosed(bool setChoosed);
    // Lights or puts out the dot's object (when the state differs; nothing without a dot).
    void SetLight(bool isLight);
    // Sets the dot's object active state.
    void SetResPoint(bool setEnable);

    // The same for every non-null button.
    static void SetChoosed(bool flag, const std::vector<ThreeStateButton*>& array);
    static void SetChoosed(const std::vector<engine::Ref<ThreeStateButton>>& list, bool setChoosed);
    static void SetLight(bool flag, const std::vector<ThreeStateButton*>& array);
    static void SetLight(const std::vector<engine::Ref<ThreeStateButton>>& list, bool isLight);
    static void SetResPoint(const std::vector<engine::Ref<ThreeStateButton>>& list, bool setEnable);
};
