#include "core/smooth_follow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fade_effect.h"
#include "core/smooth_fllow_target_list.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "vehicles/party_bus.h"
#include "engine/tween/object_tweens.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float FrameTime() { return static_cast<float>(engine::Time::deltaTime); }

// Normalised linear blend of two rotations, taken the short way round.
Quaternion NormalizedLerp(Quaternion a, Quaternion b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len = glm::length(q);
    return len > 1e-8f ? q / len : b;
}

}  // namespace

// ---- SmoothFollowEvent ----

int SmoothFollowEvent::Add(Handler handler) {
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void SmoothFollowEvent::Remove(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; }),
                    handlers_.end());
}

void SmoothFollowEvent::Invoke(const engine::Object* ctx, Transform* target, const SmoothFollowData* data) const {
    // A snapshot: handlers may add, remove or select views while the event runs.
    const auto snapshot = handlers_;
    const std::optional<SmoothFollowData> copy = data ? std::optional<SmoothFollowData>(*data) : std::nullopt;
    engine::Ref<Transform> targetRef(target);
    for (const auto& [id, fn] : snapshot) {
        if (!fn) continue;
        engine::Engine::SafeCall(ctx, "camera event", [&] { fn(targetRef.Get(), copy ? &*copy : nullptr); });
    }
}

// ---- SmoothFollow ----

ENGINE_RECORD(SmoothFollowData)
void SmoothFollowData::Describe(engine::RecordBuilder<SmoothFollowData>& r) {
    r.Field("name", &SmoothFollowData::name);
    r.Field("motionType", &SmoothFollowData::motionType);
    r.Field("distance", &SmoothFollowData::distance);
    r.Field("distanceDamping", &SmoothFollowData::distanceDamping);
    r.Field("rotationVec3Damping", &SmoothFollowData::rotationVec3Damping);
    r.Field("singleRotationDamping", &SmoothFollowData::singleRotationDamping);
    r.Field("usePositionDamping", &SmoothFollowData::usePositionDamping);
    r.Field("positionDamping", &SmoothFollowData::positionDamping);
    r.Field("useJumpRoateEffect", &SmoothFollowData::useJumpRoateEffect);
    r.Field("useShake", &SmoothFollowData::useShake);
    r.Field("useLineRotate", &SmoothFollowData::useLineRotate);
    r.Field("useLineMove", &SmoothFollowData::useLineMove);
    r.Field("rotateSpeed", &SmoothFollowData::rotateSpeed);
    r.Field("lineMoveSpeed", &SmoothFollowData::lineMoveSpeed);
    r.Field("jumpRotateValue", &SmoothFollowData::jumpRotateValue);
    r.Field("jumpMaxAngle", &SmoothFollowData::jumpMaxAngle);
    r.Field("jumpMinAngle", &SmoothFollowData::jumpMinAngle);
    r.Field("positionOffset", &SmoothFollowData::positionOffset);
    r.Field("angleOffset", &SmoothFollowData::angleOffset);
    r.Field("isDetectWall", &SmoothFollowData::isDetectWall);
    r.Field("cullLayer", &SmoothFollowData::cullLayer);
}

ENGINE_COMPONENT(SmoothFollow, engine::Component)

