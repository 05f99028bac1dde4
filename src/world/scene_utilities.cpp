/*
 * Gives scene objects small separate behaviours, such as colour loops, level drawing, grounding,
 * facing and re-parenting, driven by lifecycle calls or by the methods named in Describe. The
 * components do not call one another; the colour loops share the helpers at the top. ColorDoor,
 * Pai and LightChange follow one course: Start builds an endless tween, stores it in loop_ and
 * links it to the component, and OnDestroy kills it. Order matters most in LevelCreator, which
 * draws before it destroys, and in SetGroundPosition, which hides its object while it searches for
 * ground.
 */
#include "world/scene_utilities.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/tween/sequence.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/text.h"
#include "engine/vehicle/wheel_collider.h"

namespace {

using engine::Color;
using engine::Vector3;

// A colour tween on a material that stays alive while its owner does.
engine::tween::TweenHandle MaterialColorTo(const std::shared_ptr<engine::gfx::Material>& mat, Color end,
                                           float duration) {
    // The tween holds only a weak pointer, so it does not prolong the material's life. Once the
    // material is gone the getter returns white and the setter does nothing.
    std::weak_ptr<engine::gfx::Material> weak = mat;
    return engine::tween::To<Color>(
        [weak] {
            auto m = weak.lock();
            return m ? m->color : Color::White();
        },
        [weak](Color c) {
            if (auto m = weak.lock()) m->color = c;
        },
        end, duration);
}

// The call to material() has to come first: only then does sharedMaterial() return an instance
// belonging to this renderer, and without it a colour tween would tint every object that uses the
// material. Null means there is no renderer, and callers stop there.
std::shared_ptr<engine::gfx::Material> OwnMaterial(engine::Component& c) {
    auto* r = c.GetComponent<engine::MeshRenderer>();
    if (!r) return nullptr;
    r->material();  // makes the renderer's own instance
    return r->sharedMaterial();
}

// The link is a test on the owner: the reference turns false once the component is destroyed, and
// the tween then has no reason to go on.
void KeepWhileAlive(engine::tween::TweenHandle& h, engine::Component* owner) {
    engine::Ref<engine::Component> ref(owner);
    h.SetLink([ref] { return static_cast<bool>(ref); });
}

}  // namespace

// ---- ShowTestInfo

ENGINE_COMPONENT(ShowTestInfo, engine::Component)
void ShowTestInfo::Describe(engine::TypeBuilder<ShowTestInfo>& t) { t.Field("info", &ShowTestInfo::info); }

void ShowTestInfo::Start() { periodEnd_ = engine::Time::realtimeSinceStartup + fpsMeasurePeriod; }

// Counts frames over a stretch of real time, so a changed time scale does not distort the rate.
// With a period of 0.5 seconds, 30 frames are shown as 60.
void ShowTestInfo::Update() {
    ++count_;
    if (engine::Time::realtimeSinceStartup > periodEnd_) {
        rate_ = static_cast<int>(count_ / fpsMeasurePeriod);
        count_ = 0;
        // The end moves on by one period instead of restarting from the present moment, so small
        // overruns do not add up.
        periodEnd_ += fpsMeasurePeriod;
        // The count and rate are kept even when no text is assigned; only the display is skipped.
        if (engine::ui::Text* t = info.Get())
            t->SetText(engine::text::Substitute(display, {engine::text::FormatInt(rate_)}));
    }
}

// ---- BatchScene

ENGINE_COMPONENT(BatchScene, engine::Component)
void BatchScene::Describe(engine::TypeBuilder<BatchScene>& t) {
    t.Field("dontDestoy", &BatchScene::dontDestoy);
    t.Method("ClearPre", &BatchScene::ClearPre);
}

void BatchScene::Start() {
    // Passes on the root of the hierarchy, so the whole tree this object belongs to is kept, not
    // just the object itself.
    if (dontDestoy)
        if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject()->transform()->root()->gameObject());
}

// ---- ColorDoor

