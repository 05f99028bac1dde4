#pragma once
// A TrueType/OpenType font loaded from a file (FreeType underneath): metrics, advances, kerning and glyph
// bitmaps per pixel size. A pixel size is the em size in pixels (size 20: the em square is 20 px tall).
// Everything works headless. One font may be shared; it is meant for the main thread (a glyph cache
// inside is not locked).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Vertical metrics at one pixel size, in pixels. y grows upward from the baseline.
struct FontMetrics {
    float ascent = 0;      // top of the tallest glyphs above the baseline (> 0)
    float descent = 0;     // bottom of the lowest glyphs, below the baseline (< 0)
    float lineGap = 0;     // extra space the font asks for between lines (>= 0)
    float lineHeight = 0;  // ascent - descent + lineGap: baseline-to-baseline distance at line spacing 1
};

// The placement box of a glyph at one pixel size, relative to the pen on the baseline, y up.
struct GlyphBox {
    int x0 = 0, y0 = 0;  // bottom-left corner (pixels)
    int x1 = 0, y1 = 0;  // top-right corner (exclusive)
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A rendered glyph: coverage bytes (0..255), rows from the top, `box` places it relative to the pen.
struct GlyphBitmap {
    GlyphBox box;
    std::vector<std::uint8_t> pixels;  // box.width() * box.height() bytes
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a TTF file; on failure logs and returns null, with the reason (naming the file) in *error.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // Loads a font from bytes; `name` names it in errors and in name().
    static std::shared_ptr<Font> LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& name,
                                                std::string* error = nullptr);
    // The UI font: <search root>/assets/fonts/DejaVuSans.ttf, else the system DejaVu Sans; null (logged) when neither loads.
    static std::shared_ptr<Font> Default();
    // Sets the folder that holds `assets/` (the project or install root) and forgets the cached default font.
    static void SetSearchRoot(const std::filesystem::path& root);
    // The folder Default() looks in (default: the current directory).
    static std::filesystem::path SearchRoot();

    // File path or memory name the font came from.
    const std::string& name() const { return name_; }
    // A process-unique id (keys glyph atlases; never reused).
    std::uint64_t id() const { return id_; }

    // Vertical metrics at a pixel size.
    FontMetrics Metrics(float pixelSize) const;
    // True when the font has a glyph of its own for the code point (else the missing-glyph box is drawn).
    bool HasGlyph(char32_t codePoint) const;
    // Horizontal advance of a code point at a pixel size, in pixels.
    float Advance(char32_t codePoint, float pixelSize) const;
    // Kerning adjustment between two code points at a pixel size (added to the first one's advance).
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    // Placement box of a code point's bitmap at a pixel size (no rendering).
    GlyphBox Box(char32_t codePoint, float pixelSize) const;
    // Renders a code point at a pixel size; an empty glyph (space) gives an empty bitmap.
    GlyphBitmap Render(char32_t codePoint, float pixelSize) const;

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    int GlyphIndex(char32_t codePoint) const;
    float Scale(float pixelSize) const;

    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::uint64_t id_;
};

}  // namespace engine