void SmoothFollow::Describe(engine::TypeBuilder<SmoothFollow>& t) {
    t.Field("updateType", &SmoothFollow::updateType);
    t.Field("target", &SmoothFollow::target);
    t.Field("nowFollowData", &SmoothFollow::nowFollowData);
    t.Field("cameraList", &SmoothFollow::cameraList);
    t.Field("wantAngle", &SmoothFollow::wantAngle);
    t.Field("wantPosition", &SmoothFollow::wantPosition);
    t.Field("jumpangleOffset", &SmoothFollow::jumpangleOffset);
    t.Field("AnchorPoint", &SmoothFollow::AnchorPoint);
    t.Field("nextTarget", &SmoothFollow::nextTarget);
    t.Field("oldDistance", &SmoothFollow::oldDistance);
    t.Field("oldSpeed", &SmoothFollow::oldSpeed);
    t.Field("targetSpeed", &SmoothFollow::targetSpeed);
    t.Field("isShaking", &SmoothFollow::isShaking);
    t.Method("FadeChange", &SmoothFollow::FadeChange);
    t.Method("ShakeOver", &SmoothFollow::ShakeOver);
    t.Method("ChangeTargetNow", &SmoothFollow::ChangeTargetNow);
    t.Method("ChangeTargetAtNext", &SmoothFollow::ChangeTargetAtNext);
    t.Method("UpdateCamera", &SmoothFollow::UpdateCamera);
    t.Method("Snap", &SmoothFollow::Snap);
}

void SmoothFollow::Start() {
    // A view already present at start is selected with a snap.
    if (nowFollowData) {
        const SmoothFollowData data = *nowFollowData;
        GetCameraValue(&data, false);
    }
}

void SmoothFollow::Update() {
    if (target && updateType == SmoothFollowUpdateType::Update) UpdateCamera(false);
}

void SmoothFollow::LateUpdate() {
    if (!target) return;
    if (updateType == SmoothFollowUpdateType::LateUpdate) UpdateCamera(false);
    EstimateTargetSpeed();
}

void SmoothFollow::FixedUpdate() {
    if (target && updateType == SmoothFollowUpdateType::FixedUpdate) UpdateCamera(false);
}

void SmoothFollow::EstimateTargetSpeed() {
    Transform* view = viewTarget();
    if (!view) return;
    const Vector3 pos = view->position();
    if (speedSource_.Get() != view) {
        // A new point to follow: its first frame has no previous position, so it reads as standing still
        // (instead of the jump from the old point's position).
        speedSource_ = view;
        targetSpeed = Vector3(0);
        oldSpeed = pos;
        return;
    }
    const float dt = FrameTime();
    if (dt != 0.0f) targetSpeed = (pos - oldSpeed) / dt;
    oldSpeed = pos;
}

Transform* SmoothFollow::viewTarget() {
    Transform* t = target.Get();
    if (!t) return nullptr;
    const std::string viewName = currentCameraName();
    const bool listMoved = targetList && targetList->gameObject() != t->gameObject();
    const bool stale = !hasCache_ || cacheTarget.Get() != t || targetList.WasDestroyed() || listMoved ||
                       viewName != cacheViewName || !_viewTarget;
    if (stale) {
        if (cacheTarget.Get() != t || listMoved || targetList.WasDestroyed() || !hasCache_) {
            cacheTarget = t;
            targetList = t->GetComponent<SmoothFllowTargetList>();
        }
        Transform* point = targetList ? targetList->GetTarget(viewName) : nullptr;
        _viewTarget = point ? point : t;
        cacheViewName = viewName;
        hasCache_ = true;
    }
    return _viewTarget.Get();
}

const SmoothFollowData* SmoothFollow::ReturnCamera(std::string_view name) const {
    for (const SmoothFollowData& d : cameraList)
        if (d.name == name) return &d;
    return nullptr;
}

void SmoothFollow::FreashCameraData(std::string_view name, const SmoothFollowData& data) {
    for (SmoothFollowData& d : cameraList)
        if (d.name == name) d = data;
}

void SmoothFollow::ChangeCameraByName(std::string_view name, bool smooth) {
    const SmoothFollowData* found = ReturnCamera(name);
    if (!found) {
        engine::LogError(" can find camera view " + std::string(name), this);
        GetCameraValue(nullptr, smooth);  // logs the miss; the view in use stays
        return;
    }
    const SmoothFollowData copy = *found;  // the selection may change cameraList through its handlers
    GetCameraValue(&copy, smooth);
}

