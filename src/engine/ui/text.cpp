#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

ENGINE_COMPONENT(Text, engine::ui::Graphic)

void Text::Describe(TypeBuilder<Text>& t) {
    t.Property("text", &Text::text, &Text::SetText);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("supportRichText", &Text::supportRichText);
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
        if (tex->width() != a.width() || tex->height() != a.height()) tex->Resize(a.width(), a.height());
        // Atlas rows run top-down; texture rows bottom-up.
        std::vector<gfx::Color32> px(static_cast<size_t>(a.width()) * static_cast<size_t>(a.height()));
        const auto& src = a.pixels();
        for (int y = 0; y < a.height(); ++y) {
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
    const bool same = cacheValid_ && cachedText_ == text_ && c.font == s.font && c.size == s.size &&
                      c.fontSize == s.fontSize && c.lineSpacing == s.lineSpacing && c.alignment == s.alignment &&
                      c.horizontalOverflow == s.horizontalOverflow && c.verticalOverflow == s.verticalOverflow &&
                      c.bestFit == s.bestFit && c.minSize == s.minSize && c.maxSize == s.maxSize;
    if (!same) {
        cache_ = TextLayout::Layout(text_, s, &SharedAtlas());
        cachedText_ = text_;
        cachedSettings_ = s;
        cacheValid_ = true;
    }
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
        if (!q.atlasGlyph || q.rect.width <= 0 || q.rect.height <= 0) continue;
        const Rect a = atlas.Uv(*q.atlasGlyph);  // v downward from the atlas top
        const Rect uv{a.x, 1.0f - (a.y + a.height), a.width, a.height};
        out.AddQuad({r.x + q.rect.x, r.y + q.rect.y, q.rect.width, q.rect.height}, uv);
    }
    if (out.vertices.empty()) return false;
    out.texture = AtlasTexture();
    return true;
}

}  // namespace engine::ui
