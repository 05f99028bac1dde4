#pragma once
// One recycled picture view of the photo browser (and the preview's picture): shows a photo's sprite in white,
// or its empty colour while there is no picture (no photo, a missing file, a decode still running).
#include <memory>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/screenshot_data.h"

namespace engine::ui {
class Image;
}
class MobileScreenshotScrollView;
class MobileScreenshotManager;

class MobileScreenshotElement : public engine::Component {
    ENGINE_TYPE(MobileScreenshotElement)
    engine::Ref<engine::ui::Image> image;
    engine::Ref<MobileScreenshotScrollView> scrollView;
    engine::Ref<MobileScreenshotManager> manager;
    engine::Color emptyColor{0.5f, 0.5f, 0.5f, 1};
    engine::Vector3 positionVector{0, 0, 0};
    std::shared_ptr<ScreenshotData> data;  // the photo shown

    // Shows the photo unless it shows it already with its current sprite.
    void Load(const std::shared_ptr<ScreenshotData>& photo);
    // Shows the record again: empty for no photo, else its sprite (asked for, decoded in a later frame).
    void ReLoad();
    // No sprite, the empty colour.
    void Clear();
    float Width() const;
    // The local x; writing moves the view along x only.
    float Position() const;
    void SetPosition(float x);
    // True when the image's world x lies within half its width of the browser's show position.
    bool ShowedFlag() const;
};