void SmoothFollow::ChangeCameraByNameWithFade(std::string_view name, float ftime, float keeptime) {
    const SmoothFollowData* found = ReturnCamera(name);
    sfdsave = found ? std::optional<SmoothFollowData>(*found) : std::nullopt;
    // The fade calls FadeChange on this object at full black (a snap hidden by the fade).
    FadeEffect::DoFade(ftime, gameObject(), "FadeChange", keeptime);
}

void SmoothFollow::FadeChange() {
    if (sfdsave) {
        const SmoothFollowData data = *sfdsave;
        GetCameraValue(&data, false);
    } else {
        GetCameraValue(nullptr, false);
    }
}

void SmoothFollow::GetCameraValue(const SmoothFollowData* data, bool smooth) {
    if (!data) {
        engine::Log("没有这个名字的摄像头.", this);
        return;
    }
    nowFollowData = *data;
    oldDistance = nowFollowData->distance;
    if (!smooth) {
        // Three instant steps: the first finds the anchor, the later ones settle the wall test.
        for (int i = 0; i < 3; ++i) UpdateCamera(true);
        wantAngle = transform()->eulerAngles();
        if (AnchorPoint) wantPosition = AnchorPoint->localPosition();
    }
    if (nextTarget) {
        target = nextTarget;
        nextTarget = nullptr;
    }
    engine::Log("changeto" + nowFollowData->name, this);
    OnChangeCamera.Invoke(this, target.Get(), &*nowFollowData);
}

void SmoothFollow::Snap() {
    // The jump is no motion: the speed estimate starts again from the new place (else a jump backward reads as
    // reversing fast and turns on the rear view).
    speedSource_ = nullptr;
    targetSpeed = Vector3(0);
    if (!nowFollowData) return;
    for (int i = 0; i < 3; ++i) UpdateCamera(true);
    wantAngle = transform()->eulerAngles();
    if (AnchorPoint) wantPosition = AnchorPoint->localPosition();
}

void SmoothFollow::ChangeTargetNow(Transform* t) {
    target = t;
    OnChangeTarget.Invoke(this, t, nowFollowData ? &*nowFollowData : nullptr);
}

void SmoothFollow::ChangeTargetAtNext(Transform* t) { nextTarget = t; }

