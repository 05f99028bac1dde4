#pragma once
// The developer screens' one-line text input: a click focuses it (a caret shows), typed text is appended,
// Backspace removes the last character, Return or a press elsewhere ends the edit and `onEndEdit` gets
// the text. Setting the text from code raises no event.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace devkit {

class InputField : public engine::Component, public engine::ui::IPointerClickHandler {
    ENGINE_TYPE(InputField)
public:
    engine::Ref<engine::ui::Text> textComponent;
    engine::Ref<engine::ui::Image> frame;  // brightened while the field is edited
    int characterLimit = 0;                // code points; 0: no limit
    engine::ui::UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: onEndEdit gets the text (only when the field was being edited).
    void DeactivateInputField();
    void Type(std::string_view utf8);
    void Backspace();

    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    std::string textValue() const { return text_; }
    void SetTextValue(std::string t) { SetText(std::move(t)); }

private:
    void Show();
    std::string text_;
    bool focused_ = false;
    long long focusFrame_ = -1;
};

}  // namespace devkit
