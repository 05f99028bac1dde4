/*
 * Turns a string into textured glyph quads. Populate asks Layout for the positioned glyphs; Layout
 * strips colour tags through LaidOutText, gathers the current Settings and reuses its cached
 * result if neither differs. Laying out packs glyphs into one atlas shared by all Text objects,
 * and AtlasTexture copies that atlas to a texture when its version moves. The atlas and texture
 * are unguarded statics, while the text and layout caches belong to each object.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cstdint>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

ENGINE_COMPONENT(Text, engine::ui::Graphic)

void Text::Describe(TypeBuilder<Text>& t) {
    t.Property("text", &Text::text, &Text::SetText);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("alignment", &Text::alignment);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("supportRichText", &Text::supportRichText);
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// "<color=#RRGGBB>" / "<color=#RRGGBBAA>" at pos: its length and colour, or 0.
size_t ColorTagAt(const std::string& s, size_t pos, Color* out) {
    static const std::string kOpen = "<color=#";
    if (s.compare(pos, kOpen.size(), kOpen) != 0) return 0;
    size_t i = pos + kOpen.size();
    size_t n = 0;
    while (i + n < s.size() && HexDigit(s[i + n]) >= 0 && n < 8) ++n;
    // The scan stops at 8 digits, so a ninth fails the check for '>'. "<color=#FF8000>" returns 8
    // + 6 + 1 = 15 with colour (1, 0.502, 0, 1).
    if ((n != 6 && n != 8) || i + n >= s.size() || s[i + n] != '>') return 0;
    float ch[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < n / 2; ++k)
        ch[k] = static_cast<float>(HexDigit(s[i + 2 * k]) * 16 + HexDigit(s[i + 2 * k + 1])) / 255.0f;
    *out = Color(ch[0], ch[1], ch[2], ch[3]);
    return kOpen.size() + n + 1;
}
}  // namespace

void Text::StripColorTags(const std::string& marked, std::string* plain, std::vector<Color>* colors) {
    static const std::string kClose = "</color>";
    plain->clear();
    colors->clear();
    std::vector<Color> stack;
    for (size_t i = 0; i < marked.size();) {
        Color c;
        if (const size_t n = ColorTagAt(marked, i, &c)) {
            stack.push_back(c);
            i += n;
            continue;
        }
        // A closing tag counts only while a run is open; otherwise its characters are copied as
        // ordinary text.
        if (!stack.empty() && marked.compare(i, kClose.size(), kClose) == 0) {
            stack.pop_back();
            i += kClose.size();
            continue;
        }
        const auto byte = static_cast<std::uint8_t>(marked[i]);
        // UTF-8 continuation bytes look like 10xxxxxx and add no colour, so colours has one entry
        // per code point: "é" is two bytes but one entry. Populate relies on this when it indexes
        // by glyph.
        if ((byte & 0xC0) != 0x80) colors->push_back(stack.empty() ? Color::White() : stack.back());
        plain->push_back(marked[i]);
        ++i;
    }
}

const std::string& Text::LaidOutText() const {
    if (!supportRichText) return text_;
    // SetText only stores the string, so staleness is found by comparing with the source last
    // stripped. This also refreshes plainColors_, which Populate reads after calling Layout.
    if (plainSource_ != text_ || plain_.empty() != text_.empty()) {
        StripColorTags(text_, &plain_, &plainColors_);
        plainSource_ = text_;
    }
    return plain_;
}

GlyphAtlas& Text::SharedAtlas() {
    static GlyphAtlas atlas(AtlasFormat::Alpha8, 512, 4096);
    return atlas;
}

std::shared_ptr<gfx::Texture2D> Text::AtlasTexture() {
    static std::shared_ptr<gfx::Texture2D> tex;
    static std::uint64_t version = 0;
    GlyphAtlas& a = SharedAtlas();
    if (!tex) {
        tex = std::make_shared<gfx::Texture2D>(a.width(), a.height());
        tex->name = "UI glyph atlas";
        tex->SetWrapMode(gfx::WrapMode::Clamp);
    }
    if (version != a.version()) {
        // The pixel array below has the atlas's dimensions, so the texture must match them before
        // it is filled.
        if (tex->width() != a.width() || tex->height() != a.height()) tex->Resize(a.width(), a.height());
        // Atlas rows run top-down; texture rows bottom-up.
        std::vector<gfx::Color32> px(static_cast<size_t>(a.width()) * static_cast<size_t>(a.height()));
        const auto& src = a.pixels();
        for (int y = 0; y < a.height(); ++y) {
            // Flips the rows: in an atlas 512 high, texture row 0 reads atlas row 511.
            const size_t srcRow = static_cast<size_t>(a.height() - 1 - y) * static_cast<size_t>(a.width());
            const size_t dstRow = static_cast<size_t>(y) * static_cast<size_t>(a.width());
            for (int x = 0; x < a.width(); ++x) px[dstRow + x] = {255, 255, 255, src[srcRow + x]};
        }
        tex->SetPixels32(px);
        tex->Apply();
        version = a.version();
    }
    return tex;
}

// fontStyle is not passed on, so changing it does not cause a new layout. Without a rect
// transform, size keeps its default.
TextSettings Text::Settings() const {
    TextSettings s;
    s.font = font;
    if (RectTransform* rt = rectTransform()) {
        const Rect r = rt->rect();
        s.size = {r.width, r.height};
    }
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

// The layout pass asks for preferred sizes several times a frame; the cached layout already holds them.
float Text::preferredWidth() const { return Layout().preferredWidth; }
float Text::preferredHeight() const { return Layout().preferredHeight; }

const TextLayoutResult& Text::Layout() const {
    const TextSettings s = Settings();
    const TextSettings& c = cachedSettings_;
    const std::string& shown = LaidOutText();
    // Compares the stripped text, so changing only a tag's colour keeps the layout. A setting
    // added to Settings() must be compared here too, or changing it would return a stale result.
    const bool same = cacheValid_ && cachedText_ == shown && c.font == s.font && c.size == s.size &&
                      c.fontSize == s.fontSize && c.lineSpacing == s.lineSpacing && c.alignment == s.alignment &&
                      c.horizontalOverflow == s.horizontalOverflow && c.verticalOverflow == s.verticalOverflow &&
                      c.bestFit == s.bestFit && c.minSize == s.minSize && c.maxSize == s.maxSize;
    if (!same) {
        cache_ = TextLayout::Layout(shown, s, &SharedAtlas());
        cachedText_ = shown;
        cachedSettings_ = s;
        cacheValid_ = true;
    }
    // The reference points at the member cache, so a later call that lays out again overwrites
    // what it refers to.
    return cache_;
}

bool Text::Populate(UiGeometry& out) {
    RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return false;
    const TextLayoutResult& l = Layout();
    const Rect r = rt->rect();
    const GlyphAtlas& atlas = SharedAtlas();
    out.quad = false;
    out.alphaMaskText = true;
    for (const GlyphQuad& q : l.quads) {
        // Entries with no atlas glyph or no area have nothing to draw.
        if (!q.atlasGlyph || q.rect.width <= 0 || q.rect.height <= 0) continue;
        const Rect a = atlas.Uv(*q.atlasGlyph);  // v downward from the atlas top
        // Converts to v measured from the bottom: top 0.25 and height 0.125 give 1 - 0.375 =
        // 0.625.
        const Rect uv{a.x, 1.0f - (a.y + a.height), a.width, a.height};
        out.AddQuad({r.x + q.rect.x, r.y + q.rect.y, q.rect.width, q.rect.height}, uv);
        // Tints the four vertices AddQuad has just appended. The bounds check leaves glyphs
        // without a matching colour entry untinted.
        if (supportRichText && q.index >= 0 && static_cast<size_t>(q.index) < plainColors_.size())
            for (size_t v = out.vertices.size() - 4; v < out.vertices.size(); ++v)
                out.vertices[v].tint = plainColors_[static_cast<size_t>(q.index)];
    }
    if (out.vertices.empty()) return false;
    // Fetched after Layout, which may have packed new glyphs that the texture must include.
    out.texture = AtlasTexture();
    return true;
}

}  // namespace engine::ui