void SmoothFollow::UpdateCamera(bool instant) {
    Transform* view = viewTarget();
    if (!view || !nowFollowData) return;
    SmoothFollowData& d = *nowFollowData;
    Transform* rig = transform();
    const float dt = FrameTime();

    // Angles, each axis on its own (this uses the frame time also in an instant step).
    if (d.motionType == CameraMotionType::Axle3LerpMode) {
        const Vector3 viewEuler = view->eulerAngles();
        for (int i = 0; i < 3; ++i) {
            float goal = d.angleOffset[i];
            float factor = dt * 3.0f;
            if (d.rotationVec3Damping[i] != 0.0f) {
                goal = viewEuler[i] + d.angleOffset[i];
                factor = d.rotationVec3Damping[i] * dt;
            }
            // The shorter way: the difference in (-180, 180].
            wantAngle[i] += engine::DeltaAngle(wantAngle[i], goal) * Clamp01(factor);
        }
    }

    // Jump pitch from the vertical speed.
    float jumpGoal = 0.0f;
    if (d.useJumpRoateEffect)
        jumpGoal = std::clamp(d.jumpRotateValue * targetSpeed.y, d.jumpMinAngle, d.jumpMaxAngle);
    jumpangleOffset += (jumpGoal - jumpangleOffset) * Clamp01(dt * 5.0f);

    // The whole rotation as one.
    if (d.motionType == CameraMotionType::AxleSingleLerpMode) {
        const Quaternion from = engine::EulerToQuaternion(wantAngle);
        const Quaternion to = view->rotation() * engine::EulerToQuaternion(d.angleOffset);
        wantAngle = engine::QuaternionToEuler(NormalizedLerp(from, to, Clamp01(d.singleRotationDamping * dt)));
    }

    // Anchor distance, pulled back to keep a towed trailer in view.
    const Vector3 anchorGoal = d.positionOffset + Vector3(0, 0, -(d.distance + TowedLength(d)));
    wantPosition += (anchorGoal - wantPosition) * Clamp01(d.distanceDamping * dt);
    if (AnchorPoint) {
        AnchorPoint->SetLocalPosition(instant ? anchorGoal : wantPosition);
    } else {
        AnchorPoint = rig->Find("AnchorPoint");  // placed from the next step on
    }

    // Drift of the copy in use.
    if (!instant) {
        if (d.useLineRotate) d.angleOffset += d.rotateSpeed * dt;
        if (d.useLineMove) d.positionOffset += d.lineMoveSpeed * dt;
    }

    // Rig pose.
    if (instant) {
        rig->SetRotation(engine::EulerToQuaternion(view->eulerAngles() + d.angleOffset));
        rig->SetPosition(view->position());
    } else {
        rig->SetRotation(engine::EulerToQuaternion(Vector3(wantAngle.x + jumpangleOffset, wantAngle.y, wantAngle.z)));
        FixPosition(view->position());
    }

    KeepOutOfGeometry(instant);

    // Walls between the rig and the camera pull the camera in. The line runs to where the anchor sits at the
    // view's own distance, so the test does not depend on how far the anchor has already been pulled in (a line
    // to the pulled-in anchor ends on the wall face and flickers between hit and clear).
    if (d.isDetectWall && AnchorPoint) {
        const Vector3 from = rig->position();
        const Vector3 to = rig->TransformPoint(d.positionOffset + Vector3(0, 0, -oldDistance));
        engine::RaycastHit hit;
        if (engine::Physics::Linecast(from, to, &hit, d.cullLayer))
            d.distance = glm::length(hit.point - from);
        else
            d.distance = oldDistance;
    }
}

float SmoothFollow::TowedLength(const SmoothFollowData& d) {
    // Only views that look at the vehicle from behind make room for what it tows.
    if (d.distance < 1.0f || std::fabs(engine::DeltaAngle(0.0f, d.angleOffset.y)) > 90.0f) return 0.0f;
    Transform* t = target.Get();
    PartyBus* bus = t ? t->GetComponentInParent<PartyBus>() : nullptr;
    if (!bus) bus = t ? t->GetComponentInChildren<PartyBus>() : nullptr;
    engine::GameObject* towed = bus ? bus->nowConnetBody.Get() : nullptr;
    if (!towed || !towed->activeInHierarchy()) return 0.0f;
    // How far the towed body reaches behind the followed point, along the vehicle's backward axis.
    float reach = 0.0f;
    const Vector3 back = -t->forward();
    for (engine::Collider* c : towed->GetComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger()) continue;
        const engine::Bounds b = c->bounds();
        const Vector3 e = b.size() * 0.5f;
        const float along = glm::dot(b.center() - t->position(), back) +
                            std::fabs(back.x) * e.x + std::fabs(back.y) * e.y + std::fabs(back.z) * e.z;
        reach = std::max(reach, along);
    }
    // The view frames the towing vehicle's own rear at its distance; the trailer's length beyond it is added, so
    // the trailer's far end stays in the picture at the view's angle.
    return std::clamp(reach * 0.8f, 0.0f, 20.0f);
}

namespace {
// How far along dir a point inside the box (grown by margin on every side) travels before it leaves it.
float ExitDistance(const engine::Bounds& b, Vector3 from, Vector3 dir, float margin) {
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-6f) continue;
        const float face = dir[i] > 0 ? b.max[i] + margin : b.min[i] - margin;
        exit = std::min(exit, std::max(0.0f, (face - from[i]) / dir[i]));
    }
    return std::isfinite(exit) ? exit : 0.0f;
}
}  // namespace

