/*
 * Resizes an image's rectangle to suit its sprite. Fit does the work and leaves the sprite and
 * size it handled in preSprite and targetSize; Update compares the image with these and calls Fit
 * again when they differ. SetSprite calls Fit directly, without waiting for the next Update.
 */
#include "ui/image_sprite_size_setter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

ENGINE_COMPONENT(ImageSpriteSizeSetter, engine::Component)

void ImageSpriteSizeSetter::Describe(engine::TypeBuilder<ImageSpriteSizeSetter>& t) {
    t.Field("_view", &ImageSpriteSizeSetter::_view);
    t.Field("viewSize", &ImageSpriteSizeSetter::viewSize);
    t.Field("setNativeSize", &ImageSpriteSizeSetter::setNativeSize);
    t.Field("targetSize", &ImageSpriteSizeSetter::targetSize);
    t.Field("sizeScale", &ImageSpriteSizeSetter::sizeScale);
    t.Field("sourceSize", &ImageSpriteSizeSetter::sourceSize);
}

engine::ui::Image* ImageSpriteSizeSetter::view() {
    // The box is measured here, before Fit can resize the rectangle. An image assigned beforehand
    // skips this, and viewSize keeps its configured value.
    if (!_view) {
        _view = GetComponent<engine::ui::Image>();
        if (engine::ui::Image* img = _view.Get())
            if (engine::ui::RectTransform* rect = img->rectTransform()) {
                const engine::Rect r = rect->rect();
                viewSize = {r.width, r.height};
            }
    }
    return _view.Get();
}

engine::ui::RectTransform* ImageSpriteSizeSetter::rectTransform() {
    if (engine::ui::Image* img = view()) return img->rectTransform();
    return dynamic_cast<engine::ui::RectTransform*>(transform());
}

void ImageSpriteSizeSetter::OnEnable() {
    // The sprite present on enabling counts as handled, so in native mode the size is left alone
    // until the sprite changes.
    if (engine::ui::Image* img = view()) preSprite = img->sprite;
}

void ImageSpriteSizeSetter::Update() {
    engine::ui::Image* img = view();
    if (!img) return;
    if (img->sprite != preSprite) {
        Fit();
        return;
    }
    if (setNativeSize) return;
    engine::ui::RectTransform* rect = img->rectTransform();
    if (!rect) return;
    const engine::Rect r = rect->rect();
    // Fractions are cut off: a width of 60.4 matches a target of 60 and causes no new fit.
    if (static_cast<int>(r.width) != static_cast<int>(targetSize.x) ||
        static_cast<int>(r.height) != static_cast<int>(targetSize.y))
        Fit();
}

void ImageSpriteSizeSetter::Fit() {
    engine::ui::Image* img = view();
    if (!img) return;
    // Recorded before the early return, so a null sprite counts as handled too.
    preSprite = img->sprite;
    img->SetNativeSize();
    if (setNativeSize || !img->sprite) return;
    sourceSize = img->sprite->NativeSize();
    // An empty sprite has nothing to scale: it keeps its (zero) native size.
    sizeScale.x = sourceSize.x > 0 ? viewSize.x / sourceSize.x : 1;
    sizeScale.y = sourceSize.y > 0 ? viewSize.y / sourceSize.y : 1;
    // The smaller ratio keeps both sides inside the box, and the 1 prevents enlarging. A 192 by
    // 120 sprite in a 96 by 96 box has ratios 0.5 and 0.8, so it is scaled by 0.5 to 96 by 60.
    sizeScale.z = std::min({1.0f, sizeScale.x, sizeScale.y});
    targetSize = {std::ceil(sizeScale.z * sourceSize.x), std::ceil(sizeScale.z * sourceSize.y)};
    if (engine::ui::RectTransform* rect = img->rectTransform()) {
        rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, targetSize.x);
        rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, targetSize.y);
    }
}

void ImageSpriteSizeSetter::SetSprite(std::shared_ptr<engine::ui::Sprite> sprite) {
    engine::ui::Image* img = view();
    if (!img) return;
    img->sprite = std::move(sprite);
    if (enabled()) Fit();
}