ENGINE_COMPONENT(ColorDoor, engine::Component)
void ColorDoor::Describe(engine::TypeBuilder<ColorDoor>& t) { t.Field("mat", &ColorDoor::mat); }

// The first tween starts from the material's own colour. One pass takes 0.9 seconds, three times
// 0.3, and Restart begins the next one from the beginning rather than running backwards.
void ColorDoor::Start() {
    mat = OwnMaterial(*this);
    if (!mat) return;
    auto seq = engine::tween::NewSequence();
    seq.Append(MaterialColorTo(mat, {0.5f, 0, 0, 0.5f}, 0.3f).SetEase(engine::tween::Ease::Linear));
    seq.Append(MaterialColorTo(mat, {0, 0.5f, 0, 0.5f}, 0.3f).SetEase(engine::tween::Ease::Linear));
    seq.Append(MaterialColorTo(mat, {0.5f, 0.4607843f, 0.0078431f, 0.5f}, 0.3f).SetEase(engine::tween::Ease::Linear));
    // Looping is set on the sequence, so the three colours repeat as a unit and one handle is
    // enough to stop them.
    seq.SetLoops(-1, engine::tween::LoopType::Restart);
    loop_ = seq;
    KeepWhileAlive(loop_, this);
}

void ColorDoor::OnDestroy() { loop_.Kill(); }

// ---- LampCull

ENGINE_COMPONENT(LampCull, engine::Component)
void LampCull::Describe(engine::TypeBuilder<LampCull>& t) {
    t.Field("light", &LampCull::light);
    t.Method("OnBecameVisible", &LampCull::OnBecameVisible);
    t.Method("OnBecameInvisible", &LampCull::OnBecameInvisible);
}

// The light starts switched off and waits for OnBecameVisible, so lamps that have not come into
// view cost no lighting.
void LampCull::Start() {
    if (engine::Component* l = light.Get()) l->SetEnabled(false);
}
void LampCull::OnBecameVisible() {
    if (engine::Component* l = light.Get()) l->SetEnabled(true);
}
void LampCull::OnBecameInvisible() {
    if (engine::Component* l = light.Get()) l->SetEnabled(false);
}

// ---- LevelCreator

ENGINE_COMPONENT(LevelCreator, engine::Component)
void LevelCreator::Describe(engine::TypeBuilder<LevelCreator>& t) {
    t.Field("missionlist", &LevelCreator::missionlist);
    t.Field("finallist", &LevelCreator::finallist);
    t.Field("startpoint", &LevelCreator::startpoint);
    t.Field("number", &LevelCreator::number);
    t.Method("CreartLevel", &LevelCreator::CreartLevel);
}

// Chooses what stays by taking it out of the lists, then destroys what is left in them. With 10
// missions and number 3, three missions survive, one of the other seven lends its place to the
// start point, and those seven are destroyed; of the finals one survives.
void LevelCreator::CreartLevel() {
    auto takeOut = [](std::vector<engine::Ref<engine::GameObject>>& list) -> engine::GameObject* {
        // The pick is empty when the list is, and null is returned. A list entry whose object no
        // longer exists also returns null, so it uses up a draw and counts as a shortage.
        auto i = engine::Random::PickIndex(list.size());
        if (!i) return nullptr;
        engine::GameObject* go = list[*i].Get();
        // Only the reference is dropped. The object stays in the scene and escapes the clean-up at
        // the end.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*i));
        return go;
    };
    bool shortList = false;
    for (int n = 0; n < number; ++n)
        if (!takeOut(missionlist)) shortList = true;
    // Drawn after the missions were taken out, so the start never falls on a mission that stays.
    // The place is not removed from the list, because its object is to be destroyed with the rest.
    if (auto i = engine::Random::PickIndex(missionlist.size())) {
        engine::GameObject* place = missionlist[*i].Get();
        if (engine::Transform* s = startpoint.Get(); s && place) {
            s->SetPositionAndRotation(place->transform()->position(), place->transform()->rotation());
            // The lift of 2.5 follows the start point's own up direction, so the rotation has to
            // be copied first; on a tilted place it leans with it.
            s->SetPosition(s->position() + s->up() * 2.5f);
        }
    } else {
        shortList = true;
    }
    if (!takeOut(finallist)) shortList = true;
    if (shortList) engine::LogWarning("LevelCreator: the lists hold fewer objects than the level draws", this);
    // This must stay behind the start point's placement, which reads one of these objects.
    // Emptying the lists means a second call finds nothing to draw, destroys nothing and only logs
    // the warning.
    for (auto* list : {&missionlist, &finallist}) {
        for (auto& r : *list)
            if (engine::GameObject* go = r.Get()) engine::DestroyImmediate(go);
        list->clear();
    }
}

