#pragma once
// An on-screen log for the developer screens: each appended message is split into lines that fit the width of a
// UI text label, coloured with colour tags, and added below the earlier ones; the label grows with the number of
// lines so a scroll view around it scrolls through the whole log. The label's text is extended, never rebuilt.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine::ui {
class Scrollbar;
class Text;
}  // namespace engine::ui

namespace devkit {

// The lines a message gives at a width of `widthCharLimit` code points: cut at every "\n", trailing white space
// removed, long pieces cut into runs of the width (every run after a piece's first indented by four blanks), empty
// pieces dropped. A width below 1 (nothing measured yet) cuts nothing.
std::vector<std::string> SplitLogMessage(const std::string& message, int widthCharLimit);

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class ScrollableText : public engine::Component {
    ENGINE_TYPE(ScrollableText)
public:
    std::vector<std::string> messages;
    std::vector<std::string> nowMessage;
    int pageCount = 10;
    engine::Ref<engine::ui::Text> textCompoment;
    int heightLineCountLimit = 2;
    int widthCharLimit = 0;
    engine::Vector2 fontSizeScale{1, 1};
    engine::Vector2 rectSize{0, 0};
    engine::Ref<engine::ui::Scrollbar> scrollbar;
    std::string colorFormat = "<color={0}>{1}</color>";

    void Append(const std::string& message);
    void Append(const std::string& messageStr, const engine::Color& targetColor);
    void ClearMessage();
    float GetTargetHeight(int count) const;
    std::string GetAddShowMessage() const;
    static std::string GetColorHexString(Color32 c);
    static std::string TenToHex(std::uint8_t b);
    static std::string GetStringLine(const std::string& current, bool addTab);
    static Color32 ToColor32(const engine::Color& c);

    void Start() override;
    void Update() override;
    // Measures the label now (also each frame).
    void Measure();

private:
    void SetLabelHeight(float h);
};

}  // namespace devkit
