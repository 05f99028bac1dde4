/*
 * Turns property values into formatted texts and bar fills. Each longer Fill calls the next
 * shorter one and adds one more text and bar pair, first current, then target, then max. All pairs
 * go through Show, so they share the header, number format, trailing text and fullValue. The
 * static overloads repeat the same call on each displayer present in a list.
 */
#include "ui/property_displayer.h"

#include <cctype>
#include <cmath>

#include "engine/base/text.h"
#include "engine/ui/text.h"
#include "ui/process_bar.h"

ENGINE_COMPONENT(PropertyDisplayer, engine::Component)

void PropertyDisplayer::Describe(engine::TypeBuilder<PropertyDisplayer>& t) {
    t.Field("fullValue", &PropertyDisplayer::fullValue);
    t.Field("headerStr", &PropertyDisplayer::headerStr);
    t.Field("valueStringForamt", &PropertyDisplayer::valueStringForamt);
    t.Field("_trailStr", &PropertyDisplayer::_trailStr);
    t.Field("maxInfoText", &PropertyDisplayer::maxInfoText);
    t.Field("max", &PropertyDisplayer::max);
    t.Field("targetInfoText", &PropertyDisplayer::targetInfoText);
    t.Field("target", &PropertyDisplayer::target);
    t.Field("currentInfoText", &PropertyDisplayer::currentInfoText);
    t.Field("current", &PropertyDisplayer::current);
    t.Method("Fill", static_cast<void (PropertyDisplayer::*)(float)>(&PropertyDisplayer::Fill));
}

bool PropertyDisplayer::RequireIntFormat(std::string_view format) {
    // The letter counts anywhere in the format, so "0 dB" is treated as an integer format too.
    return format.find_first_of("Dd") != std::string_view::npos;
}

std::string PropertyDisplayer::ValueToStringWithFormatCheck(float value, std::string_view format) {
    if (format.empty()) return engine::text::FormatFloat(value);
    if (RequireIntFormat(format)) {
        // The digits right after the letter give the width; none means a plain integer.
        const size_t letter = format.find_first_of("Dd");
        // At most three digits are taken, and text around the letter and its digits is dropped:
        // "D2" stays "D2", while "D1234" becomes "D123".
        size_t end = letter + 1;
        while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])) && end - letter <= 3) ++end;
        return engine::text::Format(value, "D" + std::string(format.substr(letter + 1, end - letter - 1)));
    }
    return engine::text::Format(value, format);
}

std::string PropertyDisplayer::trailStr() const {
    // Without the placeholder the text is returned untouched, and fullValue is not formatted at
    // all.
    if (_trailStr.find("{0}") == std::string::npos) return _trailStr;
    const std::string full = ValueToStringWithFormatCheck(fullValue, valueStringForamt);
    // The full value uses the same format as the main number: "/{0}" with fullValue 200 and "D1"
    // gives "/200".
    return engine::text::Substitute(_trailStr, {full});
}

void PropertyDisplayer::Show(engine::ui::Text* text, ProcessBar* bar, float value) const {
    // Text and bar are handled independently, so a pair may have just one of them. A header "Speed
    // " with value 150 and the trailing text "/200" reads "Speed 150/200".
    if (text) text->SetText(headerStr + ValueToStringWithFormatCheck(value, valueStringForamt) + trailStr());
    if (bar) {
        // A full value of 0 (or one that makes no number) fills nothing.
        const float share = value / fullValue;
        // 150 of 200 fills 0.75. A share above 1 is passed on as it is, and the bar limits it when
        // drawing.
        bar->Fill(std::isfinite(share) ? share : 0.0f);
    }
}

void PropertyDisplayer::Fill(float currentValue) { Show(currentInfoText.Get(), current.Get(), currentValue); }

void PropertyDisplayer::Fill(float currentValue, float targetValue) {
    Fill(currentValue);
    Show(targetInfoText.Get(), target.Get(), targetValue);
}

void PropertyDisplayer::Fill(float currentValue, float targetValue, float maxValue) {
    Fill(currentValue, targetValue);
    Show(maxInfoText.Get(), max.Get(), maxValue);
}

// Only stores the value: texts and bars keep their old look until the next Fill, so set it before
// filling.
void PropertyDisplayer::SetFullValue(const std::vector<engine::Ref<PropertyDisplayer>>& list, float value) {
    for (const auto& d : list)
        if (PropertyDisplayer* p = d.Get()) p->fullValue = value;
}

// Empty references in the list are skipped, here and in the two longer overloads.
void PropertyDisplayer::Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue) {
    for (const auto& d : list)
        if (PropertyDisplayer* p = d.Get()) p->Fill(currentValue);
}

void PropertyDisplayer::Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue,
                             float targetValue) {
    for (const auto& d : list)
        if (PropertyDisplayer* p = d.Get()) p->Fill(currentValue, targetValue);
}

void PropertyDisplayer::Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue,
                             float targetValue, float maxValue) {
    for (const auto& d : list)
        if (PropertyDisplayer* p = d.Get()) p->Fill(currentValue, targetValue, maxValue);
}