// ---- LightChange

ENGINE_COMPONENT(LightChange, engine::Component)
void LightChange::Describe(engine::TypeBuilder<LightChange>& t) { t.Field("slight", &LightChange::slight); }

// Works on a copy of the reference, so the lambdas do not depend on this component. Without a
// light no tween is built, and OnDestroy kills an empty handle.
void LightChange::Start() {
    engine::Ref<engine::Light> ref = slight;
    if (!ref) return;
    auto to = [ref](Color end) {
        return engine::tween::To<Color>(
            [ref] { return ref ? ref->color : Color::White(); },
            [ref](Color c) {
                if (engine::Light* l = ref.Get()) l->color = c;
            },
            end, 0.5f);
    };
    auto seq = engine::tween::NewSequence();
    seq.Append(to({1, 0, 0, 1})).Append(to({0, 1, 0, 1})).Append(to({0, 0, 1, 1}));
    // Yoyo runs the pass of 1.5 seconds forwards and then backwards, so after blue the light
    // returns through green and red with no jump.
    seq.SetLoops(-1, engine::tween::LoopType::Yoyo);
    loop_ = seq;
    KeepWhileAlive(loop_, this);
}

void LightChange::OnDestroy() { loop_.Kill(); }

// ---- Pai

ENGINE_COMPONENT(Pai, engine::Component)
void Pai::Describe(engine::TypeBuilder<Pai>& t) { t.Field("mat", &Pai::mat); }

// Fades from the material's own colour to a half-transparent grey in 0.8 seconds and back again,
// on an instance of its own, so neighbours with the same material do not pulse along.
void Pai::Start() {
    mat = OwnMaterial(*this);
    if (!mat) return;
    loop_ = MaterialColorTo(mat, {0.5f, 0.5f, 0.5f, 0.5f}, 0.8f);
    loop_.SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo);
    KeepWhileAlive(loop_, this);
}

void Pai::OnDestroy() { loop_.Kill(); }

// ---- Replace

ENGINE_COMPONENT(Replace, engine::Component)
void Replace::Describe(engine::TypeBuilder<Replace>& t) { t.Field("replaceObj", &Replace::replaceObj); }

// The template's copy takes over this object's world position, rotation and parent, but not its
// scale. This object is destroyed in either case, so without a template only the warning remains.
void Replace::Awake() {
    engine::Transform* own = transform();
    if (replaceObj) {
        if (engine::GameObject* copy = engine::Instantiate(replaceObj, own->position(), own->rotation()))
            copy->transform()->SetParent(own->parent(), true);
    } else {
        engine::LogWarning("Replace: no template to put in place of " + gameObject()->name(), this);
    }
    engine::Destroy(gameObject());
}

// ---- RoadPoint

ENGINE_COMPONENT(RoadPoint, engine::Component)
void RoadPoint::Describe(engine::TypeBuilder<RoadPoint>& t) { t.Field("next", &RoadPoint::next); }

void RoadPoint::Start() { engine::Destroy(gameObject()); }

// An unlinked point absorbs the one it touches: if this has no next and the touched point leads to
// C, this now leads to C and the touched one is destroyed. A point that already has a link changes
// nothing.
void RoadPoint::OnTriggerEnter(engine::Collider& other) {
    if (next) return;
    RoadPoint* touched = other.GetComponent<RoadPoint>();
    // Destruction is deferred, so a point absorbed earlier can still report contacts; the pending
    // test keeps it from being absorbed twice.
    if (!touched || touched == this || touched->IsDestroyPending()) return;
    next = touched->next;
    engine::Destroy(touched->gameObject());
}

