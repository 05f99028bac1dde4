#pragma once
// The GUI pass: immediate-mode overlays (full-screen fades, developer text) called from components' OnGui. Each
// call is recorded for the current frame (tests read FrameRecords) and drawn after the UI canvas, in call order.
// Rectangles are screen pixels with the origin at the bottom-left (as Input and the UI). The list is cleared just
// before the OnGui hooks run, so calls made elsewhere in the frame are dropped.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/texture.h"

namespace engine::gui {

enum class GuiRecordKind { Texture, Label, Rect };

struct GuiRecord {
    GuiRecordKind kind = GuiRecordKind::Rect;
    Rect rect;
    std::shared_ptr<gfx::Texture> texture;  // Texture: the image (null draws white)
    Color color = Color::White();           // tint / text colour / fill colour
    std::string text;                       // Label
    int fontSize = 14;                      // Label, pixels
    bool centred = false;                   // Label: each line centred across the rectangle
};

// Draws a texture stretched over a screen rectangle, multiplied by tint (alpha blends).
void DrawTexture(const Rect& screenRect, std::shared_ptr<gfx::Texture> texture, const Color& tint = Color::White());
// Draws UTF-8 text in the rectangle (upper-left aligned, wrapped) with the UI's default font.
void Label(const Rect& screenRect, std::string text, const Color& color = Color::White(), int fontSize = 14);
// As Label, each line centred across the rectangle (from its top).
void CentredLabel(const Rect& screenRect, std::string text, const Color& color = Color::White(), int fontSize = 14);
// Fills a rectangle with a colour.
void DrawRect(const Rect& screenRect, const Color& color);

// A push button: a filled rectangle with its centred label; true in the frame the pointer's first button goes
// down inside it.
bool Button(const Rect& screenRect, std::string text, int fontSize = 16);

// What was recorded in the current (or, between frames, the last) frame.
const std::vector<GuiRecord>& FrameRecords();
// Internal: the render pass clears the list before the OnGui hooks.
void ClearFrameRecords();

}  // namespace engine::gui
