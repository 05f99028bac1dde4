#pragma once
// UTF-8 text laid out in its rect with a TrueType font (the UI default font when none is set): size, colour,
// nine-way alignment by name ("UpperLeft" ... "LowerRight"), line spacing, wrap or overflow horizontally,
// truncate or overflow vertically, best fit between min and max sizes. Markup is interpreted only with
// supportRichText (off by default, the right setting for text from outside), and then only colour runs:
// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" ... "</color>" (nested runs restore the outer colour; a tag that is not
// one of these, or an unbalanced one, shows as written). Preferred sizes come from the font layout, so a
// ContentSizeFitter grows the rect with the text.
#include <memory>
#include <string>
#include <vector>

#include "engine/font/text_layout.h"
#include "engine/ui/text_enums.h"
#include "engine/gfx/texture2d.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// A label's style (kept for content and tools; the label draws its font's one face).
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
    ENGINE_TYPE(Text)
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    std::shared_ptr<Font> font;  // null: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool supportRichText = false;

    // Width of the longest line without wrapping / height of the text wrapped at the rect width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The layout at the current rect (cached until text, settings or size change); glyphs are packed in the atlas.
    const TextLayoutResult& Layout() const;

    bool Populate(UiGeometry& out) override;
    float GetMinSize(int) const override { return 0; }
    float GetPreferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

    // The glyph atlas every Text packs into, and the texture made from it (white, coverage in alpha), refreshed
    // when the atlas changed since the last call.
    static GlyphAtlas& SharedAtlas();
    static std::shared_ptr<gfx::Texture2D> AtlasTexture();

    // The text without its colour tags and the colour of each of its code points (white outside any run).
    static void StripColorTags(const std::string& marked, std::string* plain, std::vector<Color>* colors);

private:
    TextSettings Settings() const;
    const std::string& LaidOutText() const;
    std::string text_;
    mutable std::string plainSource_;  // text_ it was made from (rich text)
    mutable std::string plain_;
    mutable std::vector<Color> plainColors_;
    mutable std::string cachedText_;
    mutable TextSettings cachedSettings_;
    mutable bool cacheValid_ = false;
    mutable TextLayoutResult cache_;
};

}  // namespace engine::ui


ENGINE_ENUM_NAMES(engine::ui::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
