#pragma once
// Follows a loading screen's value: moves a UI rectangle along x between MinPos and MaxPos (a car driving along
// the bar) and fills an image.
#include "engine/core/component.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

class Loading;

class LoadingPos : public engine::Component {
    ENGINE_TYPE(LoadingPos)

    engine::Ref<Loading> loadvulae;                   // the loading screen followed
    engine::Ref<engine::ui::RectTransform> rectpos;   // optional, moved along x
    float MinPos = 0;                                 // anchored x at value 0
    float MaxPos = 0;                                 // anchored x at value 1
    engine::Ref<engine::ui::Image> schledule;         // optional, its fill shows the value

    // Records the rectangle's current anchored x as MinPos (set-up).
    void GetCurrentPos();
    // Records the rectangle's current anchored x as MaxPos (set-up).
    void GetCurrentPos2();
    // Places the rectangle and the fill for the current value.
    void Update() override;
};