void SmoothFollow::KeepOutOfGeometry(bool instant) {
    Transform* rig = transform();
    Transform* anchor = AnchorPoint.Get();
    if (!anchor || anchor->parent() != rig) return;
    // A sphere a little bigger than the near plane, swept from above the followed point to the camera. Vehicles
    // (the car itself, what it tows), what rides on the followed vehicle (a ship's or a truck's cargo), triggers
    // and "Ignore Raycast" never count.
    constexpr float kRadius = 0.4f, kLift = 1.0f, kNearest = 1.5f;
    const Vector3 origin = rig->position() + Vector3(0, kLift, 0);
    const Vector3 want = rig->TransformPoint(anchor->localPosition());
    const Vector3 path = want - origin;
    const float length = glm::length(path);
    if (length < 1e-3f) return;
    const Vector3 dir = path / length;
    const int vehicle = engine::Layers::NameToLayer("Vehicle");
    uint32_t mask = engine::Physics::DefaultRaycastLayers;
    if (vehicle >= 0) mask &= ~(1u << vehicle);
    Transform* followed = target ? target->root() : nullptr;
    engine::RaycastHit hit;
    float from = 0;  // where this sweep starts along the path
    for (int parts = 0;; ++parts) {
        if (!engine::Physics::SphereCast(origin + dir * from, kRadius, dir, &hit, length - from, mask,
                                         engine::QueryTriggerInteraction::Ignore))
            return;
        hit.distance += from;
        const bool ownPart = followed && hit.transform && hit.transform->root() == followed;
        if (!ownPart) break;
        if (parts == 3 || !hit.collider) return;
        // Sweep on from where the path leaves the part's box, grown by the sphere.
        from = hit.distance + ExitDistance(hit.collider->bounds(), origin + dir * hit.distance, dir, kRadius) + 0.01f;
        if (from >= length) return;
    }
    const Vector3 pulled = origin + dir * std::max(std::min(kNearest, length), hit.distance);
    const Vector3 local = rig->InverseTransformPoint(pulled);
    anchor->SetLocalPosition(local);
    // The eased anchor starts from the pulled-in place, so the camera moves back out smoothly once clear.
    if (!instant) wantPosition = local;
}

void SmoothFollow::FixPosition(Vector3 position) {
    Transform* rig = transform();
    Transform* view = viewTarget();
    if (!nowFollowData || !nowFollowData->usePositionDamping || !view) {
        rig->SetPosition(position);
        return;
    }
    const Vector3 damping = nowFollowData->positionDamping;
    const float dt = FrameTime();
    Vector3 local = view->InverseTransformPoint(rig->position());
    for (int i = 0; i < 3; ++i) {
        if (damping[i] != 0.0f)
            local[i] += (0.0f - local[i]) * Clamp01(damping[i] * dt);
        else
            local[i] = 0.0f;
    }
    rig->SetPosition(view->TransformPoint(local));
}

void SmoothFollow::ShakeCamera(float duration, float strength, int vibrato, float randomness, bool snapping) {
    // A shake whose camera went away ends without its callback; it no longer blocks new ones.
    if (isShaking && !shake_) ShakeOver();
    if (isShaking || !nowFollowData || !nowFollowData->useShake) return;
    if (!AnchorPoint) AnchorPoint = transform()->Find("AnchorPoint");
    if (!AnchorPoint) return;
    auto* cam = AnchorPoint->GetComponentInChildren<engine::Camera>(true);
    if (!cam) return;
    shakeCamera_ = cam->transform();
    engine::Ref<SmoothFollow> self(this);
    shake_ = engine::tween::ShakePosition(cam->transform(), duration, strength, vibrato, randomness, snapping);
    shake_.OnComplete([self] {
        if (self) self->ShakeOver();
    });
    isShaking = true;
}

void SmoothFollow::ShakeOver() {
    if (shakeCamera_) shakeCamera_->SetLocalPosition(Vector3(0));
    isShaking = false;
    shake_ = {};
}
