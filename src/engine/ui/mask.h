#pragma once
// Clip children to the object's rect (screen-space bounds of its corners): drawing is clipped and pointer hits
// outside the rect do not reach anything below it. Mask may hide its own graphic (showMaskGraphic false);
// RectMask2D has none.
#include "engine/core/component.h"

namespace engine::ui {

class Mask : public Component {
    ENGINE_TYPE(Mask)
    bool showMaskGraphic = true;
};

class RectMask2D : public Component {
    ENGINE_TYPE(RectMask2D)
};

}  // namespace engine::ui
