#pragma once
// Camera: renders the renderers of active objects whose layer is in cullingMask, from its transform (left-handed,
// looking along +z of the object, y up), into its viewport `rect` (0..1 of the target) of the screen or of
// targetTexture. Cameras render every frame in depth order (lower first). Screen coordinates are pixels with the
// origin at the bottom-left (as Input); viewport coordinates are 0..1 of the camera's pixel rect.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/gfx/render_texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A half-line from origin along a unit direction.
struct CameraRay {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    ENGINE_TYPE(Camera)
    Camera();
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees (perspective)
    float orthographicSize = 5.0f;   // half the view height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};           // viewport on the target, 0..1
    float depth = 0.0f;              // draw order: lower renders first
    int cullingMask = -1;            // bit per layer; -1 = every layer
    // Per layer (index = layer): objects farther than this (camera to their bounds' centre) are not drawn;
    // 0 or a missing entry = the far plane only.
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    std::shared_ptr<gfx::RenderTexture> targetTexture;  // null: the screen

    // The first enabled camera (of an active object) tagged "MainCamera", or nullptr.
    static Camera* main();
    // Every enabled camera of an active object, in depth order (ties: creation order).
    static std::vector<Camera*> allCameras();

    // The cull distance of a layer (0: none).
    float LayerCullDistance(int layer) const;
    // True when the layer's bit is in cullingMask.
    bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0; }

    // Target size in pixels (targetTexture, else the screen) and the viewport in it.
    Vector2 TargetSize() const;
    Rect pixelRect() const;
    float aspect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // World point -> screen pixels; z = distance in front of the camera along its forward (negative behind).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Screen pixels (x, y) and z = distance in front of the camera -> world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World point -> viewport (0..1 of the pixel rect), z as above.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    // The ray from the near plane through a screen point.
    CameraRay ScreenPointToRay(Vector2 screen) const;
    CameraRay ViewportPointToRay(Vector2 viewport) const;

    // The viewport as (x, y, width, height), the form templates write.
    Vector4 rectValue() const { return {rect.x, rect.y, rect.width, rect.height}; }
    void SetRectValue(Vector4 v) { rect = Rect{v.x, v.y, v.z, v.w}; }

    // Renders this camera now into its target (nothing without a GL context). Works on a disabled camera too.
    void Render();

    // Internal: creation order, for stable sorting.
    std::uint64_t creationIndex() const { return creationIndex_; }
    static const std::vector<Camera*>& AllLive();

private:
    std::uint64_t creationIndex_ = 0;
};

}  // namespace engine
