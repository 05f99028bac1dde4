#pragma once
// A screen-space overlay canvas. A root canvas (no canvas above it) covers the screen: its rect is the screen size
// divided by the scale factor (from a CanvasScaler on the same object, else scaleFactor), scaled back up so
// world units are screen pixels. Canvases draw and take pointer events in sorting order (ties: scene order);
// a nested canvas with overrideSorting sorts on its own order, otherwise it draws with its parent canvas in
// hierarchy order.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
    ENGINE_TYPE(Canvas)
    int sortingOrder = 0;
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100;

    // Scale of a root canvas without a CanvasScaler (a scaler sets it each update).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);
    // True when no enabled canvas is above this one.
    bool isRootCanvas() const;
    // The root canvas above (or this).
    Canvas* rootCanvas() const;
    // The order this canvas sorts at: its own when root or overriding, else its parent canvas's.
    int renderOrder() const;

    // Sizes every root canvas to the screen and runs the layout of every canvas now.
    static void ForceUpdateCanvases();
    // Active root canvases in draw order (sorting order, then the order they were switched on: scene order for
    // the canvases of a loaded scene). Read from the running engine's list of enabled canvases, not a scene walk.
    static std::vector<Canvas*> RootCanvasesInOrder();
    // Every enabled canvas of the running engine, in the order they were switched on.
    static std::vector<Canvas*> EnabledCanvases();
    // Forgets the list of an engine that goes away (the UI module calls it).
    static void ForgetEngine(const Engine* engine);

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRootRect();
    float scaleFactor_ = 1;
};

}  // namespace engine::ui
