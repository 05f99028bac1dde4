/*
 * Turns TrueType/OpenType bytes into glyph measurements and 8-bit coverage bitmaps through
 * FreeType. Loading from a path reads the file and hands its bytes to the in-memory loader, which
 * checks them before FreeType opens a face on them. Metrics, advances and kerning are taken in
 * font units and multiplied by one scale, while boxes and bitmaps come from an outline loaded at
 * the requested size. Those outlines share the face's single glyph slot, so a bitmap must be drawn
 * straight after its box is measured. Const calls also change the cached size and glyph map,
 * without locking.
 */
#include "engine/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_ADVANCES_H

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/font/font_validation.h"

namespace engine {

namespace {

constexpr std::size_t kMaxFontBytes = 64u << 20;  // no UI font comes near this
// A glyph's bitmap may be at most this many em sizes (plus a few pixels) wide or tall, and never over
// kMaxGlyphSide: real glyphs stay within about one em, a hostile outline could ask for gigabytes.
constexpr int kMaxGlyphEms = 4;
constexpr int kMaxGlyphSide = 2048;
constexpr float kMaxPixelSize = 2048.0f;
const char* const kDefaultRelative = "assets/fonts/DejaVuSans.ttf";
const char* const kSystemDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Ids start at 1 and each constructed font takes the next one, so reloading the same file gives a
// different id.
std::atomic<std::uint64_t> gNextFontId{1};

// The tried flag remembers a failed search, so a missing default font is not looked for and logged
// again on each call until the search root is set anew.
struct DefaultState {
    std::filesystem::path root = ".";
    std::shared_ptr<Font> font;
    bool tried = false;
};
DefaultState& Defaults() {
    static DefaultState s;
    return s;
}

// Reads a big-endian number, the byte order of font files. There is no bounds check: the caller
// must know that at + 3 lies inside the buffer.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

std::string Fail(const std::string& name, const std::string& why, std::string* error) {
    std::string text = "Font: cannot load '" + name + "': " + why;
    LogError(text);
    if (error) *error = text;
    return text;
}

}  // namespace

struct Font::Impl {
    std::vector<std::uint8_t> data;  // FreeType reads the face from here for its whole life
    FT_Library library = nullptr;    // one per font: fonts are used on the main thread only
    FT_Face face = nullptr;
    int ascent = 0, descent = 0, lineGap = 0, unitsPerEm = 0;  // font units
    // Starts at -1, which no request can equal because sizes are clamped to at least 64 (one
    // pixel), so the first load sets the size.
    mutable FT_F26Dot6 sizeSet = -1;                            // the size FT_Set_Char_Size last set
    // Code point to glyph index; misses are kept too, as 0.
    mutable std::unordered_map<char32_t, int> glyphs;

    // The face goes before the library that owns it, and the data member is destroyed after this
    // body, so the bytes outlive the face. Null checks let a half-built Impl be dropped when
    // loading fails midway.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Loads a glyph's unhinted outline at a pixel size into the face's slot; false when it has none.
    bool LoadOutline(int glyph, float pixelSize) const {
        // FreeType sizes are 26.6 fixed point, so 16.5 pixels becomes 1056. At 72 dpi one point is
        // one pixel.
        const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(std::clamp(pixelSize, 1.0f, kMaxPixelSize) * 64));
        if (size != sizeSet) {
            if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
            sizeSet = size;
        }
        // Replaces whatever the slot held. Embedded bitmaps are refused because the callers need
        // an outline; a space has no points and so yields false.
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
        return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
    }
};

