#pragma once
// Counts a promotion view as shown only once all its marker points (for example its corners) have been inside
// the screen, strictly, for requireInScreenDuration seconds of real time without a break. A view without
// marker points counts as shown at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Quillet {

class PromotInScreenChecker : public engine::Component {
    ENGINE_TYPE(PromotInScreenChecker)

public:
    engine::Ref<engine::ui::Canvas> parentCanvas;
    engine::Ref<engine::Camera> uiCamera;
    bool preCheckInScreenState = false;
    float requireInScreenDuration = 2;
    float currentInScreenDuration = 0;
    std::vector<engine::Ref<engine::Transform>> checkPointList;

    bool hasDisplayedInScreen() const {
        return checkPointList.empty() || currentInScreenDuration >= requireInScreenDuration;
    }
    static bool HasDisplayedInScreen(const PromotInScreenChecker* checker) {
        return !checker || checker->hasDisplayedInScreen();
    }
    static void ResetCheckInScreen(PromotInScreenChecker* checker);

    void ResetItems();
    void CheckItems();
    bool CheckInScreen();
    bool CheckInScreen(const engine::Transform* point) const;

    void Start() override { CheckItems(); }
    void Update() override;
};

}  // namespace Quillet
