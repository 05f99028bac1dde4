#include "engine/font/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr float kFitSlack = 0.01f;  // a rectangle sized from the preferred sizes must fit its text
constexpr int kMaxFontSize = 1024;

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
bool IsBreak(char32_t c) { return c == '\n'; }
// Control characters other than the line break and tab take no space and draw nothing.
bool IsInvisible(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || c == 0x200B || c == 0xFEFF; }

// Characters between which a line may break without a blank (CJK ideographs, kana, Hangul, full-width forms).
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

struct Measurer {
    const Font& font;
    float size;
    float tab;
    Measurer(const Font& f, float s) : font(f), size(s), tab(4 * f.Advance(' ', s)) {}
    // Advance of c after prev on the same line (prev 0 at a line start).
    float Step(char32_t prev, char32_t c) const {
        if (IsInvisible(c)) return 0;
        if (c == '\t') return tab;
        float a = font.Advance(c, size);
        if (prev && !IsInvisible(prev) && prev != '\t') a += font.Kerning(prev, c, size);
        return a;
    }
};

struct Span {
    int start, end;
    float width;
};

// Greedy line breaking; maxWidth infinite means break only at line breaks.
std::vector<Span> BreakLines(const std::u32string& cps, const Measurer& m, float maxWidth) {
    std::vector<Span> lines;
    int n = static_cast<int>(cps.size());
    int lineStart = 0;
    float pen = 0, inkEnd = 0;  // inkEnd: pen after the last non-blank
    int breakAt = -1;           // where the current line may end (the next line's first code point)
    auto finish = [&](int end, float width) { lines.push_back({lineStart, end, width}); };
    for (int i = 0; i < n; ++i) {
        char32_t c = cps[i];
        if (IsBreak(c)) {
            finish(i, inkEnd);
            lineStart = i + 1;
            pen = inkEnd = 0;
            breakAt = -1;
            continue;
        }
        if (i > lineStart && !IsBlank(c) &&
            (IsBlank(cps[i - 1]) || IsCjk(c) || IsCjk(cps[i - 1])))
            breakAt = i;
        float step = m.Step(i > lineStart ? cps[i - 1] : 0, c);
        if (!IsBlank(c) && !IsInvisible(c) && i > lineStart && pen + step > maxWidth + kFitSlack) {
            int cut = breakAt > lineStart ? breakAt : i;  // a word wider than the line breaks where it overflows
            // Width of the part that stays: up to the last non-blank before the cut.
            float width = 0, p = 0;
            for (int k = lineStart; k < cut; ++k) {
                p += m.Step(k > lineStart ? cps[k - 1] : 0, cps[k]);
                if (!IsBlank(cps[k]) && !IsInvisible(cps[k])) width = p;
            }
            finish(cut, width);
            lineStart = cut;
            breakAt = -1;
            pen = inkEnd = 0;
            for (int k = lineStart; k < i; ++k) {
                pen += m.Step(k > lineStart ? cps[k - 1] : 0, cps[k]);
                if (!IsBlank(cps[k]) && !IsInvisible(cps[k])) inkEnd = pen;
            }
            step = m.Step(i > lineStart ? cps[i - 1] : 0, c);
        }
        pen += step;
        if (!IsBlank(c) && !IsInvisible(c)) inkEnd = pen;
    }
    if (n > 0) finish(n, inkEnd);
    return lines;
}

// Lines the text has when only line breaks end them (BreakLines at infinite width).
std::size_t HardLineCount(const std::u32string& cps) {
    return cps.empty() ? 0 : static_cast<std::size_t>(std::count(cps.begin(), cps.end(), U'\n')) + 1;
}

struct Block {
    std::vector<Span> lines;
    FontMetrics metrics;
    float step = 0;  // baseline to baseline
    float HeightOf(std::size_t count) const {
        return count == 0 ? 0 : metrics.lineHeight + step * static_cast<float>(count - 1);
    }
    float MaxWidth() const {
        float w = 0;
        for (const Span& s : lines) w = std::max(w, s.width);
        return w;
    }
};

Block Measure(const std::u32string& cps, const Font& font, int size, float lineSpacing, float maxWidth) {
    Block b;
    Measurer m(font, static_cast<float>(size));
    b.metrics = font.Metrics(static_cast<float>(size));
    b.step = b.metrics.lineHeight * lineSpacing;
    b.lines = BreakLines(cps, m, maxWidth);
    return b;
}

float WrapWidth(const TextSettings& s) {
    return s.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(0.0f, s.size.x)
                                                             : std::numeric_limits<float>::infinity();
}

bool Fits(const Block& b, const TextSettings& s) {
    return b.MaxWidth() <= s.size.x + kFitSlack && b.HeightOf(b.lines.size()) <= s.size.y + kFitSlack;
}

int ClampSize(int size) { return std::clamp(size, 0, kMaxFontSize); }

std::shared_ptr<Font> FontOf(const TextSettings& s) { return s.font ? s.font : Font::Default(); }

}  // namespace