// ---- Dontde

ENGINE_COMPONENT(Dontde, engine::Component)
void Dontde::Describe(engine::TypeBuilder<Dontde>& t) { t.Method("sas", &Dontde::sas); }

void Dontde::Start() {
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(transform()->root()->gameObject());
}

// The loop ends only because each tree is gone at once: with a deferred destroy, Find would return
// the same object again and again.
void Dontde::sas() {
    while (engine::GameObject* tree = engine::GameObject::Find("Tree")) engine::DestroyImmediate(tree);
}

// ---- FixToTarget

ENGINE_COMPONENT(FixToTarget, engine::Component)
void FixToTarget::Describe(engine::TypeBuilder<FixToTarget>& t) { t.Field("target", &FixToTarget::target); }

// Runs after the Update calls, so the target's movement in this frame is already included. Only
// position and forward are copied; a roll of the target about its forward axis is not.
void FixToTarget::LateUpdate() {
    engine::Transform* t = target.Get();
    if (!t) return;
    transform()->SetPosition(t->position());
    transform()->SetForward(t->forward());
}

// ---- FaceToMainCamera

ENGINE_COMPONENT(FaceToMainCamera, engine::Component)
void FaceToMainCamera::Describe(engine::TypeBuilder<FaceToMainCamera>& t) {
    t.Field("requireMainCamera", &FaceToMainCamera::requireMainCamera);
    t.Field("target", &FaceToMainCamera::target);
    t.Field("current", &FaceToMainCamera::current);
    t.Field("targetForward", &FaceToMainCamera::targetForward);
    t.Field("direction", &FaceToMainCamera::direction);
}

// A main camera, if there is one, replaces a target set in content. If none is found, that target
// stays.
void FaceToMainCamera::Start() {
    if (requireMainCamera)
        if (engine::Camera* cam = engine::Camera::main()) target = cam->transform();
    current = transform();
}

// Turns about the vertical only, as the height difference is dropped. The vector runs from the
// target to the object, so a positive direction faces away: an object at z 5 with its target at z
// 0 looks along +z, and with -1 it looks at the target. A direction of 0 ends in the early return
// below.
void FaceToMainCamera::Update() {
    engine::Transform* t = target.Get();
    if (!t) return;
    const Vector3 own = transform()->position();
    const Vector3 at = t->position();
    targetForward = Vector3((own.x - at.x) * direction, 0, (own.z - at.z) * direction);
    const float length = std::sqrt(targetForward.x * targetForward.x + targetForward.z * targetForward.z);
    // Straight above or below the target there is no heading: the object keeps the one it has.
    if (length <= 1e-5f) {
        targetForward = Vector3(0);
        return;
    }
    transform()->SetForward(targetForward / length);
}

// ---- MaterialOffsetMoving

ENGINE_COMPONENT(MaterialOffsetMoving, engine::Component)
void MaterialOffsetMoving::Describe(engine::TypeBuilder<MaterialOffsetMoving>& t) {
    t.Field("ignoreTimeScale", &MaterialOffsetMoving::ignoreTimeScale);
    t.Field("oldUvOffset", &MaterialOffsetMoving::oldUvOffset);
    t.Field("nowUvOffset", &MaterialOffsetMoving::nowUvOffset);
    t.Field("nowUvSpeed", &MaterialOffsetMoving::nowUvSpeed);
    t.Field("targetMaterial", &MaterialOffsetMoving::targetMaterial);
}

// Remembers the offset found at this moment, which OnDestroy writes back.
void MaterialOffsetMoving::OnEnable() {
    if (!targetMaterial) return;
    oldUvOffset = nowUvOffset = targetMaterial->mainTextureOffset;
}