Font::Font(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)), id_(gNextFontId.fetch_add(1)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string* error) {
    std::string name = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Fail(name, std::filesystem::exists(file, ec) ? "not a regular file" : "file not found", error);
        return nullptr;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        Fail(name, "cannot read its size (" + ec.message() + ")", error);
        return nullptr;
    }
    if (size > kMaxFontBytes) {
        Fail(name, "file larger than 64 MiB", error);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    // An empty file passes through here as zero bytes and is reported by LoadFromMemory; a file
    // that shrank since its size was taken fails the read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Fail(name, "cannot read the file", error);
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), name, error);
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& name,
                                           std::string* error) {
    // Twelve bytes cover the reads at offsets 0 and 8 below.
    if (bytes.size() < 12) {
        Fail(name, bytes.empty() ? "file is empty" : "file too short to be a font", error);
        return nullptr;
    }
    if (bytes.size() > kMaxFontBytes) {
        Fail(name, "data larger than 64 MiB", error);
        return nullptr;
    }
    std::size_t offset = 0;
    if (ReadU32(bytes, 0) == 0x74746366u /*ttcf*/) {
        if (bytes.size() < 16) {
            Fail(name, "truncated font collection header", error);
            return nullptr;
        }
        int numFonts = static_cast<int>(ReadU32(bytes, 8));
        // A count above 0x7FFFFFFF turns negative in the cast and is rejected here. Each font
        // needs a 4-byte offset after the 12-byte header, so 3 fonts need at least 24 bytes.
        if (numFonts < 1 || 12 + std::size_t(numFonts) * 4 > bytes.size()) {
            Fail(name, "damaged font collection header", error);
            return nullptr;
        }
        offset = ReadU32(bytes, 12);  // the collection's first font
    }
    if (std::string why = fontcheck::Validate(bytes, offset); !why.empty()) {
        Fail(name, why, error);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The bytes must reach their final home before the face is opened, since FreeType keeps the
    // pointer instead of copying. Moving the unique_ptr later does not move them.
    impl->data = std::move(bytes);
    if (FT_Init_FreeType(&impl->library) != 0) {
        Fail(name, "the font rasteriser could not start", error);
        return nullptr;
    }
    if (FT_New_Memory_Face(impl->library, impl->data.data(), static_cast<FT_Long>(impl->data.size()), 0,
                           &impl->face) != 0) {
        Fail(name, "missing or damaged font tables (cmap, head, hhea, hmtx, glyphs)", error);
        return nullptr;
    }
    FT_Face face = impl->face;
    // GlyphIndex passes Unicode code points straight to the face, so a font without a Unicode
    // character map is refused.
    if (!FT_IS_SCALABLE(face) || face->num_glyphs <= 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        Fail(name, "font reports no glyphs, no character map or no vertical extent", error);
        return nullptr;
    }
    impl->ascent = face->ascender;
    impl->descent = face->descender;
    // The descender is normally negative: ascender 1900, descender -500 and height 2500 leave a
    // gap of 100. The result can be below zero; Metrics clamps it.
    impl->lineGap = face->height - (face->ascender - face->descender);
    impl->unitsPerEm = face->units_per_EM;
    if (impl->ascent - impl->descent <= 0) {
        Fail(name, "font reports no glyphs, no character map or no vertical extent", error);
        return nullptr;
    }
    // Also keeps Scale from dividing by zero.
    if (impl->unitsPerEm < 16 || impl->unitsPerEm > 16384) {
        Fail(name, "font reports no usable em size", error);
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(impl), name));
}

std::shared_ptr<Font> Font::Default() {
    DefaultState& d = Defaults();
    if (d.font || d.tried) return d.font;
    d.tried = true;
    std::error_code ec;
    std::filesystem::path own = d.root / kDefaultRelative;
    // Checked first so that an absent font under the root falls through to the system one without
    // an error; one that is present but broken is logged, then falls through too.
    if (std::filesystem::is_regular_file(own, ec)) d.font = Load(own);
    if (!d.font) d.font = Load(kSystemDefault);
    if (!d.font)
        LogError("Font: no default font: neither '" + own.string() + "' nor '" + kSystemDefault + "' could be loaded");
    return d.font;
}

// Fonts already handed out stay valid through their shared pointers; the next Default call
// searches again.
void Font::SetSearchRoot(const std::filesystem::path& root) {
    DefaultState& d = Defaults();
    d.root = root;
    d.font.reset();
    d.tried = false;
}

std::filesystem::path Font::SearchRoot() { return Defaults().root; }

float Font::Scale(float pixelSize) const {
    // Written as a negation so that NaN gives 0 as well. With 2048 units per em, 16 pixels gives
    // 0.0078125 pixels per unit.
    if (!(pixelSize > 0.0f)) return 0.0f;
    return std::min(pixelSize, kMaxPixelSize) / static_cast<float>(impl_->unitsPerEm);
}

// Returns 0, the font's missing-glyph index, for code points the font lacks or that lie beyond
// Unicode.
int Font::GlyphIndex(char32_t codePoint) const {
    auto it = impl_->glyphs.find(codePoint);
    if (it != impl_->glyphs.end()) return it->second;
    int g = codePoint > 0x10FFFF ? 0 : static_cast<int>(FT_Get_Char_Index(impl_->face, codePoint));
    if (g < 0 || g >= impl_->face->num_glyphs) g = 0;  // a character map pointing past the glyphs
    impl_->glyphs.emplace(codePoint, g);
    return g;
}

// With 1000 units per em, ascent 800, descent -200 and gap 100, a size of 20 gives 16, -4 and 2,
// so a line height of 22.
FontMetrics Font::Metrics(float pixelSize) const {
    float s = Scale(pixelSize);
    FontMetrics m;
    m.ascent = impl_->ascent * s;
    m.descent = impl_->descent * s;
    m.lineGap = std::max(0, impl_->lineGap) * s;
    m.lineHeight = m.ascent - m.descent + m.lineGap;
    return m;
}

