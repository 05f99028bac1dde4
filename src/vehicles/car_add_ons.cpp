/*
 * Moves small vehicle parts through transforms and tweens. The steering part is stepped every
 * frame toward an angle read from the car controller, the trailer is posed once at start and
 * re-parented by a delayed call, and the radio bars are handed to endless tweens that run until
 * they are killed. The three components share no state.
 */
#include "vehicles/car_add_ons.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(TLJHear, engine::Component)
void TLJHear::Describe(engine::TypeBuilder<TLJHear>& t) { t.Field("targetVehicle", &TLJHear::targetVehicle); }

void TLJHear::Start() {
    if (!targetVehicle) targetVehicle = GetComponentInParent<engine::CarController>();
}

void TLJHear::Update() {
    // The steering the car applies.
    const float steer = targetVehicle ? targetVehicle->steerInput() : 0.0f;
    const float target = steer * 10.0f;
    const float step = 50.0f * static_cast<float>(engine::Time::deltaTime);
    // Moves by at most step and then lands exactly on the target, so it cannot overshoot: at 0.02
    // s a frame the step is 1 degree, and full steering (10 degrees) is reached from 0 in about
    // ten frames.
    nowangel = std::fabs(target - nowangel) <= step ? target : nowangel + std::copysign(step, target - nowangel);
    transform()->SetLocalEulerAngles({-90, nowangel, 0});
}

ENGINE_COMPONENT(Trailer, engine::Component)
void Trailer::Describe(engine::TypeBuilder<Trailer>& t) {
    t.Field("center", &Trailer::center);
    t.Field("pos", &Trailer::pos);
    t.Field("angle", &Trailer::angle);
    t.Method("Init", &Trailer::Init);
    t.Method("Connect", &Trailer::Connect);
    t.Method("SaveData", &Trailer::SaveData);
}

void Trailer::Start() {
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        // localPosition is relative to center's own parent, so it is a point in this object's
        // space only when center is a direct child.
        if (engine::Transform* c = center.Get()) body->SetCenterOfMass(c->localPosition());
        body->SetIsKinematic(true);
    }
    // The saved pose is local to the present parent, so it has to be applied before Init changes
    // that parent.
    transform()->SetLocalPosition(pos);
    transform()->SetLocalEulerAngles(angle);
    Invoke([this] { Init(); }, 0.5f, "Init");
}

void Trailer::Init() {
    engine::Transform* root = transform()->root();
    if (root == nullptr || root == transform()) return;
    transform()->SetParent(root->parent(), true);
}

void Trailer::SaveData() {
    pos = transform()->localPosition();
    angle = transform()->localEulerAngles();
}

ENGINE_COMPONENT(CarInsideRadio, engine::Component)
void CarInsideRadio::Describe(engine::TypeBuilder<CarInsideRadio>& t) {
    t.Field("bars", &CarInsideRadio::bars);
    t.Method("StartPlay", &CarInsideRadio::StartPlay);
    t.Method("StopPlay", &CarInsideRadio::StopPlay);
}

void CarInsideRadio::StartPlay() {
    using engine::Random;
    for (const auto& r : bars) {
        engine::ui::RectTransform* bar = r.Get();
        if (bar == nullptr) continue;
        // Two tweens on one bar would both write its size, so the old one goes first; a second
        // StartPlay simply restarts the bars.
        engine::tween::KillTweensOf(bar);
        bar->SetSizeDelta({15, static_cast<float>(Random::Range(0, 30))});
        const engine::Vector2 high(15, static_cast<float>(Random::Range(50, 113)));
        auto h = engine::tween::Prop(bar, &engine::ui::RectTransform::sizeDelta, &engine::ui::RectTransform::SetSizeDelta,
                                     high, Random::Range(0.3f, 0.5f));
        if (engine::tween::Tween* tw = h.Get()) tw->SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo);
    }
}

void CarInsideRadio::StopPlay() {
    for (const auto& r : bars) {
        engine::ui::RectTransform* bar = r.Get();
        if (bar == nullptr) continue;
        // The endless swing has to end before the closing tween starts, or it would keep
        // overwriting the shrinking height.
        engine::tween::KillTweensOf(bar);
        engine::tween::Prop(bar, &engine::ui::RectTransform::sizeDelta, &engine::ui::RectTransform::SetSizeDelta,
                            engine::Vector2(15, 0), 0.5f);
    }
}
