#pragma once
// Internal: every graphic of the active overlay canvases in draw order, with the state inherited from above
// (canvas-group alpha, interactable, blocks raycasts, mask clip). Shared by the draw list and raycasts.
#include <vector>

#include "engine/base/math.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct CanvasItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the sorting canvas it draws with
    int sortingOrder = 0;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
    bool drawn = true;  // false for a mask graphic hidden by showMaskGraphic
};

// Walks the canvases (after Canvas::ForceUpdateCanvases when `update`).
std::vector<CanvasItem> CollectCanvasItems(bool update);

}  // namespace engine::ui
