#pragma once
// Developer components for trying single effects in test scenes: a switch between three snow effects, log
// probes for drags and trigger contacts, a smoothing test, a holder of spline places, a search by type name and
// four empty placeholders. Game code never refers to them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/record_registry.h"
#include "engine/spline/spline.h"
#include "engine/ui/event_data.h"

namespace devkit {

// Three snow effects, all off at start; immediate-mode buttons "Blizzard", "FastSnow", "FluffySnow" leave only
// their effect on, "Close" turns all three off.
class Snow : public engine::Component {
    ENGINE_TYPE(Snow)
public:
    engine::Ref<engine::GameObject> Blizzard, FastSnow, FluffySnow;
    // Where the buttons start (screen pixels from the top-left corner) and their size.
    engine::Vector2 buttonOrigin{20, 20};
    engine::Vector2 buttonSize{160, 40};
    void Start() override;
    void OnGui() override;
    // The buttons' actions: 0 Blizzard, 1 FastSnow, 2 FluffySnow, anything else Close.
    void Show(int which);
};

// Logs whether the pointer drags, on every drag the UI delivers to its object.
class OnDraged : public engine::Component, public engine::ui::IDragHandler {
    ENGINE_TYPE(OnDraged)
public:
    void OnDrag(const engine::ui::PointerEventData& e) override;
};

class TestMathlerp : public engine::Component {
    ENGINE_TYPE(TestMathlerp)
public:
    float currentValue = 0, targetValue = 0, value = 0, changeTime = 0, changeValue = 0;
    void Update() override;
    void ResetValue() { value = 0; }
};

// Logs "hhhhhh" when a collider enters its trigger.
class triggrttrrtrt : public engine::Component {
    ENGINE_TYPE(triggrttrrtrt)
public:
    void OnTriggerEnter(engine::Collider&) override;
};

class SplineAdapterTestDemo : public engine::Component {
    ENGINE_TYPE(SplineAdapterTestDemo)
public:
    struct TFState {
        engine::Ref<engine::SplineControlPoint> seg;
        float _tf = 0;
        float step = 0;
        // With a segment: its distance from the spline's start over the spline's length (stored); else the stored
        // value. A spline without length gives 0.
        float tf();
        static void Describe(engine::RecordBuilder<TFState>& r);
    };
    engine::Ref<engine::Spline> spline;
    std::vector<TFState> tfpoints;
    engine::Vector3 tempVector{0, 0, 0};
    engine::Ref<engine::Transform> targetPoint;
    engine::Ref<engine::SplineControlPoint> segmentPoint;
    int pointCount = 8;
    engine::Vector3 nearstPoint{0, 0, 0};
    float nearstTf = 0;
};

// At start: the components of type `targetTypeName` on its object and below.
class DemoScript1 : public engine::Component {
    ENGINE_TYPE(DemoScript1)
public:
    bool includeInactive = false;
    std::string targetTypeName;
    std::vector<engine::Ref<engine::Component>> list;
    engine::Ref<engine::Component> current;
    void Start() override;
};

class TestButton : public engine::Component {
    ENGINE_TYPE(TestButton)
};
class Ball : public engine::Component {
    ENGINE_TYPE(Ball)
};
class DemoScript2 : public engine::Component {
    ENGINE_TYPE(DemoScript2)
};

}  // namespace devkit
