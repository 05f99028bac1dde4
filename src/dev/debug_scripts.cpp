/*
 * These developer components hook into engine callbacks, and each registers the fields it exposes
 * through its Describe method. The snow switch draws buttons on every GUI pass and routes their
 * clicks, like its start-up reset, through one method that sets which effect object is active. The
 * smoothing test moves its value a fraction of the remaining gap on each update. The spline record
 * computes its place on demand and caches it, while the type search runs once at start and stores
 * its results in fields.
 */
#include "dev/debug_scripts.h"

#include <algorithm>
#include <cmath>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/core/time.h"
#include "engine/render/gui.h"
#include "engine/ui/screen.h"

namespace devkit {

ENGINE_COMPONENT(Snow, engine::Component)

void Snow::Describe(engine::TypeBuilder<Snow>& t) {
    t.Field("Blizzard", &Snow::Blizzard);
    t.Field("FastSnow", &Snow::FastSnow);
    t.Field("FluffySnow", &Snow::FluffySnow);
    t.Field("buttonOrigin", &Snow::buttonOrigin);
    t.Field("buttonSize", &Snow::buttonSize);
}

// -1 equals no effect index, so all three effects go off.
void Snow::Start() { Show(-1); }

void Snow::Show(int which) {
    engine::GameObject* effects[3] = {Blizzard.Get(), FastSnow.Get(), FluffySnow.Get()};
    // Each effect should be active exactly when its index equals `which`. SetActive is called only
    // where the state differs, and null references are skipped. Close arrives here as 3, which
    // matches none of 0 to 2.
    for (int i = 0; i < 3; ++i)
        if (effects[i] && effects[i]->activeSelf() != (i == which)) effects[i]->SetActive(i == which);
}

void Snow::OnGui() {
    static const char* kLabels[4] = {"Blizzard", "FastSnow", "FluffySnow", "Close"};
    const float top = static_cast<float>(engine::ui::Screen::height());
    for (int i = 0; i < 4; ++i) {
        // The rectangle's y is taken from the bottom of the screen, so it is subtracted from the
        // height, and each row takes the button height plus a gap of 6. With height 1080, origin
        // 20 and button height 40, the first button has y = 1080 - 20 - 46 = 1014 and the second
        // 968.
        const engine::Rect r{buttonOrigin.x, top - buttonOrigin.y - (static_cast<float>(i) + 1) * (buttonSize.y + 6),
                             buttonSize.x, buttonSize.y};
        if (engine::gui::Button(r, kLabels[i])) Show(i);
    }
}

ENGINE_COMPONENT(OnDraged, engine::Component)
void OnDraged::Describe(engine::TypeBuilder<OnDraged>&) {}
void OnDraged::OnDrag(const engine::ui::PointerEventData& e) {
    engine::LogError(engine::text::BoolText(e.dragging), this);
}

ENGINE_COMPONENT(TestMathlerp, engine::Component)
void TestMathlerp::Describe(engine::TypeBuilder<TestMathlerp>& t) {
    t.Field("currentValue", &TestMathlerp::currentValue);
    t.Field("targetValue", &TestMathlerp::targetValue);
    t.Field("value", &TestMathlerp::value);
    t.Field("changeTime", &TestMathlerp::changeTime);
    t.Field("changeValue", &TestMathlerp::changeValue);
    t.Method("ResetValue", &TestMathlerp::ResetValue);
}
void TestMathlerp::Update() {
    // The result is used as a fraction of the gap, not as an amount to add. With targetValue 10,
    // changeTime 5 and a frame of 0.02 s it is 0.04, so value covers 4% of what remains.
    changeValue = targetValue / changeTime * static_cast<float>(engine::Time::deltaTime);
    // Zero over zero gives NaN, which the clamp would not remove and which would then stay in
    // `value` for good, so it counts as no movement. A positive target with changeTime 0 gives
    // infinity, which clamps to 1 and jumps straight to the target.
    const float f = std::isnan(changeValue) ? 0.0f : std::clamp(changeValue, 0.0f, 1.0f);
    value += (targetValue - value) * f;
}

ENGINE_COMPONENT(triggrttrrtrt, engine::Component)
void triggrttrrtrt::Describe(engine::TypeBuilder<triggrttrrtrt>&) {}
void triggrttrrtrt::OnTriggerEnter(engine::Collider&) { engine::Log("hhhhhh", this); }

using SplineAdapterTestDemo_TFState = SplineAdapterTestDemo::TFState;
ENGINE_RECORD(SplineAdapterTestDemo_TFState)

void SplineAdapterTestDemo::TFState::Describe(engine::RecordBuilder<TFState>& r) {
    r.Field("_tf", &TFState::_tf);
    r.Field("step", &TFState::step);
}

float SplineAdapterTestDemo::TFState::tf() {
    engine::SplineControlPoint* s = seg.Get();
    if (!s) return _tf;
    engine::Spline* sp = s->spline();
    const float length = sp ? sp->Length() : 0.0f;
    // A distance of 3 on a spline of length 12 gives 0.25. The result overwrites `_tf`, so the
    // last computed place is still returned once `seg` no longer resolves.
    _tf = length > 0 ? s->distance() / length : 0.0f;
    return _tf;
}

ENGINE_COMPONENT(SplineAdapterTestDemo, engine::Component)
void SplineAdapterTestDemo::Describe(engine::TypeBuilder<SplineAdapterTestDemo>& t) {
    t.Field("spline", &SplineAdapterTestDemo::spline);
    t.Field("tfpoints", &SplineAdapterTestDemo::tfpoints);
    t.Field("tempVector", &SplineAdapterTestDemo::tempVector);
    t.Field("targetPoint", &SplineAdapterTestDemo::targetPoint);
    t.Field("segmentPoint", &SplineAdapterTestDemo::segmentPoint);
    t.Field("pointCount", &SplineAdapterTestDemo::pointCount);
    t.Field("nearstPoint", &SplineAdapterTestDemo::nearstPoint);
    t.Field("nearstTf", &SplineAdapterTestDemo::nearstTf);
}

ENGINE_COMPONENT(DemoScript1, engine::Component)
void DemoScript1::Describe(engine::TypeBuilder<DemoScript1>& t) {
    t.Field("includeInactive", &DemoScript1::includeInactive);
    t.Field("targetTypeName", &DemoScript1::targetTypeName);
    t.Field("list", &DemoScript1::list);
    t.Field("current", &DemoScript1::current);
}
void DemoScript1::Start() {
    current = MorvelMethod::GetComponentInChildren(gameObject(), targetTypeName, includeInactive);
    // The list is a registered field and may already hold entries, so it is emptied before the
    // found components are added.
    list.clear();
    for (engine::Component* c : MorvelMethod::GetComponentsInChildren(gameObject(), targetTypeName, includeInactive))
        list.emplace_back(c);
}

ENGINE_COMPONENT(TestButton, engine::Component)
void TestButton::Describe(engine::TypeBuilder<TestButton>&) {}
ENGINE_COMPONENT(Ball, engine::Component)
void Ball::Describe(engine::TypeBuilder<Ball>&) {}
ENGINE_COMPONENT(DemoScript2, engine::Component)
void DemoScript2::Describe(engine::TypeBuilder<DemoScript2>&) {}

}  // namespace devkit
