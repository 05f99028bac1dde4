#pragma once
// Lays out UTF-8 text in a rectangle: font size, line spacing, nine-way alignment, horizontal wrap or
// overflow, vertical truncate or overflow, best fit. Output: glyph quads, lines and preferred sizes.
//
// Coordinates: pixels relative to the rectangle's BOTTOM-LEFT corner, x right, y up (the UI's
// convention). Quads are snapped to whole pixels. Wrapping counts code points, never bytes: a line
// breaks after blanks, between CJK characters, and inside a word only when the word alone is wider
// than the rectangle. Invalid UTF-8 bytes show as U+FFFD, one per byte. Markup is never interpreted:
// "<b>" shows as written (rich text is off). "\n" and "\r\n" break lines; a tab is four blanks wide.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/font/font.h"
#include "engine/font/glyph_atlas.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::shared_ptr<Font> font;  // null: Font::Default()
    Vector2 size;                // the rectangle (pixels)
    int fontSize = 14;           // em size in pixels, clamped to 0..1024 (0 lays out nothing)
    float lineSpacing = 1;       // multiplies the font's line height between baselines
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;  // use the largest size in [minSize, maxSize] whose text fits (minSize when none does)
    int minSize = 10;
    int maxSize = 40;
};

// One drawn glyph.
struct GlyphQuad {
    Rect rect;                                // pixels, relative to the rectangle's bottom-left, y up
    Rect uv;                                  // atlas UV (GlyphAtlas::Uv: top-left u, v; v downward); empty without an atlas
    const AtlasGlyph* atlasGlyph = nullptr;   // for RefreshUv; valid until the atlas is cleared
    char32_t codePoint = 0;
    int index = 0;                            // code point index in the text
    int line = 0;                             // index into TextLayoutResult::lines
};

// One shown line: code points [start, end) of the text (without the line break).
struct TextLine {
    int start = 0, end = 0;
    float width = 0;     // pen advance without trailing blanks
    float x = 0;         // left edge after alignment
    float baseline = 0;  // baseline y
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;  // the lines shown (after truncation)
    int fontSize = 0;             // the size used (best fit's pick, else the clamped fontSize)
    bool truncated = false;       // lines were dropped because they did not fit vertically
    // Preferred sizes at settings.fontSize, for content size fitters: the longest line laid out without
    // wrapping, and the height of all lines wrapped at the rectangle's width (no truncation).
    float preferredWidth = 0;
    float preferredHeight = 0;
    Vector2Int atlasSize{0, 0};  // atlas size the UVs were computed at

    int lineCount() const { return static_cast<int>(lines.size()); }
    // Recomputes the UVs when the atlas has grown since the layout.
    void RefreshUv(const GlyphAtlas& atlas);
};

class TextLayout {
public:
    // Lays out the text; with an atlas the glyphs are packed into it and the quads get UVs.
    static TextLayoutResult Layout(std::string_view text, const TextSettings& settings, GlyphAtlas* atlas = nullptr);
    // Width of the longest line without wrapping, at settings.fontSize.
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    // Height of the text wrapped at settings.size.x (per the horizontal mode), at settings.fontSize.
    static float PreferredHeight(std::string_view text, const TextSettings& settings);
    // Decodes UTF-8 to code points; each invalid byte becomes one U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
};

}  // namespace engine
