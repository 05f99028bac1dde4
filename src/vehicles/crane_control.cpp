/*
 * Runs a vehicle's crane: unfolds and folds it, drives its joints from the input axes and carries
 * a hook disc with its cargo. While the crane is open, CraneControl works out the cord limits each
 * frame, reads the axes, cuts them by dead zone, dominant axis and limit boxes, and hands the rest
 * to the joints as speed and direction. The boxes gather touching colliders in trigger callbacks
 * and are queried later from Update. ChangeControl switches between folded and working states, and
 * a request made during a fold or unfold waits for its end. DiscControl holds the cargo, turns it
 * toward a parking centre and chooses the ground shadow.
 */
#include "vehicles/crane_control.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/park_triger.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/smooth_damp.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "ui/sound_setting.h"
#include "vehicles/joint_items.h"
#include "vehicles/vehicle_type.h"

using engine::Vector2;
using engine::Vector3;

namespace {
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Held control toward a limit for as long as the direction stays.
void Drive(JointItems::JointItem* joint, float input, float speed) {
    if (!joint) return;
    // The size of the input becomes the speed and its sign the direction. Input -0.5 with speed 20
    // gives speed 10, direction -1 and a limit of -FLT_MAX; zero input leaves the joint with speed
    // 0 and direction 0.
    joint->actionSpeed = std::fabs(input * speed);
    const int d = Sign(input);
    joint->SetActionDirection(d, static_cast<float>(d) * FLT_MAX);
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(ShadowProjector, engine::Component)
void ShadowProjector::Describe(engine::TypeBuilder<ShadowProjector>& t) {
    t.Field("orthographicSize", &ShadowProjector::orthographicSize);
    t.Field("maxDistance", &ShadowProjector::maxDistance);
    t.Field("surfaceOffset", &ShadowProjector::surfaceOffset);
}

// The size is half the width, as for an orthographic camera: 1.5 gives a local scale of 3 along x
// and z. The y scale is kept.
void ShadowProjector::SetOrthographicSize(float size) {
    orthographicSize = size;
    const Vector3 s = transform()->localScale();
    transform()->SetLocalScale(Vector3(size * 2, s.y, size * 2));
}

// Casts a ray down from the parent and lays this object on the ground it finds. Without a parent
// or a usable hit the renderer is switched off, the pose stays as it was and the result is false.
bool ShadowProjector::Project() {
    engine::Transform* anchor = transform()->parent();
    engine::MeshRenderer* look = gameObject()->GetComponent<engine::MeshRenderer>();
    const engine::Transform* own = transform()->root();
    const engine::RaycastHit* ground = nullptr;
    // Declared outside the branch because ground points into this vector, which has to live until
    // the hit has been used below.
    std::vector<engine::RaycastHit> hits;
    if (anchor) {
        hits = engine::Physics::RaycastAll(anchor->position(), Vector3(0, -1, 0), maxDistance,
                                           engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore);
        // Hits under the same root are skipped, so the crane does not receive its own shadow. The
        // first remaining hit, in the order RaycastAll returns them, is taken.
        for (const engine::RaycastHit& h : hits)
            if (h.transform && h.transform->root() != own) {
                ground = &h;
                break;
            }
    }
    if (look && look->enabled() != (ground != nullptr)) look->SetEnabled(ground != nullptr);
    if (!ground) return false;
    const Vector3 up(0, 1, 0);
    // A normal of almost no length falls back to straight up, since normalizing it would divide by
    // zero. A normal that points downward is flipped, so the shadow faces up.
    Vector3 n = glm::length(ground->normal) > 1e-4f ? glm::normalize(ground->normal) : up;
    if (n.y < 0) n = -n;
    const Vector3 axis = glm::cross(up, n);
    const float s = glm::length(axis);
    // Shortest rotation from up to the normal. For a normal of (0, 0.707, 0.707) the cross product
    // is (0.707, 0, 0) and atan2(0.707, 0.707) gives 45 degrees about x. On level ground the axis
    // has no length, so the identity is used instead of dividing by s.
    const engine::Quaternion tilt = s > 1e-5f ? glm::angleAxis(std::atan2(s, glm::dot(up, n)), axis / s)
                                              : engine::Quaternion(1, 0, 0, 0);
    // Lifted along the normal rather than along world up, so the gap to the surface is the same on
    // a slope.
    transform()->SetPosition(ground->point + n * surfaceOffset);
    transform()->SetRotation(tilt);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneCordLine, engine::Component)
void CraneCordLine::Describe(engine::TypeBuilder<CraneCordLine>& t) {
    t.Field("from", &CraneCordLine::from);
    t.Field("to", &CraneCordLine::to);
}

// Stretches the cord between its two ends by placing it at the midpoint and using the distance as
// the y scale. Ends at heights 8 and 2 on one vertical give a centre at 5 and a scale of 6. The
// rotation is reset to the identity, so the cord stays upright in the world however its parent
// turns.
void CraneCordLine::LateUpdate() {
    engine::Transform* a = from.Get();
    engine::Transform* b = to.Get();
    if (!a || !b) return;
    const Vector3 pa = a->position(), pb = b->position();
    transform()->SetPosition((pa + pb) * 0.5f);
    transform()->SetRotation(engine::Quaternion(1, 0, 0, 0));
    const Vector3 s = transform()->localScale();
    // The lower bound keeps the scale above zero when both ends coincide.
    transform()->SetLocalScale(Vector3(s.x, std::max(0.01f, glm::length(pa - pb)), s.z));
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneLimitTrigger, engine::Component)
void CraneLimitTrigger::Describe(engine::TypeBuilder<CraneLimitTrigger>&) {}

// Decides whether a collider counts as an obstacle. Solid colliders do; trigger volumes do only
// when their name contains "Water" and not "Pipe". A null collider is refused, which hitCount
// relies on to drop destroyed entries.
bool CraneLimitTrigger::TriggerCondition(engine::Collider* other, bool enterFlag) const {
    if (other == nullptr) return false;
    if (other->isTrigger()) {
        const std::string& n = other->gameObject()->name();
        if (!Contains(n, "Water") || Contains(n, "Pipe")) return false;
    }
    // Colliders under this trigger's own root do not count, so the parts of one hierarchy do not
    // block each other.
    if (enterFlag && other->transform()->root() == transform()->root()) return false;
    return true;
}

// Adds or removes one collider. Dead references are purged first, and a collider already listed is
// not added again, so a single removal is enough to clear it.
void CraneLimitTrigger::DealCollider(engine::Collider* other, bool addFlag) {
    std::erase_if(colliderList, [](const engine::Ref<engine::Collider>& r) { return !r; });
    auto it = std::find_if(colliderList.begin(), colliderList.end(),
                           [other](const engine::Ref<engine::Collider>& r) { return r.Get() == other; });
    if (addFlag) {
        if (it == colliderList.end()) colliderList.emplace_back(other);
    } else if (it != colliderList.end()) {
        colliderList.erase(it);
    }
}

// Tests the stored colliders again before counting, because one may have been destroyed or moved
// under this root since it entered. The loop runs backward so that erasing an entry does not shift
// those still to be visited.
int CraneLimitTrigger::hitCount() {
    for (int i = static_cast<int>(colliderList.size()) - 1; i >= 0; --i)
        if (!TriggerCondition(colliderList[i].Get(), true)) colliderList.erase(colliderList.begin() + i);
    return static_cast<int>(colliderList.size());
}

void CraneLimitTrigger::OnTriggerEnter(engine::Collider& other) {
    if (TriggerCondition(&other, true)) DealCollider(&other, true);
}

// Removal skips TriggerCondition on purpose of matching by identity: a collider that stopped
// qualifying after it entered still has to leave the list.
void CraneLimitTrigger::OnTriggerExit(engine::Collider& other) { DealCollider(&other, false); }

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneLimitTriggerCombos, engine::Component)
void CraneLimitTriggerCombos::Describe(engine::TypeBuilder<CraneLimitTriggerCombos>& t) {
    t.Field("forward", &CraneLimitTriggerCombos::forward);
    t.Field("backward", &CraneLimitTriggerCombos::backward);
    t.Field("left", &CraneLimitTriggerCombos::left);
    t.Field("right", &CraneLimitTriggerCombos::right);
    t.Field("up", &CraneLimitTriggerCombos::up);
    t.Field("down", &CraneLimitTriggerCombos::down);
    t.Field("limitSize", &CraneLimitTriggerCombos::limitSize);
    t.Field("limitInterval", &CraneLimitTriggerCombos::limitInterval);
    t.Field("inReverse", &CraneLimitTriggerCombos::inReverse);
    t.Method("SearchChildLimitTrigger", &CraneLimitTriggerCombos::SearchChildLimitTrigger);
    t.Method("SetTriggerCombosSize", &CraneLimitTriggerCombos::SetTriggerCombosSize);
}

void CraneLimitTriggerCombos::Awake() {
    // The lookup by child name runs only when none of the six sides is set. One assigned side is
    // enough to keep the assigned set as it is, gaps included.
    if (!forward && !backward && !left && !right && !up && !down) {
        forward = FindLimitTrigger("Forward");
        backward = FindLimitTrigger("Backward");
        left = FindLimitTrigger("Left");
        right = FindLimitTrigger("Right");
        up = FindLimitTrigger("Up");
        down = FindLimitTrigger("Down");
    }
}

namespace {
// Takes the reference as non-const because hitCount also prunes the list. A side that is not set
// counts as free.
bool Hit(engine::Ref<CraneLimitTrigger>& side) {
    CraneLimitTrigger* t = side.Get();
    return t != nullptr && t->hitCount() > 0;
}
}  // namespace

// Here x is the slewing of the body and y the raising (positive) or lowering (negative) of the
// arm. A touched side cancels the motion toward it and leaves the way back open: with right and
// down touched, (0.5, -1) becomes (0, 0), while (-0.5, 1) passes unchanged.
void CraneLimitTriggerCombos::ClampBodyRotationInput(Vector2& in) {
    if (Hit(forward) && in.y < 0) in.y = 0;
    if (Hit(backward) && in.y > 0) in.y = 0;
    if (Hit(left) && in.x < 0) in.x = 0;
    if (Hit(right) && in.x > 0) in.x = 0;
    if (Hit(up) && in.y > 0) in.y = 0;
    if (Hit(down) && in.y < 0) in.y = 0;
}

// Here x is the arm's extension and y the cord, where positive pays it out and lowers the hook. Up
// therefore cuts negative y and down cuts positive y. Both also act on x: up stops extending and
// down stops retracting.
void CraneLimitTriggerCombos::ClampStretchInput(Vector2& in) {
    if (Hit(forward) && in.x > 0) in.x = 0;
    if (Hit(backward) && in.x < 0) in.x = 0;
    Hit(left);   // refreshed, cuts nothing
    Hit(right);
    if (Hit(up)) {
        if (in.x > 0) in.x = 0;
        if (in.y < 0) in.y = 0;
    }
    if (Hit(down)) {
        if (in.x < 0) in.x = 0;
        if (in.y > 0) in.y = 0;
    }
}

// Exchanges the side references when the load is turned around, so that forward and left keep
// their meaning for the clamps. Up and down are unaffected by a turn about the vertical. The early
// return makes repeated calls with the same flag harmless; without it a call per frame would swap
// the sides back and forth.
void CraneLimitTriggerCombos::SetInverDiretion(bool flag) {
    if (flag == inReverse) return;
    inReverse = flag;
    std::swap(forward, backward);
    std::swap(left, right);
}

bool CraneLimitTriggerCombos::LimitFlag() {
    return Hit(forward) || Hit(backward) || Hit(left) || Hit(right) || Hit(up) || Hit(down);
}

// Forgets the contacts of all six sides. Colliders are added on trigger enter, so an object still
// touching does not count again until it enters anew.
void CraneLimitTriggerCombos::ClearTriggerColliderList() {
    for (auto* side : {&forward, &backward, &left, &right, &up, &down}) ClearLimitTrigger(side->Get());
}

void CraneLimitTriggerCombos::ClearLimitTrigger(CraneLimitTrigger* trigger) {
    if (trigger) trigger->colliderList.clear();
}

// Looks at direct children and not deeper. The first child with the name decides, even if it
// carries no CraneLimitTrigger.
CraneLimitTrigger* CraneLimitTriggerCombos::FindLimitTrigger(const std::string& childName) const {
    for (engine::Transform* c : transform()->children())
        if (c->gameObject()->name() == childName) return c->GetComponent<CraneLimitTrigger>();
    return nullptr;
}

void CraneLimitTriggerCombos::SearchChildLimitTrigger() {
    forward = FindLimitTrigger("Forward");
    backward = FindLimitTrigger("Backward");
    left = FindLimitTrigger("Left");
    right = FindLimitTrigger("Right");
    up = FindLimitTrigger("Up");
    down = FindLimitTrigger("Down");
    GetTriggerCombosSize();
}

// Reads the box size back from where the sides stand, the reverse of SetTriggerCombosSize. With
// the right side at x = 1.6 and a gap of 0.1, the width is (1.6 - 0.1) * 2 = 3. The absolute value
// makes the result the same while the sides are swapped. A missing side leaves its dimension
// unchanged.
void CraneLimitTriggerCombos::GetTriggerCombosSize() {
    const float g = limitInterval.x;
    if (right) limitSize.x = (std::fabs(right->transform()->localPosition().x) - g) * 2;
    if (up) limitSize.y = (std::fabs(up->transform()->localPosition().y) - g) * 2;
    if (forward) limitSize.z = (std::fabs(forward->transform()->localPosition().z) - g) * 2;
}

// Places six thin plates around a box of limitSize, with limitInterval.x as the gap and
// limitInterval.y as the plate thickness. For size (2, 1, 6), gap 0.1 and thickness 0.05, forward
// stands at z = 3.1 with scale (2, 1, 0.05) and left at x = -1.1 with scale (0.05, 1, 6).
void CraneLimitTriggerCombos::SetTriggerCombosSize() {
    const bool was = inReverse;
    // The swap is undone while placing, because forward has to mean the plate on +z here. The
    // previous state is restored at the end.
    SetInverDiretion(false);
    const Vector3 h = limitSize * 0.5f;
    const float g = limitInterval.x, t = limitInterval.y;
    auto place = [](engine::Ref<CraneLimitTrigger>& side, Vector3 p, Vector3 s) {
        if (CraneLimitTrigger* tr = side.Get()) {
            tr->transform()->SetLocalPosition(p);
            tr->transform()->SetLocalScale(s);
        }
    };
    place(forward, {0, 0, h.z + g}, {limitSize.x, limitSize.y, t});
    place(backward, {0, 0, -(h.z + g)}, {limitSize.x, limitSize.y, t});
    place(left, {-(h.x + g), 0, 0}, {t, limitSize.y, limitSize.z});
    place(right, {h.x + g, 0, 0}, {t, limitSize.y, limitSize.z});
    place(up, {0, h.y + g, 0}, {limitSize.x, t, limitSize.z});
    place(down, {0, -(h.y + g), 0}, {limitSize.x, t, limitSize.z});
    SetInverDiretion(was);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(Cargocontrol, engine::Component)
void Cargocontrol::Describe(engine::TypeBuilder<Cargocontrol>& t) {
    t.Field("cargoSize", &Cargocontrol::cargoSize);
    t.Field("triggerCombos", &Cargocontrol::triggerCombos);
    t.Field("cargoType", &Cargocontrol::cargoType);
    t.Field("cargoRigidbody", &Cargocontrol::cargoRigidbody);
}

void Cargocontrol::Awake() {
    // References that are already set are kept; the search fills in the missing ones.
    if (!cargoRigidbody) cargoRigidbody = GetComponent<engine::Rigidbody>();
    if (!triggerCombos) triggerCombos = GetComponentInChildren<CraneLimitTriggerCombos>(true);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(ParkAreaCenterTrigger, engine::Component)
void ParkAreaCenterTrigger::Describe(engine::TypeBuilder<ParkAreaCenterTrigger>& t) {
    t.Field("centerTrigger", &ParkAreaCenterTrigger::centerTrigger);
}

// A parking centre needs three things: a trigger collider, a name containing "center" in lower
// case, and a ParkTriger on the same object.
bool ParkAreaCenterTrigger::IsCenter(engine::Collider& other) {
    return other.isTrigger() && Contains(other.gameObject()->name(), "center") &&
           other.GetComponent<ParkTriger>() != nullptr;
}

// Remembers the centre that was entered. DiscControl::Update reads it to know which yaw the cargo
// should turn to.
void ParkAreaCenterTrigger::OnTriggerEnter(engine::Collider& other) {
    if (IsCenter(other)) centerTrigger = other.GetComponent<ParkTriger>();
}

void ParkAreaCenterTrigger::OnTriggerExit(engine::Collider& other) {
    if (IsCenter(other)) centerTrigger = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(DiscControl, engine::Component)
void DiscControl::Describe(engine::TypeBuilder<DiscControl>& t) {
    t.Field("crane", &DiscControl::crane);
    t.Field("cargoRotationAdjustRoot", &DiscControl::cargoRotationAdjustRoot);
    t.Field("cargoConnectRoot", &DiscControl::cargoConnectRoot);
    t.Field("cargoAreaTrigger", &DiscControl::cargoAreaTrigger);
    t.Field("currentCargo", &DiscControl::currentCargo);
    t.Field("triggerCombos", &DiscControl::triggerCombos);
    t.Field("parkCenterTrigger", &DiscControl::parkCenterTrigger);
    t.Field("adjustRotationDuration", &DiscControl::adjustRotationDuration);
    t.Field("adjustRotaitonMaxSpeed", &DiscControl::adjustRotaitonMaxSpeed);
    t.Field("discShadowRoot", &DiscControl::discShadowRoot);
    t.Field("discShadow", &DiscControl::discShadow);
    t.Field("discShadowCargo", &DiscControl::discShadowCargo);
    t.Field("discShadowCargolengthRate", &DiscControl::discShadowCargolengthRate);
    t.Method("ForceReleaseTarget", &DiscControl::ForceReleaseTarget);
    t.Method("FreshDiscShadow", &DiscControl::FreshDiscShadow);
    t.Method("ClearAllTriggerCombos", &DiscControl::ClearAllTriggerCombos);
}

// Moves the target by a full turn when that gives the shorter way, for angles from 0 to 360. From
// 350 to a target of 10 it returns 370, a turn of +20 instead of -340; from 10 to 350 it returns
// -10.
float DiscControl::NearTargetYaw(float now, float target) {
    const float diff = target - now;
    if (diff > 180) return target - 360;
    if (diff < -180) return target + 360;
    return target;
}

// Keeps the cargo's limit box matched to its orientation, then eases the cargo's yaw toward the
// parking centre. The box is updated before the early returns, so it is right even when no centre
// is near.
void DiscControl::Update() {
    engine::Transform* adjust = cargoRotationAdjustRoot.Get();
    if (!adjust) return;
    nowEuler = adjust->eulerAngles();
    Cargocontrol* cargo = currentCargo.Get();
    if (!cargo) return;
    CraneLimitTriggerCombos* box = cargo->triggerCombos.Get();
    if (box) {
        const Vector3 a = adjust->forward(), b = transform()->forward();
        float angle = 0;
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN, hence the clamp. The result is an unsigned angle from 0 to 180.
        if (glm::length(a) > 0 && glm::length(b) > 0)
            angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
        box->SetInverDiretion(IsReversed(angle));
    }
    ParkAreaCenterTrigger* sensor = parkCenterTrigger.Get();
    ParkTriger* center = sensor ? sensor->centerTrigger.Get() : nullptr;
    // No automatic turning while the load touches something, as that could press it further into
    // the obstacle.
    if (box && box->LimitFlag()) return;
    // A centre under the same root as the load is ignored; it would move along with the crane and
    // give no fixed target.
    if (!center || center->transform()->root() == adjust->root()) return;
    targetEuler = NearTargetYaw(nowEuler.y, center->transform()->eulerAngles().y);
    // The velocity is a member because SmoothDamp continues from it on the next frame. Pitch and
    // roll are written back unchanged.
    const float yaw = engine::SmoothDamp(nowEuler.y, targetEuler, adjustRotaitonVelocity, adjustRotationDuration,
                                         static_cast<float>(engine::Time::deltaTime), adjustRotaitonMaxSpeed);
    adjust->SetEulerAngles(Vector3(nowEuler.x, yaw, nowEuler.z));
}

// Sets or clears the held cargo, together with contacts, shadow and physics state. It does not
// change the cargo's parent, and on release it leaves the body kinematic; ForceReleaseTarget does
// both of those steps.
void DiscControl::SetDisCargo(Cargocontrol* cargo) {
    Cargocontrol* old = currentCargo.Get();
    if (cargo == nullptr && old != nullptr)
        if (CraneLimitTriggerCombos* box = old->triggerCombos.Get()) box->ClearTriggerColliderList();
    if (cargo != nullptr) {
        // The cargo's upper side and the disc's lower sides face each other once coupled. Contacts
        // gathered there during the approach are dropped, since they would otherwise block raising
        // or lowering.
        if (CraneLimitTriggerCombos* box = cargo->triggerCombos.Get()) box->ClearLimitTriggerUp();
        for (auto& r : triggerCombos)
            if (CraneLimitTriggerCombos* box = r.Get()) box->ClearLimitTriggerDown();
    }
    currentCargo = cargo;
    // Must follow the assignment, because the shadow is chosen and sized from currentCargo.
    FreshDiscShadow();
    // A held load follows the transforms, so the simulation must not move it as well.
    if (cargo != nullptr)
        if (engine::Rigidbody* rb = cargo->cargoRigidbody.Get(); rb && !rb->isKinematic()) rb->SetIsKinematic(true);
}

// Drops the load where it hangs. The local pointer is needed because SetDisCargo(nullptr) clears
// currentCargo while the cargo is still used below. Without a load nothing happens.
void DiscControl::ForceReleaseTarget() {
    Cargocontrol* cargo = currentCargo.Get();
    if (!cargo) return;
    SetDisCargo(nullptr);
    // Detached with its world pose before the body becomes dynamic, so the fall starts from where
    // the load was hanging.
    cargo->transform()->SetParent(nullptr, true);
    if (engine::Transform* zone = cargoAreaTrigger.Get())
        zone->SetPosition(zone->position() + Vector3(0, cargo->height(), 0));
    if (engine::Rigidbody* rb = cargo->cargoRigidbody.Get()) {
        rb->SetIsKinematic(false);
        // A sleeping body would not start to fall by itself.
        rb->WakeUp();
    }
}

// Accepts null and skips the call when the state already fits, so it can be used every frame.
// CraneOperator uses it too.
void DiscControl::SetShadowObjectActive(engine::GameObject* target, bool flag) {
    if (target && target->activeSelf() != flag) target->SetActive(flag);
}

// Shows a shadow only while the crane is open: the bare one for an empty hook, the cargo one for a
// load. It reads crane, inOpenState and currentCargo, so it has to be called after any of them
// changes.
void DiscControl::FreshDiscShadow() {
    engine::GameObject* root = discShadowRoot ? discShadowRoot->gameObject() : nullptr;
    engine::GameObject* bare = discShadow ? discShadow->gameObject() : nullptr;
    engine::GameObject* loaded = discShadowCargo ? discShadowCargo->gameObject() : nullptr;
    CraneControl* c = crane.Get();
    if (!c || !c->inOpenState) {
        SetShadowObjectActive(root, false);
        return;
    }
    SetShadowObjectActive(root, true);
    if (Cargocontrol* cargo = currentCargo.Get()) {
        SetShadowObjectActive(bare, false);
        SetShadowObjectActive(loaded, true);
        // A cargo of length 6 with a rate of 0.5 gives size 3, which SetOrthographicSize turns
        // into a scale of 6.
        if (ShadowProjector* p = discShadowCargo.Get()) p->SetOrthographicSize(cargo->length() * discShadowCargolengthRate);
    } else {
        SetShadowObjectActive(bare, true);
        SetShadowObjectActive(loaded, false);
    }
}

void DiscControl::ClearAllTriggerCombos() {
    for (auto& r : triggerCombos)
        if (CraneLimitTriggerCombos* box = r.Get()) box->ClearTriggerColliderList();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneOperator, engine::Component)
void CraneOperator::Describe(engine::TypeBuilder<CraneOperator>& t) {
    t.Field("targetCrane", &CraneOperator::targetCrane);
    t.Field("rotationHandler", &CraneOperator::rotationHandler);
    t.Field("stretchHandler", &CraneOperator::stretchHandler);
    t.Field("handlerAngle", &CraneOperator::handlerAngle);
    t.Field("craneOperatorAnimator", &CraneOperator::craneOperatorAnimator);
}

void CraneOperator::Start() {
    if (!targetCrane) targetCrane = GetComponentInParent<CraneControl>();
}

// Mirrors the crane's inputs on the two levers. The values are the ones UpdateControl has already
// cut, so a lever stands straight when its motion is blocked. While the crane is not controlled
// both inputs are zero and the figure is shown; it is hidden during control.
void CraneOperator::Update() {
    CraneControl* c = targetCrane.Get();
    const bool worked = c != nullptr && c->canControl;
    craneRotationInput = worked ? c->craneRotationInput : Vector2(0);
    handerStretchInput = worked ? c->handerStretchInput : Vector2(0);
    if (engine::Component* figure = craneOperatorAnimator.Get()) DiscControl::SetShadowObjectActive(figure->gameObject(), !worked);
    auto lever = [this](engine::Transform* t, Vector2 in, Vector3& stored) {
        if (!t) return;
        // The input's x tilts about x and its y about z. With handlerAngle 20, an input of (0.5,
        // -1) gives 10 and -20 degrees; y keeps its stored value.
        stored = Vector3(handlerAngle * in.x, stored.y, handlerAngle * in.y);
        t->SetLocalEulerAngles(stored);
    };
    lever(rotationHandler.Get(), craneRotationInput, rotationHandlerTargetRotation);
    lever(stretchHandler.Get(), handerStretchInput, stretchHandlerTargetRotation);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneControl, engine::Component)
void CraneControl::Describe(engine::TypeBuilder<CraneControl>& t) {
    t.Field("controlInputMinOffset", &CraneControl::controlInputMinOffset);
    t.Field("controlSingleInputMultiValue", &CraneControl::controlSingleInputMultiValue);
    t.Field("moveSound", &CraneControl::moveSound);
    t.Field("body", &CraneControl::body);
    t.Field("hander", &CraneControl::hander);
    t.Field("stretchHander", &CraneControl::stretchHander);
    t.Field("openCraneSequenceAction", &CraneControl::openCraneSequenceAction);
    t.Field("closeCraneSequenceAction", &CraneControl::closeCraneSequenceAction);
    t.Field("canControl", &CraneControl::canControl);
    t.Field("inOpenState", &CraneControl::inOpenState);
    t.Field("disc", &CraneControl::disc);
    t.Field("discArmConnectTarget", &CraneControl::discArmConnectTarget);
    t.Field("discArmConnectRoot", &CraneControl::discArmConnectRoot);
    t.Field("discCrodItem", &CraneControl::discCrodItem);
    t.Field("discMinGroudOffset", &CraneControl::discMinGroudOffset);
    t.Field("discCrodOpenMinLength", &CraneControl::discCrodOpenMinLength);
    t.Field("discSmoothDampDuration", &CraneControl::discSmoothDampDuration);
    t.Field("craneRotationInputScale", &CraneControl::craneRotationInputScale);
    t.Field("craneRotationItemSpeed", &CraneControl::craneRotationItemSpeed);
    t.Field("handerStretchInputScale", &CraneControl::handerStretchInputScale);
    t.Field("handerStretchItemSpeed", &CraneControl::handerStretchItemSpeed);
    t.Field("bodyRotationAxisName", &CraneControl::bodyRotationAxisName);
    t.Field("armRotationAxisName", &CraneControl::armRotationAxisName);
    t.Field("armStretchAxisName", &CraneControl::armStretchAxisName);
    t.Field("craneCordAxisName", &CraneControl::craneCordAxisName);
    t.Field("craneCameraTarget", &CraneControl::craneCameraTarget);
    t.Field("craneRootItem", &CraneControl::craneRootItem);
    // The cast selects the overload without parameters; the name alone is ambiguous because
    // another overload takes a callback.
    t.Method("OpenHanders", static_cast<void (CraneControl::*)()>(&CraneControl::OpenHanders));
    t.Method("CloseHanders", static_cast<void (CraneControl::*)()>(&CraneControl::CloseHanders));
    t.Method("ResetJointItemActionSpeed", &CraneControl::ResetJointItemActionSpeed);
}

void CraneControl::Start() {
    if (engine::AudioSource* s = moveSound.Get()) SoundSetting::AdditionSoundAudio(s, true);
    if (DiscControl* d = disc.Get()) {
        // The disc needs its crane before FreshDiscShadow runs, since without one the shadow root
        // is switched off.
        d->crane = this;
        d->currentCargo = nullptr;
        d->FreshDiscShadow();
    }
    ResetJointItemActionSpeed();
    rigidbody = GetComponent<engine::Rigidbody>();
}

// Control comes first, then the sound, then the hook's pose, which is updated even when the crane
// is not controlled.
void CraneControl::Update() {
    if (canControl) {
        if (inOpenState) {
            // Has to precede UpdateControl, which compares the cord with these limits.
            CaculateCordLengthLimit();
            UpdateControl();
        }
        // While the crane is controlled, a positive Jump axis holds the vehicle's body still by
        // zeroing its velocity each frame.
        if (engine::Input::GetAxis("Jump") > 0)
            if (engine::Rigidbody* rb = rigidbody.Get()) rb->SetVelocity(Vector3(0));
    }
    bool play = false;
    // The two flags agree during crane work (both true) and during a fold or unfold between folded
    // and open (both false), so the sound covers both. It is further limited to the crane of the
    // current vehicle.
    if (IsCraneMoveing() && canControl == inOpenState)
        if (CarParkGameRule* rule = CarParkGameRule::Instance())
            if (VehicleType* v = rule->currentVehicleType.Get()) play = v->targetCrane.Get() == this;
    ToggleMoveSound(play);

    engine::Transform* root = discArmConnectRoot.Get();
    engine::Transform* tip = discArmConnectTarget.Get();
    // Takes the tip's position but not its rotation, so the tilt of the tip is not copied to the
    // hook.
    if (root && tip) root->SetPosition(tip->position());
    DiscControl* d = disc.Get();
    MoveLocalItem* cord = discCrodItem.Get();
    if (d && root) d->transform()->SetRotation(root->rotation());
    if (d && cord) {
        // Smoothed in the space of the disc's parent, so a driven crane truck does not trail its hook.
        engine::Transform* space = d->transform()->parent();
        const Vector3 from = space ? space->InverseTransformPoint(d->transform()->position()) : d->transform()->position();
        const Vector3 to = space ? space->InverseTransformPoint(cord->transform()->position()) : cord->transform()->position();
        // The smoothing velocity belongs to the same space as from and to, the parent's when there
        // is one and the world otherwise.
        const Vector3 p = engine::SmoothDamp(from, to, discNowSmoothDampSpeed, discSmoothDampDuration,
                                             static_cast<float>(engine::Time::deltaTime));
        d->transform()->SetPosition(space ? space->TransformPoint(p) : p);
    }
}

// Values below the threshold become zero and the others pass unscaled. With a threshold of 0.1,
// 0.05 gives 0 and 0.1 stays 0.1.
float CraneControl::DeadZone(float value) const { return std::fabs(value) < controlInputMinOffset ? 0.0f : value; }

// Drops the weaker axis when the other is more than m times as strong. With m = 2, (1, 0.3)
// becomes (1, 0), while (1, 0.8) keeps both.
void CraneControl::ClampSingleInput(Vector2& in) const {
    const float m = controlSingleInputMultiValue;
    if (std::fabs(in.x) > m * std::fabs(in.y)) in.y = 0;
    if (std::fabs(in.y) > m * std::fabs(in.x)) in.x = 0;
}

// Computes the permitted cord length, x as the minimum and y as the maximum. The maximum comes
// from the tip's world height: a tip at 10, an offset of 1 and a cargo 2 high give 7.
void CraneControl::CaculateCordLengthLimit() {
    Cargocontrol* cargo = disc ? disc->currentCargo.Get() : nullptr;
    if (engine::Transform* tip = discArmConnectTarget.Get()) {
        discCrodLimit.y = tip->position().y - discMinGroudOffset;
        if (cargo) discCrodLimit.y -= cargo->height();
    }
    discCrodLimit.x = discCrodOpenMinLength;
    // With a load the minimum grows with the arm's angle in degrees and with half the cargo's
    // length. At 45 degrees, length 6 and a minimum of 1, it is 1 * (3 + 1) = 4.
    if (cargo && hander)
        discCrodLimit.x = std::tan(glm::radians(hander->GetCurrentValue())) * (cargo->length() * 0.5f + discCrodOpenMinLength);
}

// Turns the axes into joint motion in a fixed order: dead zone, dominant axis, limit boxes, then
// cord limits. Inputs are stored in the members, where CraneOperator reads them.
void CraneControl::UpdateControl() {
    if (!canControl || !inOpenState) return;
    using engine::Input;
    float slew = Input::GetAxis(bodyRotationAxisName) * craneRotationInputScale.x;
    float luff = Input::GetAxis(armRotationAxisName) * craneRotationInputScale.y;
    float extend = Input::GetAxis(armStretchAxisName) * handerStretchInputScale.x;
    // Without a cord axis name the stored value is carried on, so the cord input can be set from
    // elsewhere. The cuts below are applied to it as well and persist until it is written again.
    float cordIn = handerStretchInput.y;
    // The axis is negated because a positive cord input lengthens the cord, while a positive axis
    // raises the hook.
    if (!craneCordAxisName.empty()) cordIn = -(Input::GetAxis(craneCordAxisName) * handerStretchInputScale.y);
    craneRotationInput = Vector2(DeadZone(slew), DeadZone(luff));
    handerStretchInput = Vector2(DeadZone(extend), DeadZone(cordIn));
    ClampSingleInput(craneRotationInput);
    ClampSingleInput(handerStretchInput);
    if (DiscControl* d = disc.Get()) {
        // The boxes can only set a component to zero, so it does not matter in which order disc
        // and cargo are asked.
        for (auto& r : d->triggerCombos)
            if (CraneLimitTriggerCombos* box = r.Get()) {
                box->ClampBodyRotationInput(craneRotationInput);
                box->ClampStretchInput(handerStretchInput);
            }
        if (Cargocontrol* cargo = d->currentCargo.Get())
            if (CraneLimitTriggerCombos* box = cargo->triggerCombos.Get()) {
                box->ClampBodyRotationInput(craneRotationInput);
                box->ClampStretchInput(handerStretchInput);
            }
    }
    Drive(body.Get(), craneRotationInput.x, craneRotationItemSpeed.x);

    MoveLocalItem* cord = discCrodItem.Get();
    float arm = craneRotationInput.y;
    if (cord) {
        const float length = cord->GetCurrentValue();
        // Lowering the arm brings the tip down and with it the maximum cord length. If the cord is
        // already longer, say 7.2 against 7, it is sent to the limit and the arm is held, as the
        // hook would otherwise sink below its ground offset.
        if (arm < 0 && length > discCrodLimit.y) {
            cord->SetTargetValue(discCrodLimit.y, true);
            arm = 0;
        } else if (arm > 0 && length < discCrodLimit.x) {
            cord->SetTargetValue(discCrodLimit.x, true);
            arm = 0;
        }
    }
    Drive(hander.Get(), arm, craneRotationItemSpeed.y);
    if (stretchHander) Drive(stretchHander.Get(), handerStretchInput.x, handerStretchItemSpeed.x);
    if (cord) {
        float in = handerStretchInput.y;
        const float length = cord->GetCurrentValue();
        // The same limits for the cord's own input: paying out stops beyond the maximum and
        // pulling in stops below the minimum. Moving back into the range stays possible.
        if (in > 0 && length > discCrodLimit.y) {
            cord->SetTargetValue(discCrodLimit.y, true);
            in = 0;
        } else if (in < 0 && length < discCrodLimit.x) {
            cord->SetTargetValue(discCrodLimit.x, true);
            in = 0;
        }
        Drive(cord, in, handerStretchItemSpeed.y);
    }
}

// True while a fold or unfold sequence runs or one of the four joints is in action. The casts give
// the different joint types one common pointer type for the list.
bool CraneControl::IsCraneMoveing() const {
    if (openCraneSequenceAction && openCraneSequenceAction->inSequenceActionState) return true;
    if (closeCraneSequenceAction && closeCraneSequenceAction->inSequenceActionState) return true;
    for (const JointItems::JointItem* j : {static_cast<const JointItems::JointItem*>(body.Get()),
                                           static_cast<const JointItems::JointItem*>(hander.Get()),
                                           static_cast<const JointItems::JointItem*>(stretchHander.Get()),
                                           static_cast<const JointItems::JointItem*>(discCrodItem.Get())})
        if (j && j->InActionState()) return true;
    return false;
}

// Called each frame, so it acts only when the wanted state differs from the playing one.
void CraneControl::ToggleMoveSound(bool play) {
    engine::AudioSource* s = moveSound.Get();
    if (!s) return;
    if (play && !s->isPlaying()) s->Play();
    else if (!play && s->isPlaying()) s->Stop();
}

// Restores the configured speeds. Drive overwrites actionSpeed with the scaled input, down to 0
// when a control is released, so this has to run before a fold or unfold sequence.
void CraneControl::ResetJointItemActionSpeed() {
    if (body) body->actionSpeed = craneRotationItemSpeed.x;
    if (hander) hander->actionSpeed = craneRotationItemSpeed.y;
    if (stretchHander) stretchHander->actionSpeed = handerStretchItemSpeed.x;
    if (discCrodItem) discCrodItem->actionSpeed = handerStretchItemSpeed.y;
}

// Requests crane work (true) or driving (false) and runs the callback once that state is reached.
// The way there is OpenHanders or CloseHanders, their finish method, ChangeControlFinish and then
// the callback.
void CraneControl::ChangeControl(bool isCraneMode, CraneCallback callback) {
    engine::Log(gameObject()->name() + " --> ChangeControl " + (isCraneMode ? "True" : "False") + " --> call back :" +
                    (callback ? callback.name : std::string(" null")),
                this);
    if (sequenceRunning_) {
        // Applied when the running fold or unfold ends; a later request replaces it.
        hasPending_ = true;
        // One request is kept. If close and then open arrive during an unfold, open wins and the
        // callback of the close request is not run.
        pendingMode_ = isCraneMode;
        pendingCallback_ = std::move(callback);
        return;
    }
    changeControlFinishAction = std::move(callback);
    // Already in the wanted state: no sequence is needed, so control is set and the callback runs
    // at once.
    if (isCraneMode == inOpenState) {
        canControl = isCraneMode;
        // The copy is called because the callback may itself call ChangeControl, which replaces
        // the member while it would still be executing.
        CraneCallback cb = changeControlFinishAction;
        cb();
        return;
    }
    CraneCallback done{"ChangeControlFinish", [this] { ChangeControlFinish(); }};
    if (isCraneMode) OpenHanders(done);
    else CloseHanders(done);
}

void CraneControl::ChangeControlFinish() {
    CraneCallback cb = changeControlFinishAction;
    cb();
}

void CraneControl::ApplyPendingChange() {
    if (!hasPending_) return;
    // The request is cleared before it is passed on, since ChangeControl may store a new one in
    // the same fields.
    hasPending_ = false;
    CraneCallback cb = std::move(pendingCallback_);
    pendingCallback_ = {};
    ChangeControl(pendingMode_, std::move(cb));
}

// Starts the unfolding. Control and the open state are granted in OpenHandersFinish, so the player
// cannot steer against the sequence.
void CraneControl::OpenHanders(CraneCallback callback) {
    DealCraneParent(true);
    openHandersFinishAction = std::move(callback);
    ResetJointItemActionSpeed();
    // Set before the sequence begins, because without a sequence the finish method runs inside
    // this call and clears the flag. Set afterwards, it would stay true and hold back later
    // requests.
    sequenceRunning_ = true;
    if (JointItems::JointItemSequenceAction* seq = openCraneSequenceAction.Get()) {
        // Contacts gathered by the disc's boxes while the crane was folded must not block its
        // first movements.
        if (DiscControl* d = disc.Get()) d->ClearAllTriggerCombos();
        seq->BeginSequenceAction([this] { OpenHandersFinish(); });
    } else {
        if (DiscControl* d = disc.Get()) d->ClearAllTriggerCombos();
        OpenHandersFinish();
    }
}

void CraneControl::OpenHandersFinish() {
    sequenceRunning_ = false;
    canControl = true;
    inOpenState = true;
    // The shadow depends on inOpenState, so it is refreshed after the flag is set.
    if (DiscControl* d = disc.Get()) d->FreshDiscShadow();
    CraneCallback cb = openHandersFinishAction;
    cb();
    // Comes last, so the finished request's callback runs before the waiting request starts.
    ApplyPendingChange();
}

void CraneControl::CloseHanders(CraneCallback callback) {
    DealCraneParent(false);
    closeHandersFinishAction = std::move(callback);
    // Unlike in opening, both flags change at the start: input and shadow end before the crane
    // begins to fold.
    canControl = false;
    inOpenState = false;
    if (DiscControl* d = disc.Get()) d->FreshDiscShadow();
    ResetJointItemActionSpeed();
    // Held inputs end with the crane work.
    for (JointItems::JointItem* j : {static_cast<JointItems::JointItem*>(body.Get()), static_cast<JointItems::JointItem*>(hander.Get()),
                                     static_cast<JointItems::JointItem*>(stretchHander.Get()),
                                     static_cast<JointItems::JointItem*>(discCrodItem.Get())})
        if (j) j->SetActionDirection(0);
    // Clears what would carry over into the next session, in particular the cord input, which
    // UpdateControl reuses when no cord axis is named.
    craneRotationInput = handerStretchInput = Vector2(0);
    sequenceRunning_ = true;
    if (JointItems::JointItemSequenceAction* seq = closeCraneSequenceAction.Get())
        seq->BeginSequenceAction([this] { CloseHandersFinish(); });
    else
        CloseHandersFinish();
}

void CraneControl::CloseHandersFinish() {
    sequenceRunning_ = false;
    CraneCallback cb = closeHandersFinishAction;
    cb();
    ApplyPendingChange();
}

// Takes the crane's root item out of the vehicle for crane work and puts it back for driving.
// While detached the item is a root of its own, so root comparisons made by objects under it treat
// the vehicle as foreign.
void CraneControl::DealCraneParent(bool detach) {
    engine::Transform* item = craneRootItem.Get();
    if (!item) return;
    if (detach) {
        // Parent and local pose are recorded on the first detach and reused from then on, so
        // repeated opening and closing does not add up small shifts.
        if (!remembered_) {
            remembered_ = true;
            targetParent = item->parent();
            craneItemLocalPosition = item->localPosition();
            craneItemLocalRotaiton = item->localEulerAngles();
        }
        // The body is added once per detach. Being kinematic, frozen and without gravity, it keeps
        // the simulation from moving the detached crane.
        if (!craneRigid) {
            engine::Rigidbody* rb = item->gameObject()->AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
            rb->SetIsKinematic(true);
            craneRigid = rb;
        }
        item->SetParent(nullptr, true);
    } else {
        if (engine::Rigidbody* rb = craneRigid.Get()) engine::Destroy(rb);
        // Cleared so that the next detach adds a new body.
        craneRigid = nullptr;
        // Closing can be called without an earlier opening; with no recorded pose the item stays
        // where it is.
        if (!remembered_) return;
        // The world pose is not kept here, because the recorded local pose is written right after.
        item->SetParent(targetParent.Get(), false);
        item->SetLocalPosition(craneItemLocalPosition);
        item->SetLocalEulerAngles(craneItemLocalRotaiton);
    }
}
