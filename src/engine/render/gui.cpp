/*
 * Collects the GUI draw calls of a frame in one process-wide list, which FrameRecords exposes and
 * ClearFrameRecords empties. Each drawing function appends at the end, so list order is call
 * order, and Button is put together from DrawRect, Label and the current mouse state.
 */
#include "engine/render/gui.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine::gui {
namespace {
std::vector<GuiRecord>& Records() {
    // Allocated once and never deleted, so the list stays valid while other statics are destroyed
    // at exit.
    static auto* v = new std::vector<GuiRecord>();
    return *v;
}
}  // namespace

void DrawTexture(const Rect& screenRect, std::shared_ptr<gfx::Texture> texture, const Color& tint) {
    GuiRecord r;
    r.kind = GuiRecordKind::Texture;
    r.rect = screenRect;
    r.texture = std::move(texture);
    r.color = tint;
    Records().push_back(std::move(r));
}

void Label(const Rect& screenRect, std::string text, const Color& color, int fontSize) {
    GuiRecord r;
    r.kind = GuiRecordKind::Label;
    r.rect = screenRect;
    r.text = std::move(text);
    r.color = color;
    r.fontSize = fontSize;
    Records().push_back(std::move(r));
}

void CentredLabel(const Rect& screenRect, std::string text, const Color& color, int fontSize) {
    Label(screenRect, std::move(text), color, fontSize);
    // Label has just appended its record, so back() is that one.
    Records().back().centred = true;
}

void DrawRect(const Rect& screenRect, const Color& color) {
    GuiRecord r;
    r.kind = GuiRecordKind::Rect;
    r.rect = screenRect;
    r.color = color;
    Records().push_back(std::move(r));
}

bool Button(const Rect& r, std::string text, int fontSize) {
    const Vector2 p = Input::mousePosition();
    const bool over = p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    // The fill is recorded before the label so that the text is drawn on top of it.
    DrawRect(r, over ? Color(0.32f, 0.36f, 0.46f, 0.95f) : Color(0.2f, 0.23f, 0.3f, 0.92f));
    // Centred by eye: the label box starts a little in and drops half a line from the top.
    const float approxWidth = 0.55f * static_cast<float>(fontSize) * static_cast<float>(text.size());
    // With width 100, font size 16 and 5 bytes of text, approxWidth is 44 and the label starts 28
    // in; text too wide for the button starts 4 in.
    const float x = r.x + std::max(4.0f, (r.width - approxWidth) * 0.5f);
    const float y = r.y + (r.height - static_cast<float>(fontSize) * 1.3f) * 0.5f;
    Label({x, y, r.width - (x - r.x), static_cast<float>(fontSize) * 1.4f}, std::move(text), Color::White(), fontSize);
    return over && Input::GetMouseButtonDown(0);
}

const std::vector<GuiRecord>& FrameRecords() { return Records(); }

void ClearFrameRecords() { Records().clear(); }

}  // namespace engine::gui