std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < s.size() && b(k) >= lo && b(k) <= hi;
    };
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = b(i);
        if (c < 0x80) {
            out.push_back(c);
            i += 1;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            out.push_back((char32_t(c & 0x1F) << 6) | (b(i + 1) & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
                   cont(i + 2)) {
            out.push_back((char32_t(c & 0x0F) << 12) | (char32_t(b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F));
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
                   cont(i + 2) && cont(i + 3)) {
            out.push_back((char32_t(c & 0x07) << 18) | (char32_t(b(i + 1) & 0x3F) << 12) |
                          (char32_t(b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F));
            i += 4;
        } else {
            out.push_back(0xFFFD);
            i += 1;
        }
    }
    // "\r\n" is one line break; a lone "\r" draws nothing (it is a control character).
    std::u32string cleaned;
    cleaned.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) cleaned.push_back(out[i]);
    return cleaned;
}

float TextLayout::PreferredWidth(std::string_view text, const TextSettings& s) {
    auto font = FontOf(s);
    int size = ClampSize(s.fontSize);
    if (!font || size == 0) return 0;
    return Measure(DecodeUtf8(text), *font, size, s.lineSpacing, std::numeric_limits<float>::infinity()).MaxWidth();
}

float TextLayout::PreferredHeight(std::string_view text, const TextSettings& s) {
    auto font = FontOf(s);
    int size = ClampSize(s.fontSize);
    if (!font || size == 0) return 0;
    Block b = Measure(DecodeUtf8(text), *font, size, s.lineSpacing, WrapWidth(s));
    return b.HeightOf(b.lines.size());
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& s, GlyphAtlas* atlas) {
    TextLayoutResult r;
    auto fontPtr = FontOf(s);
    if (!fontPtr) return r;  // Default() has logged why
    const Font& font = *fontPtr;
    std::u32string cps = DecodeUtf8(text);

    int baseSize = ClampSize(s.fontSize);
    Block wrapped;  // the lines at fontSize, also the ones shown unless best fit picks another size
    if (baseSize > 0) {
        wrapped = Measure(cps, font, baseSize, s.lineSpacing, WrapWidth(s));
        r.preferredHeight = wrapped.HeightOf(wrapped.lines.size());
        // When wrapping broke no line (most labels), the unwrapped lines are these same lines.
        const bool noWrapBreak = wrapped.lines.size() == HardLineCount(cps);
        r.preferredWidth = noWrapBreak ? wrapped.MaxWidth()
                                       : Measure(cps, font, baseSize, s.lineSpacing,
                                                 std::numeric_limits<float>::infinity()).MaxWidth();
    }

    int size = baseSize;
    if (s.bestFit) {
        int lo = ClampSize(std::min(s.minSize, s.maxSize)), hi = ClampSize(std::max(s.minSize, s.maxSize));
        size = lo;
        while (lo <= hi) {  // largest fitting size; the fit shrinks as the size grows
            int mid = lo + (hi - lo) / 2;
            if (mid > 0 && Fits(Measure(cps, font, mid, s.lineSpacing, WrapWidth(s)), s)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    r.fontSize = size;
    if (size == 0 || cps.empty()) return r;

    Block b = size == baseSize ? std::move(wrapped) : Measure(cps, font, size, s.lineSpacing, WrapWidth(s));
    std::size_t shown = b.lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        while (shown > 0 && b.HeightOf(shown) > s.size.y + kFitSlack) --shown;
        r.truncated = shown < b.lines.size();
    }
    float blockHeight = b.HeightOf(shown);
    int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float top = row == 0 ? s.size.y : row == 1 ? (s.size.y + blockHeight) * 0.5f : blockHeight;

    Measurer m(font, static_cast<float>(size));
    for (std::size_t li = 0; li < shown; ++li) {
        const Span& span = b.lines[li];
        TextLine line;
        line.start = span.start;
        line.end = span.end;
        line.width = span.width;
        float free = s.size.x - span.width;
        line.x = std::round(column == 0 ? 0 : column == 1 ? free * 0.5f : free);
        line.baseline = std::round(top - b.metrics.ascent - b.step * static_cast<float>(li));
        float pen = 0;
        for (int i = span.start; i < span.end; ++i) {
            char32_t c = cps[i];
            float step = m.Step(i > span.start ? cps[i - 1] : 0, c);
            if (!IsBlank(c) && !IsInvisible(c)) {
                GlyphBox box;
                const AtlasGlyph* glyph = nullptr;
                if (atlas) {
                    glyph = atlas->Get(font, size, c);
                    if (glyph) box = glyph->box;
                } else {
                    box = font.Box(c, static_cast<float>(size));
                }
                // The pen carries the kerning to this glyph; the glyph starts where the previous advance ended.
                float kern = i > span.start ? step - m.Step(0, c) : 0;
                float x = std::round(line.x + pen + kern);
                if (!box.empty()) {
                    GlyphQuad q;
                    q.rect = {x + static_cast<float>(box.x0), line.baseline + static_cast<float>(box.y0),
                              static_cast<float>(box.width()), static_cast<float>(box.height())};
                    q.atlasGlyph = glyph;
                    q.codePoint = c;
                    q.index = i;
                    q.line = static_cast<int>(li);
                    r.quads.push_back(q);
                }
            }
            pen += step;
        }
        r.lines.push_back(line);
    }
    if (atlas) r.RefreshUv(*atlas);  // after every glyph is packed, so all UVs agree with one atlas size
    return r;
}

void TextLayoutResult::RefreshUv(const GlyphAtlas& atlas) {
    atlasSize = atlas.size();
    for (GlyphQuad& q : quads)
        if (q.atlasGlyph) q.uv = atlas.Uv(*q.atlasGlyph);
}

}  // namespace engine
