/*
 * Drives gauges, stretched lines, particles, cubemap faces, renderer states, layers and followed
 * transforms, most of them recomputed in Update from fields set beforehand. The components share
 * no state with each other, and an unassigned reference skips the part that needs it. In
 * ImageSlot, Init and FreshInfo set the target fraction, Update moves the shown fraction toward it
 * and Refresh writes the shown one out. MeshRendererInit and SetGameObjectLayer apply their
 * setting by themselves only at the beginning, in Awake or in Start as initInAwake says.
 */
#include "tools/scene_behaviours.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_host.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_tween_old.h"

ENGINE_ENUM_NAMES(LineItemTrack::LineAxis, "X", "Y", "Z");
ENGINE_ENUM_NAMES(RenderSkyboxCubemap::TextureFormat, "RGB24", "RGBA32");

using engine::Vector3;

namespace {
// Does not clamp t, so a value outside 0 to 1 would run past the ends; the callers in ImageSlot
// pass clamped fractions.
Vector3 Lerp3(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- ImageSlot ----

ENGINE_COMPONENT(ImageSlot, engine::Component)

void ImageSlot::Describe(engine::TypeBuilder<ImageSlot>& t) {
    t.Field("head", &ImageSlot::head);
    t.Field("middle", &ImageSlot::middle);
    t.Field("trail", &ImageSlot::trail);
    t.Field("strFormat", &ImageSlot::strFormat);
    t.Field("onlyShowPercent", &ImageSlot::onlyShowPercent);
    t.Field("onlyShowTotal", &ImageSlot::onlyShowTotal);
    t.Field("onlyShowCurrent", &ImageSlot::onlyShowCurrent);
    t.Field("text", &ImageSlot::text);
    t.Field("maxSlot", &ImageSlot::maxSlot);
    t.Field("targetSlot", &ImageSlot::targetSlot);
    t.Field("currentSlot", &ImageSlot::currentSlot);
    t.Field("currentImage", &ImageSlot::currentImage);
    t.Field("currentTargetImage", &ImageSlot::currentTargetImage);
    t.Field("targetMaxImage", &ImageSlot::targetMaxImage);
    t.Field("colorChangeImage", &ImageSlot::colorChangeImage);
    t.Field("normalColor", &ImageSlot::normalColor);
    t.Field("warningColor", &ImageSlot::warningColor);
    t.Field("targetPercent", &ImageSlot::targetPercent);
    t.Field("currentPercent", &ImageSlot::currentPercent);
    t.Field("targetPoleImage", &ImageSlot::targetPoleImage);
    t.Field("currentPoleImage", &ImageSlot::currentPoleImage);
    t.Field("targetPoleStartLocalPosition", &ImageSlot::targetPoleStartLocalPosition);
    t.Field("targetPoleEndLocalPosition", &ImageSlot::targetPoleEndLocalPosition);
    t.Field("rotationPointer", &ImageSlot::rotationPointer);
    t.Field("targetRotationPointerStartRotation", &ImageSlot::targetRotationPointerStartRotation);
    t.Field("targetRotationPointerEndRotation", &ImageSlot::targetRotationPointerEndRotation);
    t.Field("warningImage", &ImageSlot::warningImage);
    t.Field("warningTimeLeft", &ImageSlot::warningTimeLeft);
    t.Field("warningTween", &ImageSlot::warningTween);
    t.Field("warningFillValue", &ImageSlot::warningFillValue);
    t.Field("maxDelataSpeed", &ImageSlot::maxDelataSpeed);
    t.Field("upFillTweening", &ImageSlot::upFillTweening);
    t.Field("downFillTweening", &ImageSlot::downFillTweening);
    t.Method("Refresh", &ImageSlot::Refresh);
    t.Method("FreshValue", &ImageSlot::FreshValue);
}

float ImageSlot::Fraction(float value, float max) {
    // Catches a zero max as well as NaN and overflowing quotients, so a gauge without a maximum
    // reads 0. The result is not limited to 1: 150 of 100 gives 1.5, and callers clamp it where
    // they need to.
    if (!(max != 0) || !std::isfinite(value / max)) return 0.0f;
    return value / max;
}

// A gauge set up in content (maxSlot given) shows its start value at once.
void ImageSlot::Start() {
    // A negative currentPercent means that nothing has been shown yet. If other code called Init
    // before Start, the fraction is already 0 or more and its values are not overwritten here.
    if (currentPercent < 0 && maxSlot != 0) Init(maxSlot, targetSlot);
}

void ImageSlot::Init(float max, float target) {
    // Starts the gauge empty: target is only the marked amount, shown by targetMaxImage as its
    // share of max, while the current value begins at 0. With max 200 and target 50 that image is
    // filled to 0.25.
    currentSlot = 0;
    maxSlot = max;
    targetSlot = target;
    if (engine::ui::Image* img = targetMaxImage.Get()) img->fillAmount = Fraction(target, max);
    // Comes last because FreshInfo divides by maxSlot, and the Refresh it leads to prints
    // targetSlot.
    FreshInfo(0, true);
}

// Sets where the gauge is heading. The target image and the target pole jump there at once, while
// the current ones follow step by step in Update unless refreshImmediately is set.
void ImageSlot::FreshInfo(float currentValue, bool refreshImmediately) {
    currentSlot = currentValue;
    // Clamped, so values above maxSlot or below 0 stop at the ends of the gauge; currentSlot keeps
    // the raw value for the text.
    targetPercent = std::clamp(Fraction(currentValue, maxSlot), 0.0f, 1.0f);
    if (engine::ui::Image* img = currentTargetImage.Get()) img->fillAmount = targetPercent;
    if (engine::ui::Image* pole = targetPoleImage.Get())
        pole->transform()->SetLocalPosition(Lerp3(targetPoleStartLocalPosition, targetPoleEndLocalPosition, targetPercent));
    if (refreshImmediately) {
        // Equal fractions also tell Update that there is no way left to go, so no movement
        // follows.
        currentPercent = targetPercent;
        Refresh();
    }
}

void ImageSlot::Refresh() {
    // p is the guarded fraction for the pole, the colour and the needle: NaN counts as 0, and a
    // value not yet set, which is negative, rests at the start position.
    const float p = std::isnan(currentPercent) ? 0.0f : std::clamp(currentPercent, 0.0f, 1.0f);
    if (engine::ui::Text* label = text.Get()) {
        auto fmt = [this](float v) { return engine::text::Format(v, strFormat); };
        std::string s;
        // The first flag that is set wins, in the order percent, current, total; without one the
        // full form is built. trail is added in every form, head and middle only in the full one.
        // The percent form prints the fraction itself, so 0.25 is passed to strFormat as 0.25 and
        // not as 25.
        if (onlyShowPercent) s = fmt(currentPercent) + trail;
        else if (onlyShowCurrent) s = fmt(currentSlot) + trail;
        else if (onlyShowTotal) s = fmt(targetSlot) + trail;
        else s = head + fmt(currentSlot) + middle + fmt(targetSlot) + trail;
        label->SetText(s);
    }
    if (engine::ui::Image* img = currentImage.Get()) img->fillAmount = currentPercent;
    if (engine::ui::Image* pole = currentPoleImage.Get())
        pole->transform()->SetLocalPosition(Lerp3(targetPoleStartLocalPosition, targetPoleEndLocalPosition, p));
    // The colour follows the shown fraction: normalColor at 0, warningColor at 1 and a mix in
    // between.
    if (engine::ui::Image* img = colorChangeImage.Get()) img->color = engine::Color::Lerp(normalColor, warningColor, p);
    if (engine::Transform* needle = rotationPointer.Get())
        needle->SetLocalRotation(engine::EulerToQuaternion(
            Lerp3(targetRotationPointerStartRotation, targetRotationPointerEndRotation, p)));
}

void ImageSlot::Update() {
    const float dt = static_cast<float>(engine::Time::deltaTime);
    // 1. The warning: the image shows while the shown fraction is in the range; after 2 s of warning in all the
    // warning tween plays, once in the component's life.
    if (engine::ui::Image* img = warningImage.Get()) {
        // x and y are the lower and upper end of the range, both included.
        const bool on = warningFillValue.x <= currentPercent && currentPercent <= warningFillValue.y;
        engine::Transform* t = img->transform();
        if (!on) {
            // The image is hidden through a zero scale while its object stays active. The scale is
            // written only when it differs, not on every frame.
            if (t->localScale() != Vector3(0, 0, 0)) t->SetLocalScale({0, 0, 0});
        } else {
            if (t->localScale() != Vector3(1, 1, 1)) t->SetLocalScale({1, 1, 1});
            if (warningTimeLeft > 0) {
                // Counts down only while the warning is showing and is not refilled here when it
                // ends: warnings of 1.5 s and 0.5 s together use up 2 s. At 0 or below, the test
                // above keeps this block from running again.
                warningTimeLeft -= dt;
                UITween_old::UITween* tw = warningTween.Get();
                if (warningTimeLeft <= 0 && tw && !tw->isTweening) tw->Show();
            }
        }
    }
    // 2. At the target: the fill tweens go to their hidden state.
    if (currentPercent == targetPercent) {
        // Both lists are handled, as the last movement may have gone either way. Only tweens still
        // running are told to hide, so later frames at rest do nothing.
        for (auto* list : {&upFillTweening, &downFillTweening})
            for (auto& r : *list)
                if (UITween_old::UITween* tw = r.Get(); tw && tw->isTweening) tw->SetHide();
        return;
    }
    // 3. A bounded step toward the target.
    const float step = maxDelataSpeed * dt;
    const float rest = targetPercent - currentPercent;
    // Landing on the target when the rest is no larger than one step prevents swinging back and
    // forth around it. A fraction that is not finite could never get there by steps, so it jumps
    // as well.
    if (!std::isfinite(currentPercent) || std::fabs(rest) <= step) currentPercent = targetPercent;
    else currentPercent += rest > 0 ? step : -step;
    Refresh();
    auto& list = targetPercent < currentPercent ? downFillTweening : upFillTweening;
    for (auto& r : list)
        if (UITween_old::UITween* tw = r.Get(); tw && !tw->isTweening) tw->Show();
}

// ---- LineItemTrack ----

ENGINE_COMPONENT(LineItemTrack, engine::Component)

void LineItemTrack::Describe(engine::TypeBuilder<LineItemTrack>& t) {
    t.Field("axis", &LineItemTrack::axis);
    t.Field("rootItem", &LineItemTrack::rootItem);
    t.Field("targetDot", &LineItemTrack::targetDot);
    t.Field("unitLength", &LineItemTrack::unitLength);
    t.Field("UpDirection", &LineItemTrack::UpDirection);
    t.Field("targetScale", &LineItemTrack::targetScale);
    t.Method("FreshLine", &LineItemTrack::FreshLine);
    t.Method("AutoFindTarget", &LineItemTrack::AutoFindTarget);
    t.Method("RenameTarget", &LineItemTrack::RenameTarget);
    t.Method("CaculateUnitLength", &LineItemTrack::CaculateUnitLength);
    t.Method("Reset", &LineItemTrack::Reset);
}

void LineItemTrack::Reset() { rootItem = transform(); }

void LineItemTrack::SetValue(Vector3& v, LineAxis a, float value) const {
    switch (a) {
    case LineAxis::X: v.x = value; return;
    case LineAxis::Y: v.y = value; return;
    case LineAxis::Z: v.z = value; return;
    }
    // Reached when the axis holds a number outside the enum; v then stays as it was.
    engine::LogError("Error Axis " + std::to_string(static_cast<int>(a)), this);
}

float LineItemTrack::GetValue(const Vector3& v, LineAxis a) const {
    switch (a) {
    case LineAxis::X: return v.x;
    case LineAxis::Y: return v.y;
    case LineAxis::Z: return v.z;
    }
    engine::LogError("Error Axis " + std::to_string(static_cast<int>(a)), this);
    return 0;
}

void LineItemTrack::FreshLine() {
    engine::Transform* root = rootItem.Get();
    engine::Transform* dot = targetDot.Get();
    if (!root || !dot) return;
    // Works in world space, so root and dot need not share a parent. The line is first turned
    // toward the dot and then stretched along its axis to reach it.
    const Vector3 d = dot->position() - root->position();
    const float len = glm::length(d);
    // A target on the root keeps the last direction (a zero axis has no rotation).
    if (axis == LineAxis::X && len > 0.00001f) {
        // glm::rotation needs unit vectors, hence d / len. It gives the shortest turn from the
        // world axis to the direction, so the roll around the line is not controlled for X and Y.
        root->SetRotation(glm::rotation(Vector3(1, 0, 0), d / len));
    } else if (axis == LineAxis::Y && len > 0.00001f) {
        root->SetRotation(glm::rotation(Vector3(0, 1, 0), d / len));
    } else if (axis == LineAxis::Z && len > 0.00001f) {
        // Only the Z axis has a choice of up direction. Without UpDirection the root's present up
        // vector is used, which keeps its roll about as it is.
        engine::Transform* up = UpDirection ? UpDirection.Get() : root;
        root->LookAt(*dot, up->up());
    }
    // Prevents a division by zero below. The 1 is stored in the field, so an unset unitLength
    // stays at 1 from then on.
    if (unitLength == 0) unitLength = 1;
    Vector3 s = root->localScale();
    // The axis scale is put to 1 before measuring, because InverseTransformPoint divides by the
    // scale. With the scale 3 of the last frame still in place, a distance of 6 would measure as
    // 2, and the line would change its length from frame to frame.
    SetValue(s, axis, 1);
    root->SetLocalScale(s);
    // With the axis at 1 and no scaling above the root, a dot 6 away and a unitLength of 2 give a
    // scale of 3: the length of the unscaled item, stretched three times.
    SetValue(s, axis, glm::length(root->InverseTransformPoint(dot->position())) / unitLength);
    root->SetLocalScale(s);
    targetScale = s;
}

void LineItemTrack::CaculateUnitLength() {
    // Measures under the present scale, so call it when the line already reaches the dot
    // correctly. At a scale of 3 and a distance of 6 it stores 2, and FreshLine then arrives at 3
    // again.
    if (rootItem && targetDot) unitLength = glm::length(rootItem->InverseTransformPoint(targetDot->position()));
}

void LineItemTrack::AutoFindTarget() {
    engine::Transform* root = rootItem.Get();
    if (!root) return;
    const std::string name = gameObject()->name() + "Target";
    // The search goes below the root first and then below its parent, so the dot can be a child or
    // a sibling of the root. A line named "Beam" looks for "BeamTarget".
    engine::Transform* found = root->Find(name);
    if (!found && root->parent()) found = root->parent()->Find(name);
    // Assigned even when nothing was found, so a failed search clears the earlier target and
    // FreshLine then leaves the line alone.
    targetDot = found;
}

void LineItemTrack::RenameTarget() {
    // Gives the dot the very name AutoFindTarget looks for, so the link can be found again by
    // name; renaming this object later breaks that match.
    if (targetDot) targetDot->gameObject()->SetName(gameObject()->name() + "Target");
}

void LineItemTrack::Update() { FreshLine(); }

// ---- MeshRendererInit ----

ENGINE_COMPONENT(MeshRendererInit, engine::Component)

void MeshRendererInit::Describe(engine::TypeBuilder<MeshRendererInit>& t) {
    t.Field("initInAwake", &MeshRendererInit::initInAwake);
    t.Field("targetRenderer", &MeshRendererInit::targetRenderer);
    t.Field("targetFlag", &MeshRendererInit::targetFlag);
    // The method is overloaded, so the cast selects the version with the bool parameter for
    // registration.
    t.Method("SetMeshRendererState", static_cast<void (MeshRendererInit::*)(bool)>(&MeshRendererInit::SetMeshRendererState));
    t.Method("Reset", &MeshRendererInit::Reset);
}

void MeshRendererInit::Reset() { targetRenderer = GetComponent<engine::MeshRenderer>(); }

void MeshRendererInit::SetMeshRendererState(bool flag) {
    // The flag is stored before it is applied, so it is kept even when there is no renderer, and a
    // later call without a parameter uses it.
    targetFlag = flag;
    SetMeshRendererState();
}

void MeshRendererInit::SetMeshRendererState() {
    engine::MeshRenderer* r = targetRenderer.Get();
    if (!r) {
        engine::LogError("Target MeshRenderer is null", this);
        return;
    }
    r->SetEnabled(targetFlag);
}

void MeshRendererInit::Awake() {
    // Awake and Start test the same flag in opposite ways, so with the flag unchanged the state is
    // applied by one of them and not by both. Start comes later and lets other components finish
    // their Awake first.
    if (initInAwake) SetMeshRendererState();
}

void MeshRendererInit::Start() {
    if (!initInAwake) SetMeshRendererState();
}

// ---- RealTimeParticle ----

ENGINE_COMPONENT(RealTimeParticle, engine::Component)

void RealTimeParticle::Describe(engine::TypeBuilder<RealTimeParticle>& t) {
    t.Field("useUnscaleDelta", &RealTimeParticle::useUnscaleDelta);
    t.Field("_particle", &RealTimeParticle::_particle);
}

void RealTimeParticle::Awake() {
    // An assigned particle system has priority; the one on this object is only the fallback.
    if (!_particle) _particle = GetComponent<engine::ParticleSystem>();
    // Real time is measured from here, so the first frame does not jump by the time since start.
    _timeAtLastFrame = static_cast<float>(engine::Time::realtimeSinceStartup);
}

void RealTimeParticle::Update() {
    engine::ParticleSystem* p = _particle.Get();
    if (!p) return;
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup);
    if (useUnscaleDelta) {
        _deltaTime = static_cast<float>(engine::Time::unscaledDeltaTime);
    } else {
        _deltaTime = now - _timeAtLastFrame;
        // Moved on in every frame, also while the game runs at normal speed. The first frame of a
        // pause therefore simulates one frame's time and not everything since Awake.
        _timeAtLastFrame = now;
    }
    // Acts only when time is stopped, with a small tolerance around 0. At any other time scale the
    // particle system is left to its normal update, and simulating here too would advance it
    // twice.
    if (std::fabs(engine::Time::timeScale) < 0.000001) {
        p->Simulate(_deltaTime);  // no restart; the systems below run on their own
        p->Play();
    }
}

// ---- RenderSkyboxCubemap ----

ENGINE_COMPONENT(RenderSkyboxCubemap, engine::Component)

void RenderSkyboxCubemap::Describe(engine::TypeBuilder<RenderSkyboxCubemap>& t) {
    t.Field("useRealtimeReflection", &RenderSkyboxCubemap::useRealtimeReflection);
    t.Field("frameCountInterval", &RenderSkyboxCubemap::frameCountInterval);
    t.Field("textureSize", &RenderSkyboxCubemap::textureSize);
    t.Field("renderCamera", &RenderSkyboxCubemap::renderCamera);
    t.Field("alwayCreatNew", &RenderSkyboxCubemap::alwayCreatNew);
    t.Field("targetFormat", &RenderSkyboxCubemap::targetFormat);
    t.Field("targetMaterials", &RenderSkyboxCubemap::targetMaterials);
    t.Field("targetProprotyNames", &RenderSkyboxCubemap::targetProprotyNames);
    t.Field("saveTexturesPath", &RenderSkyboxCubemap::saveTexturesPath);
}

std::shared_ptr<RenderSkyboxCubemap::Cubemap> RenderSkyboxCubemap::RenderCubemap() {
    // Counts calls, including those that draw nothing, whereas facesRendered_ grows only with
    // faces that were drawn.
    ++renderRequests_;
    // Even with alwayCreatNew the cubemap is dropped only when its format no longer matches;
    // otherwise the same faces are drawn over, also those a caller still holds from an earlier
    // return.
    if (cubemap && alwayCreatNew && cubemap->format != targetFormat) cubemap.reset();
    engine::Camera* cam = renderCamera.Get();
    // Returns the cubemap of an earlier call, or null if there was none, so callers must expect
    // null.
    if (!engine::RenderHost::HasContext() || !cam) return cubemap;  // headless: nothing to draw into
    if (!cubemap) {
        cubemap = std::make_shared<Cubemap>();
        // textureSize is read only on creation and limited to 1 to 4096: 0 becomes 1 and 5000
        // becomes 4096. Changing it later has no effect on an existing cubemap.
        cubemap->size = std::clamp(textureSize, 1, 4096);
        cubemap->format = targetFormat;
        for (auto& f : cubemap->faces) f = std::make_shared<engine::gfx::RenderTexture>(cubemap->size, cubemap->size);
    }
    // Each face: a square 90-degree view along one axis from the camera's place.
    static const Vector3 kForward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Paired with kForward by index. The up vector must not be parallel to the view direction, so
    // the two faces along y use the z axis instead.
    static const Vector3 kUp[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    engine::Transform* ct = cam->transform();
    // The camera is borrowed: its rotation, field of view and target texture are saved here and
    // put back after the loop. A return added in between would leave it turned, at 90 degrees and
    // drawing into a face.
    const engine::Quaternion rotation = ct->rotation();
    const float fov = cam->fieldOfView;
    const auto target = cam->targetTexture;
    cam->fieldOfView = 90;
    for (int i = 0; i < 6; ++i) {
        // Sets the world rotation, so the faces follow the world axes however the camera was
        // turned before.
        ct->SetRotation(glm::quatLookAtLH(kForward[i], kUp[i]));
        cam->targetTexture = cubemap->faces[static_cast<size_t>(i)];
        cam->Render();
        ++facesRendered_;
    }
    cam->targetTexture = target;
    cam->fieldOfView = fov;
    ct->SetRotation(rotation);
    // Our materials sample 2D textures: a material's property gets the face the camera looks along.
    for (size_t i = 0; i < targetMaterials.size() && i < targetProprotyNames.size(); ++i)
        if (targetMaterials[i]) targetMaterials[i]->SetTexture(targetProprotyNames[i], cubemap->faces[4]);
    return cubemap;
}

void RenderSkyboxCubemap::Update() {
    if (!useRealtimeReflection) return;
    // An interval of 3 renders on frames 0, 3, 6 and so on. Values below 1 render on every frame,
    // and the test for them also keeps a 0 out of the modulo.
    if (frameCountInterval >= 1 && engine::Time::frameCount % frameCountInterval != 0) return;
    RenderCubemap();
}

// ---- SetGameObjectLayer ----

ENGINE_COMPONENT(SetGameObjectLayer, engine::Component)

void SetGameObjectLayer::Describe(engine::TypeBuilder<SetGameObjectLayer>& t) {
    t.Field("targetlayerName", &SetGameObjectLayer::targetlayerName);
    t.Field("includeChildren", &SetGameObjectLayer::includeChildren);
    t.Field("initInAwake", &SetGameObjectLayer::initInAwake);
    t.Method("SetToTargetLayer", &SetGameObjectLayer::SetToTargetLayer);
    t.Method("Reset", &SetGameObjectLayer::Reset);
}

// Takes over the name of the object's present layer, so applying it right afterwards leaves this
// object's layer unchanged.
void SetGameObjectLayer::Reset() { targetlayerName = engine::Layers::LayerToName(gameObject()->layer()); }

void SetGameObjectLayer::SetToTargetLayer() {
    const int layer = engine::Layers::NameToLayer(targetlayerName);
    // An unknown name comes back as a negative number; nothing is changed then, neither here nor
    // on the children.
    if (layer < 0) {
        engine::LogError("SetGameObjectLayer: no layer named \"" + targetlayerName + "\"", this);
        return;
    }
    MorvelMethod::SetGameObjectLayer(gameObject(), layer, includeChildren);
}

void SetGameObjectLayer::Awake() {
    // As in MeshRendererInit, Awake and Start test initInAwake in opposite ways, so an unchanged
    // flag leads to one application.
    if (initInAwake) SetToTargetLayer();
}

void SetGameObjectLayer::Start() {
    if (!initInAwake) SetToTargetLayer();
}

// ---- TransformCenterPositionTrack ----

ENGINE_COMPONENT(TransformCenterPositionTrack, engine::Component)

void TransformCenterPositionTrack::Describe(engine::TypeBuilder<TransformCenterPositionTrack>& t) {
    t.Field("centerTransform", &TransformCenterPositionTrack::centerTransform);
    t.Field("position", &TransformCenterPositionTrack::position);
    t.Field("itemList", &TransformCenterPositionTrack::itemList);
    t.Field("autoTrack", &TransformCenterPositionTrack::autoTrack);
    t.Method("TrackCenterPosition", &TransformCenterPositionTrack::TrackCenterPosition);
    t.Method("Reset", &TransformCenterPositionTrack::Reset);
}

void TransformCenterPositionTrack::Reset() { centerTransform = transform(); }

Vector3 TransformCenterPositionTrack::ClampPosition(Vector3 current, Vector3 p, const compareFunction& f) {
    // Applies f to each axis separately, so with min or max it widens one corner of the bounding
    // box.
    return {f(current.x, p.x), f(current.y, p.y), f(current.z, p.z)};
}

void TransformCenterPositionTrack::TrackCenterPosition() {
    if (itemList.empty()) return;
    // Each corner starts at the opposite extreme, so the first item found replaces both.
    Vector3 lo(FLT_MAX), hi(-FLT_MAX);
    const compareFunction mn = [](float a, float b) { return std::min(a, b); };
    const compareFunction mx = [](float a, float b) { return std::max(a, b); };
    bool any = false;
    for (auto& r : itemList) {
        if (!r) continue;
        lo = ClampPosition(lo, r->position(), mn);
        hi = ClampPosition(hi, r->position(), mx);
        any = true;
    }
    // If no reference is left, the corners still hold their start values, whose sum is 0, and the
    // object would jump to the origin. Instead position keeps its last value.
    if (!any) return;
    // This is the middle of the bounding box and not the average: items at x = 0, 1 and 10 give 5,
    // not 3.67.
    position = (lo + hi) / 2.0f;
    // Items should not be children of centerTransform, as setting its position carries them along
    // and shifts the centre that the next call measures.
    if (centerTransform) centerTransform->SetPosition(position);
}

void TransformCenterPositionTrack::Start() {
    if (autoTrack) TrackCenterPosition();
}

void TransformCenterPositionTrack::Update() {
    if (autoTrack) TrackCenterPosition();
}

// ---- TransformTrack ----

ENGINE_COMPONENT(TransformTrack, engine::Component)

void TransformTrack::Describe(engine::TypeBuilder<TransformTrack>& t) {
    t.Field("tempValue", &TransformTrack::tempValue);
    t.Field("targetTrackPositionTransform", &TransformTrack::targetTrackPositionTransform);
    t.Field("currentPositionTransform", &TransformTrack::currentPositionTransform);
    t.Field("targetPositionValue", &TransformTrack::targetPositionValue);
    t.Field("trackPositionFlag", &TransformTrack::trackPositionFlag);
    t.Field("trackPositionUseLocalSpace", &TransformTrack::trackPositionUseLocalSpace);
    t.Field("targetTrackRotationTransform", &TransformTrack::targetTrackRotationTransform);
    t.Field("currentRotationTransform", &TransformTrack::currentRotationTransform);
    t.Field("targetRotaitionValue", &TransformTrack::targetRotaitionValue);
    t.Field("trackRotationFlag", &TransformTrack::trackRotationFlag);
    t.Field("trackRotationUseLocalSpace", &TransformTrack::trackRotationUseLocalSpace);
    t.Method("TrackInfo", &TransformTrack::TrackInfo);
    t.Method("Reset", &TransformTrack::Reset);
}

void TransformTrack::Reset() {
    // Both receivers become this object; the two sources remain as they are and have to be
    // assigned separately.
    currentPositionTransform = transform();
    currentRotationTransform = transform();
}

Vector3 TransformTrack::GetTargetValue(Vector3 target, Vector3 current, Vector3 flag) {
    // Each flag is both switch and factor: above 0 the target is taken times the flag, at 0 or
    // below the current value stays. Target (4, 5, 6), current (1, 2, 9) and flag (1, 0, 0.5) give
    // (4, 2, 3).
    return {flag.x > 0 ? target.x * flag.x : current.x, flag.y > 0 ? target.y * flag.y : current.y,
            flag.z > 0 ? target.z * flag.z : current.z};
}

void TransformTrack::TrackInfo() {
    engine::Transform* src = targetTrackPositionTransform.Get();
    engine::Transform* dst = currentPositionTransform.Get();
    // Position and rotation are handled independently, each with its own source, receiver, flags
    // and space, so a missing pair skips only its own half.
    if (src && dst) {
        const bool local = trackPositionUseLocalSpace;
        // Reading and writing use the same space. In local space the plain numbers are copied, so
        // two objects under different parents can stand in different places in the world.
        const Vector3 s = local ? src->localPosition() : src->position();
        tempValue = local ? dst->localPosition() : dst->position();
        targetPositionValue = GetTargetValue(s, tempValue, trackPositionFlag);
        if (local) dst->SetLocalPosition(targetPositionValue);
        else dst->SetPosition(targetPositionValue);
    }
    engine::Transform* rs = targetTrackRotationTransform.Get();
    engine::Transform* rd = currentRotationTransform.Get();
    if (rs && rd) {
        const bool local = trackRotationUseLocalSpace;
        const Vector3 s = local ? rs->localEulerAngles() : rs->eulerAngles();
        // tempValue is shared by both halves, so after a call with both pairs set it holds the
        // receiver's angles from before the change.
        tempValue = local ? rd->localEulerAngles() : rd->eulerAngles();
        // The flags work on Euler angles in degrees here: a flag of 0.5 on y turns the receiver to
        // 45 when the source reads 90.
        targetRotaitionValue = GetTargetValue(s, tempValue, trackRotationFlag);
        if (local) rd->SetLocalEulerAngles(targetRotaitionValue);
        else rd->SetEulerAngles(targetRotaitionValue);
    }
}

void TransformTrack::Update() { TrackInfo(); }