bool Font::HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

float Font::Advance(char32_t codePoint, float pixelSize) const {
    FT_Fixed advance = 0;
    // Unscaled advances leave the face's current size alone and grow linearly with pixelSize. An
    // unmapped code point gets the advance of glyph 0.
    if (FT_Get_Advance(impl_->face, static_cast<FT_UInt>(GlyphIndex(codePoint)), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return static_cast<float>(advance) * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
    int a = GlyphIndex(left), b = GlyphIndex(right);
    // Pairs with a missing glyph are not kerned.
    if (a == 0 || b == 0 || !FT_HAS_KERNING(impl_->face)) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(a), static_cast<FT_UInt>(b), FT_KERNING_UNSCALED, &k) != 0)
        return 0;
    return static_cast<float>(k.x) * Scale(pixelSize);
}

// Gives the whole-pixel rectangle around the outline, empty when there is nothing to draw. On
// success the outline stays in the slot, which Render relies on.
GlyphBox Font::Box(char32_t codePoint, float pixelSize) const {
    GlyphBox box;
    if (!(pixelSize > 0.0f) || !impl_->LoadOutline(GlyphIndex(codePoint), pixelSize)) return box;
    FT_BBox cbox;
    FT_Outline_Get_CBox(&impl_->face->glyph->outline, &cbox);  // 26.6 pixels, y up
    // Rounds outwards so edge pixels are kept: xMin -10 gives -1, where integer division would
    // give 0, and xMax 610 gives 10.
    auto floorPx = [](FT_Pos v) { return static_cast<int>(std::floor(static_cast<double>(v) / 64.0)); };
    auto ceilPx = [](FT_Pos v) { return static_cast<int>(std::ceil(static_cast<double>(v) / 64.0)); };
    // The limits are tested in double, before any conversion to int, so a huge coordinate cannot
    // overflow.
    const double x0 = std::floor(static_cast<double>(cbox.xMin) / 64.0), x1 = std::ceil(static_cast<double>(cbox.xMax) / 64.0);
    const double y0 = std::floor(static_cast<double>(cbox.yMin) / 64.0), y1 = std::ceil(static_cast<double>(cbox.yMax) / 64.0);
    // At 16 pixels the limit is 68 per side, and the left and bottom edges may lie up to 272 from
    // the pen. From 511 pixels up, kMaxGlyphSide decides.
    const double limit = std::min<double>(kMaxGlyphSide, kMaxGlyphEms * std::min(pixelSize, kMaxPixelSize) + 4);
    // An outline far off the pen or bigger than any real glyph gets no bitmap (it is drawn as nothing).
    if (x1 - x0 > limit || y1 - y0 > limit || std::fabs(x0) > 4 * limit || std::fabs(y0) > 4 * limit) {
        char cp[16];
        std::snprintf(cp, sizeof cp, "U+%04X", static_cast<unsigned>(codePoint));
        LogWarningLimited("Font.oversized", "Font: '" + name_ + "': glyph " + cp + " at size " +
                                                std::to_string(static_cast<int>(pixelSize)) + " is too large; not drawn");
        return box;
    }
    box.x0 = floorPx(cbox.xMin);
    box.x1 = ceilPx(cbox.xMax);
    box.y0 = floorPx(cbox.yMin);
    box.y1 = ceilPx(cbox.yMax);
    return box;
}

GlyphBitmap Font::Render(char32_t codePoint, float pixelSize) const {
    GlyphBitmap bmp;
    bmp.box = Box(codePoint, pixelSize);
    if (bmp.box.empty()) return bmp;
    const int w = bmp.box.width(), h = bmp.box.height();
    bmp.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // Box left the outline loaded; move its box's bottom-left corner to the bitmap's origin and draw it there.
    FT_Outline* outline = &impl_->face->glyph->outline;
    // Shifts by whole pixels, so coverage matches the box: x0 of -1 moves the outline right by 64
    // units. This edits the slot in place, which is harmless because LoadOutline loads the glyph
    // afresh each time.
    FT_Outline_Translate(outline, -static_cast<FT_Pos>(bmp.box.x0) * 64, -static_cast<FT_Pos>(bmp.box.y0) * 64);
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    target.rows = static_cast<unsigned>(h);
    target.width = static_cast<unsigned>(w);
    target.pitch = w;  // positive: rows from the top
    // FreeType draws into the vector's own memory, one coverage byte per pixel, so the vector must
    // not be resized before the draw.
    target.buffer = bmp.pixels.data();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(impl_->library, outline, &target) != 0) {
        // Clears any partly drawn pixels; the box is kept, so the caller gets a blank glyph of the
        // right size.
        bmp.pixels.assign(bmp.pixels.size(), 0);
    }
    return bmp;
}

}  // namespace engine