void MaterialOffsetMoving::Update() {
    if (!targetMaterial) return;
    const float dt = static_cast<float>(ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime);
    // Keeps the fractional part, so 1.25 becomes 0.25 and -0.25 becomes 0.75. For a repeating
    // texture both look the same, and the offset cannot grow until float precision makes the
    // movement jerky.
    auto wrap = [](float v) { return std::clamp(v - std::floor(v), 0.0f, 1.0f); };
    nowUvOffset += nowUvSpeed * dt;
    nowUvOffset = {wrap(nowUvOffset.x), wrap(nowUvOffset.y)};
    targetMaterial->mainTextureOffset = nowUvOffset;
}

// The offset is written into the assigned material itself, not into a copy, so it would stay
// shifted for its other users unless put back.
void MaterialOffsetMoving::OnDestroy() {
    if (targetMaterial) targetMaterial->mainTextureOffset = oldUvOffset;
}

// ---- RandomMaterial

ENGINE_COMPONENT(RandomMaterial, engine::Component)
void RandomMaterial::Describe(engine::TypeBuilder<RandomMaterial>& t) {
    t.Field("id", &RandomMaterial::id);
    t.Field("colorfulMaterial", &RandomMaterial::colorfulMaterial);
    t.Field("meshRenderer", &RandomMaterial::meshRenderer);
    t.Field("additionRenderer", &RandomMaterial::additionRenderer);
    t.Method("SetMaterial", &RandomMaterial::SetMaterial);
    t.Method("NextColorMaterial", &RandomMaterial::NextColorMaterial);
}

// An empty list yields no index. The id then stays as configured, and SetMaterial rejects it
// because no index is in range.
void RandomMaterial::Start() {
    if (auto i = engine::Random::PickIndex(colorfulMaterial.size())) id = static_cast<int>(*i);
    SetMaterial(id);
}

// An index out of range changes nothing. The id is not updated here, so after a direct call
// NextColorMaterial continues from the former id, not from this index.
void RandomMaterial::SetMaterial(int index) {
    if (index < 0 || index >= static_cast<int>(colorfulMaterial.size())) return;
    const auto& m = colorfulMaterial[static_cast<size_t>(index)];
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetSharedMaterial(m);
    for (auto& extra : additionRenderer)
        if (engine::MeshRenderer* r = extra.Get()) r->SetSharedMaterial(m);
}

void RandomMaterial::NextColorMaterial() {
    if (colorfulMaterial.empty()) return;
    // Wraps round at the end: with three materials, 2 is followed by 0. The check for an empty
    // list above also prevents a remainder by zero.
    id = (id + 1) % static_cast<int>(colorfulMaterial.size());
    SetMaterial(id);
}

// ---- RigidbodyisKinematicChecker

ENGINE_COMPONENT(RigidbodyisKinematicChecker, engine::Component)
void RigidbodyisKinematicChecker::Describe(engine::TypeBuilder<RigidbodyisKinematicChecker>& t) {
    t.Field("targetRigidbody", &RigidbodyisKinematicChecker::targetRigidbody);
    t.Field("wheels", &RigidbodyisKinematicChecker::wheels);
    t.Field("freshInterval", &RigidbodyisKinematicChecker::freshInterval);
    t.Field("preIskinematicState", &RigidbodyisKinematicChecker::preIskinematicState);
    t.Method("Reset", &RigidbodyisKinematicChecker::Reset);
    t.Method("EnableWheels", &RigidbodyisKinematicChecker::EnableWheels);
}

