/*
 * Keeps a list of the live cameras and converts points between world, viewport and pixel space.
 * Constructor and destructor maintain the list, from which main() and allCameras() choose. The
 * conversions rest on pixelRect(), which gives the aspect for the projection as well as the screen
 * mapping. No matrix or size is cached, so a changed rect, target or transform counts from the
 * next call. Drawing itself is handed to the render module.
 */
#include "engine/render/camera.h"


#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/core/game_object.h"
#include "engine/render/render_host.h"
#include "engine/render/render_pass.h"

ENGINE_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");

namespace engine {
namespace {
std::vector<Camera*>& Live() {
    // The vector is never deleted, so a camera destroyed during program exit can still take itself
    // off the list.
    static auto* v = new std::vector<Camera*>();
    return *v;
}
std::uint64_t gNextCameraIndex = 1;
}  // namespace

ENGINE_COMPONENT(Camera, Component)
void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("layerCullDistances", &Camera::layerCullDistances);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("targetTexture", &Camera::targetTexture);
    // The viewport as [x, y, width, height] (0..1).
    t.Property("rect", &Camera::rectValue, &Camera::SetRectValue);
    t.Method("Render", &Camera::Render);
}

Camera::Camera() : creationIndex_(gNextCameraIndex++) { Live().push_back(this); }

Camera::~Camera() {
    auto& v = Live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Camera*>& Camera::AllLive() { return Live(); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Live())
        if (c->gameObject() != nullptr && c->isActiveAndEnabled()) out.push_back(c);
    // Creation order breaks ties: cameras made with depths 1, 0, 0 come out as second, third,
    // first.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationIndex_ < b->creationIndex_;
    });
    return out;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Live()) {
        if (c->gameObject() == nullptr || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera"))
            continue;
        // The earliest created match wins; depth plays no part.
        if (best == nullptr || c->creationIndex_ < best->creationIndex_) best = c;
    }
    return best;
}

float Camera::LayerCullDistance(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layerCullDistances.size()) return 0.0f;
    return layerCullDistances[static_cast<size_t>(layer)];
}

Vector2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    return {static_cast<float>(RenderHost::ScreenWidth()), static_cast<float>(RenderHost::ScreenHeight())};
}

Rect Camera::pixelRect() const {
    const Vector2 size = TargetSize();
    // Both edges are clamped, not the width, so a rect partly off the target is cut: on 800
    // pixels, x = -0.25 with width 1 gives edges 0 and 0.75, or 600 pixels.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect{x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's pose without scale: camera space looks along +z, y up (left-handed).
    const Transform* t = transform();
    // Leaving scale out keeps view z in world units, so WorldToViewportPoint can return it as a
    // distance.
    Matrix4x4 pose = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // A perspective projection needs a positive near plane and a far plane beyond it; near 0 and
    // far 0 become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // Behind a perspective camera w is negative and x and y come out mirrored, so callers must
    // check that z is positive; the tiny substitute only avoids dividing by zero.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    const float z = v.z;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        // t is half the view height at distance 1. With a 90 degree view, aspect 1 and v = (0.75,
        // 0.5, 10), nx is 0.5 and t is 1, giving local (5, 0, 10); z = 0 collapses to the camera
        // position.
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {nx * z * t * aspect(), ny * z * t, z};
    }
    const Transform* tr = transform();
    return tr->position() + tr->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

CameraRay Camera::ViewportPointToRay(Vector2 v) const {
    const Vector3 a = ViewportToWorldPoint(Vector3(v, nearClipPlane));
    // Two depths at the same viewport point fix the direction for both projections: parallel rays
    // when orthographic, spreading ones in perspective.
    const Vector3 b = ViewportToWorldPoint(Vector3(v, nearClipPlane + 1.0f));
    CameraRay ray;
    ray.origin = a;
    const Vector3 d = b - a;
    ray.direction = glm::length(d) > 1e-9f ? glm::normalize(d) : transform()->forward();
    return ray;
}

CameraRay Camera::ScreenPointToRay(Vector2 s) const {
    // The depth of 0 is a filler, since only x and y go on to the ray.
    const Vector3 v = ScreenToViewportPoint(Vector3(s, 0.0f));
    return ViewportPointToRay(Vector2(v.x, v.y));
}

void Camera::Render() { render_detail::RenderCameraNow(*this); }

}  // namespace engine
