#pragma once
// Keeps an image at its sprite's native size, or fits the sprite into a box (shrunk with its aspect kept, never
// enlarged). A sprite changed on the image directly is noticed in the next frame.
#include <memory>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine::ui {
class Image;
class RectTransform;
class Sprite;
}  // namespace engine::ui

class ImageSpriteSizeSetter : public engine::Component {
    ENGINE_TYPE(ImageSpriteSizeSetter)

    engine::Ref<engine::ui::Image> _view;       // the image; default: the one on this object
    engine::Vector2 viewSize{96, 96};           // the box a fitted sprite must fit into
    bool setNativeSize = true;                  // keep the native size instead of fitting
    engine::Vector2 targetSize{100, 100};       // the fitted size last applied
    engine::Vector3 sizeScale{1, 1, 0};         // viewSize / native size per axis, and the scale applied
    engine::Vector2 sourceSize{100, 100};       // the native size last measured
    std::shared_ptr<engine::ui::Sprite> preSprite;  // the sprite last handled

    // The image; looked up on this object on first use, taking its rectangle size as the box.
    engine::ui::Image* view();
    // The image's rectangle, or this object's own.
    engine::ui::RectTransform* rectTransform();
    void SetSprite(std::shared_ptr<engine::ui::Sprite> sprite);

    void OnEnable() override;
    void Update() override;

private:
    void Fit();
};