// Fills the references from the object itself. The argument true includes wheels on inactive
// children, and clearing first keeps repeated calls from listing a wheel twice.
void RigidbodyisKinematicChecker::Reset() {
    targetRigidbody = GetComponent<engine::Rigidbody>();
    wheels.clear();
    for (engine::WheelCollider* w : GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(w);
}

// Reacts only to a change of the kinematic flag. When the body goes back to being simulated, the
// wheels are switched off and come on again after freshInterval; when it becomes kinematic, only
// the new state is noted.
void RigidbodyisKinematicChecker::Update() {
    engine::Rigidbody* body = targetRigidbody.Get();
    if (!body) return;
    const bool kinematic = body->isKinematic();
    if (kinematic == preIskinematicState) return;
    // Stored before the early return below, so the change to kinematic is remembered too;
    // otherwise the way back would not be recognised as a change.
    preIskinematicState = kinematic;
    if (kinematic) return;
    for (auto& w : wheels)
        if (engine::WheelCollider* wheel = w.Get()) wheel->SetEnabled(false);
    Invoke([this] { EnableWheels(); }, freshInterval, "EnableWheels");
}

// Enables each listed wheel without looking at its earlier state, so a wheel that was off before
// the body's change is on afterwards.
void RigidbodyisKinematicChecker::EnableWheels() {
    for (auto& w : wheels)
        if (engine::WheelCollider* wheel = w.Get()) wheel->SetEnabled(true);
}

// ---- SetGroundPosition

ENGINE_ENUM_NAMES(SetGroundPosition::GroundPositionType, "Higher", "Lower", "Both");
ENGINE_COMPONENT(SetGroundPosition, engine::Component)
void SetGroundPosition::Describe(engine::TypeBuilder<SetGroundPosition>& t) {
    t.Field("groundLayer", &SetGroundPosition::groundLayer);
    t.Field("groundDetectOffset", &SetGroundPosition::groundDetectOffset);
    t.Field("upOffset", &SetGroundPosition::upOffset);
    t.Field("setTOGroundInAwake", &SetGroundPosition::setTOGroundInAwake);
    t.Field("setTOGroundStart", &SetGroundPosition::setTOGroundStart);
    t.Field("setUpDirection", &SetGroundPosition::setUpDirection);
    t.Field("groundPosiiton", &SetGroundPosition::groundPosiiton);
    t.Field("checkGroudObject", &SetGroundPosition::checkGroudObject);
    t.Field("positionType", &SetGroundPosition::positionType);
    t.Method("SetTOGround", &SetGroundPosition::SetTOGround);
}

void SetGroundPosition::Awake() {
    if (setTOGroundInAwake) SetTOGround();
}

void SetGroundPosition::Start() {
    if (setTOGroundStart) SetTOGround();
}

// Looks for ground from d above the source to d below it: source height 10 and d 5 cover 15 down
// to 5. Of the accepted hits the highest wins: with a source at 10 and hits at 12, 9 and 6, Higher
// and Both give 12 and Lower gives 9. With no hit the source comes back, with a zero normal and a
// null collider, which is how callers recognise it.
Vector3 SetGroundPosition::GetGroundPosition(Vector3 source, float d, uint32_t mask, Vector3* normal,
                                             engine::Collider** collider, GroundPositionType type) {
    const Vector3 from = source + Vector3(0, d, 0);
    const auto hits = engine::Physics::RaycastAll(from, Vector3(0, -1, 0), 2 * d, mask,
                                                  engine::QueryTriggerInteraction::Collide);
    const engine::RaycastHit* best = nullptr;
    for (const engine::RaycastHit& h : hits) {
        // An object switched off for the search (the one being grounded) is not ground.
        if (!h.collider || h.collider->isTrigger() || !h.collider->gameObject()->activeInHierarchy()) continue;
        // A hit exactly at the source's height passes both this test and the next, so an object
        // already on the ground stays there in either mode.
        if (type == GroundPositionType::Higher && h.point.y < source.y) continue;
        if (type == GroundPositionType::Lower && h.point.y > source.y) continue;
        // The loop compares all hits itself, so it does not depend on the order in which the ray
        // cast returns them.
        if (best && h.point.y < best->point.y) continue;
        best = &h;
    }
    if (normal) *normal = best ? best->normal : Vector3(0);
    if (collider) *collider = best ? best->collider : nullptr;
    return best ? best->point : source;
}

Vector3 SetGroundPosition::GetGroundPosition(Vector3 source, float d, uint32_t mask, engine::Collider** collider,
                                             GroundPositionType type) {
    return GetGroundPosition(source, d, mask, nullptr, collider, type);
}

// Reads the transform afresh on each call. SetTOGround relies on this: it moves the object only at
// the end, so its second search starts from the same place as its first.
Vector3 SetGroundPosition::Search(Vector3* normal, engine::Collider** collider) const {
    return GetGroundPosition(transform()->position(), static_cast<float>(groundDetectOffset),
                             static_cast<uint32_t>(groundLayer), normal, collider, positionType);
}

// Puts the object on the ground below or above it. It is inactive while searching, since
// GetGroundPosition skips inactive objects and its own colliders would otherwise pass as ground.
// The former active state comes back at the end, so an object that was off stays off.
void SetGroundPosition::SetTOGround() {
    engine::GameObject* go = gameObject();
    const bool wasActive = go->activeSelf();
    go->SetActive(false);
    Vector3 normal(0);
    engine::Collider* hit = nullptr;
    groundPosiiton = Search(&normal, &hit) + Vector3(0, upOffset, 0);
    if (checkGroudObject && hit) {
        // Something standing on a grounded object waits until that object has landed, then looks again.
        SetGroundPosition* below = hit->GetComponentInParent<SetGroundPosition>();
        if (below && below != this) {
            // The call recurses down a stack, so the lowest object lands first. As this object is
            // still inactive, the one below cannot land on it, and two objects cannot keep calling
            // each other.
            below->SetTOGround();
            groundPosiiton = Search(&normal, &hit) + Vector3(0, upOffset, 0);
        }
    }
    engine::Transform* t = transform();
    t->SetPosition(groundPosiiton);
    // With no ground found the normal is zero and the rotation stays as it was.
    if (setUpDirection && glm::length(normal) > 1e-5f) {
        // Tilt with the ground, keeping the heading (the rotation about the vertical) it had.
        const float heading = engine::QuaternionToEuler(t->rotation()).y;
        const Vector3 n = glm::normalize(normal);
        // The axis lies across the slope and the angle is the slope itself: a normal of (0.5,
        // 0.866, 0) gives the axis -z and 30 degrees, which tips up towards +x. Rounding can push
        // n.y just past 1, where acos has no result, hence the clamp.
        const Vector3 axis = glm::cross(Vector3(0, 1, 0), n);
        const float angle = std::acos(std::clamp(n.y, -1.0f, 1.0f));
        // On level ground the cross product is zero and cannot be normalised, so the identity
        // rotation, written w first, takes its place.
        const engine::Quaternion tilt = glm::length(axis) > 1e-6f ? glm::angleAxis(angle, glm::normalize(axis))
                                                                  : engine::Quaternion(1, 0, 0, 0);
        // The right-hand factor applies first: the object turns to its heading while upright and
        // is then tilted in world space. Swapped, the tilt would turn with the heading and no
        // longer match the ground.
        t->SetRotation(tilt * engine::EulerToQuaternion({0, heading, 0}));
    }
    go->SetActive(wasActive);
}

// ---- SetParent

ENGINE_COMPONENT(SetParent, engine::Component)
void SetParent::Describe(engine::TypeBuilder<SetParent>& t) {
    t.Field("targetParent", &SetParent::targetParent);
    t.Field("initAwake", &SetParent::initAwake);
    t.Field("worldPositionStays", &SetParent::worldPositionStays);
    t.Method("SetToTargetParent", &SetParent::SetToTargetParent);
}

// Exactly one of Awake and Start attaches the object, depending on initAwake, so it is not
// attached twice during start-up.
void SetParent::Awake() {
    if (initAwake) SetToTargetParent();
}

void SetParent::Start() {
    if (!initAwake) SetToTargetParent();
}

// With worldPositionStays the object keeps its place in the world; without it the local values
// stay and are read relative to the new parent. A missing target leaves the present parent.
void SetParent::SetToTargetParent() {
    if (engine::Transform* p = targetParent.Get()) transform()->SetParent(p, worldPositionStays);
}
