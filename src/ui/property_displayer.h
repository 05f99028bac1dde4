#pragma once
// Shows a numeric property (a speed, a price, a stat) as texts and bars: each text reads header + number +
// trailing text, each bar is filled with value / fullValue. Number formats never depend on the locale.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Text;
}
class ProcessBar;

class PropertyDisplayer : public engine::Component {
    ENGINE_TYPE(PropertyDisplayer)

    float fullValue = 1;                    // the value that fills a bar
    std::string headerStr;                  // text before the number
    std::string valueStringForamt = "D1";   // number format ("D1", "F1", "N0", "0.0", ...)
    std::string _trailStr;                  // text after the number; "{0}" becomes fullValue
    engine::Ref<engine::ui::Text> maxInfoText;
    engine::Ref<ProcessBar> max;
    engine::Ref<engine::ui::Text> targetInfoText;
    engine::Ref<ProcessBar> target;
    engine::Ref<engine::ui::Text> currentInfoText;
    engine::Ref<ProcessBar> current;

    std::string trailStr() const;

    void Fill(float currentValue);
    void Fill(float currentValue, float targetValue);
    void Fill(float currentValue, float targetValue, float maxValue);

    static void SetFullValue(const std::vector<engine::Ref<PropertyDisplayer>>& list, float fullValue);
    static void Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue);
    static void Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue, float targetValue);
    static void Fill(const std::vector<engine::Ref<PropertyDisplayer>>& list, float currentValue, float targetValue,
                     float maxValue);

    // The number text: empty format → plain float text; a format with "D"/"d" → the value truncated toward zero
    // with at least the digits named after the letter; any other → a numeric pattern.
    static std::string ValueToStringWithFormatCheck(float value, std::string_view format);
    static bool RequireIntFormat(std::string_view format);

private:
    void Show(engine::ui::Text* text, ProcessBar* bar, float value) const;
};
