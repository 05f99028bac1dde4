#include "engine/render/gui.h"

namespace engine::gui {
namespace {
std::vector<GuiRecord>& Records() {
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

void DrawRect(const Rect& screenRect, const Color& color) {
    GuiRecord r;
    r.kind = GuiRecordKind::Rect;
    r.rect = screenRect;
    r.color = color;
    Records().push_back(std::move(r));
}

const std::vector<GuiRecord>& FrameRecords() { return Records(); }

void ClearFrameRecords() { Records().clear(); }

}  // namespace engine::gui
