#pragma once
// A value from 0 to 1 shown by several indicators at once (a filled image, a moved, turned or scaled transform,
// a colour, a canvas-group alpha). A new value is snapped to a multiple of `unit`; the shown value approaches it
// on real time, at a constant speed or by a fraction per frame, so bars keep moving while the game is paused.
// The first value is shown at once.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

class ProcessBar : public engine::Component {
    ENGINE_TYPE(ProcessBar)

    float currentProces = -1;   // shown now; negative: nothing shown yet
    float targetProcess = 0;
    bool withoutTween = false;  // show every new value at once
    bool useLerp = false;       // approach by a fraction per frame instead of at a constant speed
    float tweenMoveSpeed = 100; // value units per second, or the per-second factor of the fraction
    float unit = 0.001f;        // targets snap to multiples of this
    engine::Ref<engine::ui::Image> slotImage;  // its fill amount shows the value
    engine::Vector2 fillAcountRange{0, 1};     // fill amount at 0 and at 1
    engine::Ref<engine::Transform> positionIndicator;
    engine::Vector3 startPosition{0, 0, 0}, endPosition{0, 0, 0};
    engine::Ref<engine::Transform> rotationIndicator;
    engine::Vector3 startEuler{0, 0, 0}, endEuler{0, 0, 0};
    engine::Ref<engine::Transform> scaleIndicator;
    engine::Vector3 startScale{0, 0, 0}, endScale{0, 0, 0};
    engine::Ref<engine::ui::Image> colorIndication;
    engine::Color startColor{0, 0, 0, 0}, endColor{0, 0, 0, 0};
    engine::Ref<engine::Transform> followImg;           // placed at (startPosition.x, 0, 0) in the world
    engine::Ref<engine::ui::RectTransform> soltRectTransform;  // the slot image's rectangle, found on first use
    float soltWidth = 0;
    engine::Ref<engine::ui::CanvasGroup> canvasGroupAlphaIndication;
    engine::Vector2 alphaValues{0, 1};

    // Sets the target (snapped to `unit`) and refreshes once.
    void Fill(float value);
    float GetFillValue() const { return targetProcess; }

    // The same on a bar that may be absent, and on every present bar of a list.
    static void Fill(ProcessBar* bar, float value);
    static void Fill(const std::vector<engine::Ref<ProcessBar>>& bars, float value);
    static void Fill(const std::vector<ProcessBar*>& bars, float value);

    void Update() override;

private:
    void Refresh();
    void Show(float value);
};
