#include "engine/font/font.h"

#include <stb/stb_truetype.h>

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
const char* const kDefaultRelative = "assets/fonts/DejaVuSans.ttf";
const char* const kSystemDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::atomic<std::uint64_t> gNextFontId{1};

struct DefaultState {
    std::filesystem::path root = ".";
    std::shared_ptr<Font> font;
    bool tried = false;
};
DefaultState& Defaults() {
    static DefaultState s;
    return s;
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
std::uint16_t ReadU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::string Fail(const std::string& name, const std::string& why, std::string* error) {
    std::string text = "Font: cannot load '" + name + "': " + why;
    LogError(text);
    if (error) *error = text;
    return text;
}

}  // namespace

struct Font::Impl {
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    mutable std::unordered_map<char32_t, int> glyphs;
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
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Fail(name, "cannot read the file", error);
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), name, error);
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<std::uint8_t> bytes, const std::string& name,
                                           std::string* error) {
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
    impl->data = std::move(bytes);
    if (!stbtt_InitFont(&impl->info, impl->data.data(), static_cast<int>(offset))) {
        Fail(name, "missing or damaged font tables (cmap, head, hhea, hmtx, glyphs)", error);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    if (impl->ascent - impl->descent <= 0 || impl->info.numGlyphs <= 0 || impl->info.index_map == 0) {
        Fail(name, "font reports no glyphs, no character map or no vertical extent", error);
        return nullptr;
    }
    std::size_t head = static_cast<std::size_t>(impl->info.head);
    int unitsPerEm = head + 20 <= impl->data.size() ? ReadU16(impl->data, head + 18) : 0;
    if (unitsPerEm < 16 || unitsPerEm > 16384) {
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
    if (std::filesystem::is_regular_file(own, ec)) d.font = Load(own);
    if (!d.font) d.font = Load(kSystemDefault);
    if (!d.font)
        LogError("Font: no default font: neither '" + own.string() + "' nor '" + kSystemDefault + "' could be loaded");
    return d.font;
}

void Font::SetSearchRoot(const std::filesystem::path& root) {
    DefaultState& d = Defaults();
    d.root = root;
    d.font.reset();
    d.tried = false;
}

std::filesystem::path Font::SearchRoot() { return Defaults().root; }

float Font::Scale(float pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, std::max(pixelSize, 0.0f));
}

int Font::GlyphIndex(char32_t codePoint) const {
    auto it = impl_->glyphs.find(codePoint);
    if (it != impl_->glyphs.end()) return it->second;
    int g = codePoint > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint));
    if (g < 0 || g >= impl_->info.numGlyphs) g = 0;  // a character map pointing past the glyphs
    impl_->glyphs.emplace(codePoint, g);
    return g;
}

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
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, GlyphIndex(codePoint), &advance, &bearing);
    return advance * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
    int a = GlyphIndex(left), b = GlyphIndex(right);
    if (a == 0 || b == 0) return 0;
    return stbtt_GetGlyphKernAdvance(&impl_->info, a, b) * Scale(pixelSize);
}

GlyphBox Font::Box(char32_t codePoint, float pixelSize) const {
    GlyphBox box;
    int g = GlyphIndex(codePoint);
    if (stbtt_IsGlyphEmpty(&impl_->info, g)) return box;
    float s = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // stb: y down from the baseline
    stbtt_GetGlyphBitmapBox(&impl_->info, g, s, s, &x0, &y0, &x1, &y1);
    box.x0 = x0;
    box.x1 = x1;
    box.y0 = -y1;
    box.y1 = -y0;
    return box;
}

GlyphBitmap Font::Render(char32_t codePoint, float pixelSize) const {
    GlyphBitmap bmp;
    bmp.box = Box(codePoint, pixelSize);
    if (bmp.box.empty()) return bmp;
    float s = Scale(pixelSize);
    int w = bmp.box.width(), h = bmp.box.height();
    bmp.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    stbtt_MakeGlyphBitmap(&impl_->info, bmp.pixels.data(), w, h, w, s, s, GlyphIndex(codePoint));
    return bmp;
}

}  // namespace engine
