#pragma once
// The UI draw list: what the renderer draws for all overlay canvases, in order (back to front).
//
// Coordinates: screen pixels, origin at the BOTTOM-LEFT of the screen, x right, y up (as engine::Input).
// Texture coordinates follow gfx::Texture2D: (0, 0) is the lower-left texel corner, v grows upward.
//
// Each command is one graphic. Two shapes:
//  - a quad (vertices empty): the four `corners` in order bottom-left, top-left, top-right, bottom-right, with
//    texture coordinates from `uvRect`: corners[0] gets (uvRect.x, uvRect.y), corners[2] gets
//    (uvRect.xMax(), uvRect.yMax()), corners[1] (x, yMax), corners[3] (xMax, y). Draw it as the triangles
//    (0, 1, 2) and (2, 3, 0). The corners may be rotated or scaled, not just axis-aligned.
//  - a mesh (vertices non-empty): triangles `indices` (three per triangle) over `vertices`, each with its own
//    screen position and uv. Used for sliced and filled images and for text (one quad of two triangles per
//    glyph). `corners` then still holds the graphic's rect corners (for culling or debugging).
// Triangles of both shapes are clockwise when seen on screen (y up); the renderer should draw UI without
// face culling anyway.
//
// Colour: multiply the sampled texel by `color` (straight, not premultiplied alpha; canvas-group alpha and
// widget tints are already applied). Blend with standard alpha blending (src alpha, one minus src alpha).
// `texture` null means a white texel. With `alphaMaskText` the texture is the font atlas: RGB is white and the
// glyph coverage is in the alpha channel, so the result is `color` with alpha = color.a * coverage.
// The atlas texture is shared by every text command; it is refreshed (Texture2D::Apply) when glyphs were added,
// so the renderer simply samples it (GlTexture() uploads on change).
// `clipped`: draw only inside `clipRect` (screen pixels, axis-aligned, from Mask / RectMask2D ancestors;
// a scissor rectangle is enough).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/gfx/texture.h"

namespace engine::ui {

struct UiVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;        // texture coordinates, (0, 0) lower-left
    Color tint = Color::White();  // multiplies the command's colour (rich-text colour runs)
};

struct UiDrawCommand {
    std::array<Vector2, 4> corners{};       // bottom-left, top-left, top-right, bottom-right (screen pixels)
    Rect uvRect{0, 0, 1, 1};                // quad texture coordinates (ignored for meshes)
    std::vector<UiVertex> vertices;         // mesh vertices; empty for a plain quad
    std::vector<std::uint32_t> indices;     // mesh triangles, three indices each
    std::shared_ptr<gfx::Texture> texture;  // null: white
    Color color = Color::White();           // tint, alpha includes canvas groups
    bool clipped = false;                   // clip to clipRect
    Rect clipRect;                          // screen pixels
    bool alphaMaskText = false;             // texture holds glyph coverage in alpha (font atlas)
    int sortingOrder = 0;                   // the canvas order it was drawn at (informative)
    Ref<Component> source;                  // the graphic that made it (informative)
};

// Sizes the canvases to a screen of that size (setting Screen), runs their layout and returns every visible
// graphic's command in draw order: canvases by sorting order (ties: scene order), then hierarchy order (a later
// sibling draws over an earlier one).
std::vector<UiDrawCommand> BuildDrawList(int screenW, int screenH);

}  // namespace engine::ui
