/*
 * Keeps a string and a focus flag and redraws the label from the two. Typed input, Backspace and
 * text set from code all end in SetText, which applies the limit and calls Show. Update reads the
 * mouse and keyboard while the field is focused, and onEndEdit is raised in DeactivateInputField
 * alone.
 */
#include "dev/input_field.h"

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace devkit {

ENGINE_COMPONENT(InputField, engine::Component)

void InputField::Describe(engine::TypeBuilder<InputField>& t) {
    t.Field("textComponent", &InputField::textComponent);
    t.Field("frame", &InputField::frame);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Property("text", &InputField::textValue, &InputField::SetTextValue);
    t.Method("ActivateInputField", &InputField::ActivateInputField);
    t.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

void InputField::SetText(std::string t) {
    text_ = std::move(t);
    // Counted in code points, not bytes, so the cut does not split a UTF-8 sequence: a limit of 3
    // turns "abcd" into "abc". A negative limit acts like 0.
    if (characterLimit > 0 && engine::text::CodePointCount(text_) > static_cast<size_t>(characterLimit))
        text_ = engine::text::SubstrCodePoints(text_, 0, static_cast<size_t>(characterLimit));
    Show();
}

void InputField::ActivateInputField() {
    if (focused_) return;
    focused_ = true;
    focusFrame_ = engine::Input::frameCount();
    Show();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this method again returns at once.
    focused_ = false;
    Show();
    onEndEdit.Invoke(this, text_);
}

void InputField::Type(std::string_view utf8) {
    std::string clean;
    // The cast keeps UTF-8 bytes of 0x80 and above, which a signed char would make negative and
    // the test would drop.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    if (clean.empty()) return;
    SetText(text_ + clean);
}

void InputField::Backspace() {
    const size_t n = engine::text::CodePointCount(text_);
    if (n > 0) SetText(engine::text::SubstrCodePoints(text_, 0, n - 1));
}

void InputField::OnPointerClick(const engine::ui::PointerEventData&) { ActivateInputField(); }

void InputField::Start() { Show(); }

void InputField::Update() {
    if (!focused_) return;
    // A press elsewhere ends the edit (not the press of the click that focused it).
    if (engine::Input::GetMouseButtonDown(0) && engine::Input::frameCount() != focusFrame_) {
        auto* rect = GetComponent<engine::ui::RectTransform>();
        if (!rect || !rect->ScreenRect().Contains(engine::Input::mousePosition())) {
            DeactivateInputField();
            return;
        }
    }
    if (!engine::Input::inputString().empty()) Type(engine::Input::inputString());
    if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) Backspace();
    // Checked last, so characters typed in the same frame are still part of the text onEndEdit
    // gets.
    if (engine::Input::GetKeyDown(engine::KeyCode::Return))
        DeactivateInputField();
}

void InputField::OnDisable() {
    // Being disabled drops the focus without raising onEndEdit.
    focused_ = false;
    Show();
}

void InputField::Show() {
    if (auto* label = textComponent.Get()) label->SetText(focused_ ? text_ + "|" : text_);
    if (auto* f = frame.Get()) {
        engine::Color c = f->color;
        c.a = focused_ ? 1.0f : 0.75f;
        f->color = c;
    }
}

}  // namespace devkit
