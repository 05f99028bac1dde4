#pragma once
// A clickable widget: a press and release over it (without a drag taking over) runs onClick when the button is
// interactable and enabled. Templates bind calls with the "onClick" field (an EventBinding); code adds
// removable listeners with onClick.AddListener.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Button)
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Runs onClick as a click would (when interactable and active).
    void Press();

    EventBinding onClickBinding() const { return onClick.binding; }
    void SetOnClickBinding(EventBinding b) { onClick.binding = std::move(b); }
};

}  // namespace engine::ui
