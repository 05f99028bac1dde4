#include "core/park_area.h"

#include <algorithm>
#include <cmath>

#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"

ENGINE_COMPONENT(ParkArea, engine::Component)
void ParkArea::Describe(engine::TypeBuilder<ParkArea>& t) {
    t.Field("Sides", &ParkArea::Sides);
    t.Field("center", &ParkArea::center);
    t.Field("angle", &ParkArea::angle);
    t.Field("time", &ParkArea::time);
    t.Field("completeTime", &ParkArea::completeTime);
    t.Field("progress", &ParkArea::progress);
    t.Field("succeed", &ParkArea::succeed);
    t.Field("parkinfo", &ParkArea::parkinfo);
    t.Field("bar", &ParkArea::bar);
    t.Field("ParkCompleteSendMessge", &ParkArea::ParkCompleteSendMessge);
    t.Field("needDir", &ParkArea::needDir);
    t.Field("supportInverDir", &ParkArea::supportInverDir);
    t.Field("showZeroProcessWhileAngleLimit", &ParkArea::showZeroProcessWhileAngleLimit);
    t.Field("targetSpeed", &ParkArea::targetSpeed);
    t.Field("minAngle", &ParkArea::minAngle);
    t.Field("minVelocity", &ParkArea::minVelocity);
    t.Field("targetParkType", &ParkArea::targetParkType);
}

engine::Rigidbody* ParkArea::BodyOf(engine::Transform& marker) {
    if (auto* body = marker.root()->gameObject()->GetComponent<engine::Rigidbody>()) return body;
    // A vehicle placed under a level object has no body on the root; its own body is the nearest above the marker.
    return marker.gameObject()->GetComponentInParent<engine::Rigidbody>();
}

float ParkArea::AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    const double lengths = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
    if (lengths < 1e-15) return 0;
    const double c = std::clamp(static_cast<double>(glm::dot(a, b)) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

void ParkArea::DestroyBar() {
    if (ParkInfo* b = bar.Get()) engine::Destroy(b->gameObject());
}

void ParkArea::OnDisable() { DestroyBar(); }

void ParkArea::Update() {
    if (succeed) return;
    ParkTriger* c = center.Get();
    if (!c) return;
    if (c->hitCount <= 0) {
        DestroyBar();
        return;
    }
    engine::Transform* marker = c->target.Get();
    if (!marker) {
        // A marker left while another stayed: nothing counts until a marker enters again.
        if (c->debugLog)
            engine::LogError(c->gameObject()->name() + " -> Error Hit Count with target  now target :" + " null" +
                                 " -> " + engine::text::FormatInt(c->hitCount) + " -> " +
                                 engine::text::FormatFloat(engine::Time::realtimeSinceStartup),
                             c);
        return;
    }

    engine::Rigidbody* body = BodyOf(*marker);
    targetSpeed = 0;
    if (body) {
        const engine::Vector3 v = body->velocity();
        targetSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    }
    bool sidesClear = true;
    for (const auto& side : Sides)
        if (ParkTriger* s = side.Get(); s && s->hitCount != 0) sidesClear = false;
    // A marker without a body cannot be at rest.
    if (!sidesClear || !body || targetSpeed >= minVelocity) {
        time = 0;
        progress = 0;
        // The shown bar drops to zero at once, so a touched side reads as no progress.
        if (ParkInfo* b = bar.Get()) b->SetBar(0);
        return;
    }

    bool angleWrong = false;
    if (needDir) {
        angle = AngleBetween(transform()->forward(), marker->forward());
        if (supportInverDir && angle > 90) angle = 180 - angle;
        if (angle > minAngle) {
            // Frozen: the hold time stays as it was, unless the bar is to show zero while the angle is wrong.
            if (!showZeroProcessWhileAngleLimit) return;
            angleWrong = true;
            time = 0;
        }
    }

    if (!bar && !barUnavailable_) {
        engine::GameObject* go = parkinfo ? engine::Instantiate(parkinfo) : nullptr;
        bar = go ? go->GetComponentInChildren<ParkInfo>(true) : nullptr;
        if (ParkInfo* b = bar.Get()) {
            b->SetType(targetParkType);
        } else {
            // Tried once: a template without ParkInfo is not copied again every frame.
            if (go) engine::Destroy(go);
            barUnavailable_ = true;
            engine::LogError("ParkArea " + gameObject()->name() +
                                 ": parkinfo is missing or has no ParkInfo; parking goes on without a progress bar",
                             this);
        }
    }

    if (!angleWrong) time += static_cast<float>(engine::Time::deltaTime);

    if (time >= completeTime) {
        time = completeTime;
        succeed = true;
        body->SetVelocity(engine::Vector3(0));
        DestroyBar();
        gameObject()->SendMessage("ParkOK", engine::Value(static_cast<engine::Object*>(marker->gameObject())),
                                  engine::SendMessageOptions::DontRequireReceiver);
        NotificationCenter::DefaultCenter()->PostNotification(this, ParkCompleteSendMessge);
    }

    // The bar shows last frame's progress (it may be going this frame; it stays usable until the frame ends).
    if (ParkInfo* b = bar.Get()) b->SetBar(progress);
    progress = completeTime > 0 ? time / completeTime : 1.0f;
}
