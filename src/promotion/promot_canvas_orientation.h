#pragma once
// Keeps a promotion panel's canvas in the screen's orientation: when the canvas scaler's reference resolution
// (taller than wide = portrait) disagrees with the screen direction of the orientation manager, its width and
// height swap, the panel's portrait-only or landscape-only objects show, and the change event is raised once
// the frame was drawn. Optionally it asks the orientation manager for an orientation setting while the panel
// is shown and restores the one it had at start when the panel hides.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_event.h"
#include "promotion/promot_orientation_manager.h"

namespace Quillet {

class PromotCanvasOrientation : public engine::Component {
    ENGINE_TYPE(PromotCanvasOrientation)

public:
    bool showDebugLog = false;
    engine::ui::UiEvent<> _canvasOrientationChangeEvent;
    std::vector<engine::Ref<engine::GameObject>> portraitStateItems;
    std::vector<engine::Ref<engine::GameObject>> landscapeStateItems;
    bool inChangeCanvasOrientation = false;
    bool detectCanvasOrientation = true;
    float detectCanvasOrientationDelay = 1;
    float detectCanvasOrientationLeft = 0.5f;
    bool setDeviceOrientation = false;
    engine::Ref<engine::ui::CanvasScaler> _rootCanvasScaler;
    engine::Ref<engine::Transform> _rootParentItem;
    ScreenOrientationConfig targetScreenOrientation;

    engine::ui::UiEvent<>& canvasOrientationChangeEvent() { return _canvasOrientationChangeEvent; }
    engine::ui::CanvasScaler* rootCanvasScaler();

    void TriggerOrientationChangeEvent();
    void SetScreenStateItems();
    void SetScreenStateItems(ScreenOrientation direction);
    void CheckCanvasOrientation();
    void SetCanvasToOrientation(ScreenOrientation target);
    void ChangeDeviceToTargetScreenOrientation();
    void ChangeDeviceBackToScreenOrientation();
    // The canvas direction: portrait when the reference width is below its height, landscape when above; a square
    // canvas has none (Unknown) and is left as it is.
    ScreenOrientation CanvasDirection();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine ChangeRoutine(ScreenOrientation target);
    bool lookedUp_ = false;
};

}  // namespace Quillet
