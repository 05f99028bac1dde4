#pragma once
// Tools for looking at things while building and tuning scenes. RigidbodyInfos: an on-screen speed read-out of a
// vehicle (the car controller's speed and top speed, and the body's measured speed in km/h); PhysicsCast: ray casts
// that see only triggers or only solid colliders; ColorShow / ColorValue / GetColorData: a UI colour as text;
// TriangleCounter: the triangle count written into the object's name; AnimatorStatePreview: plays an animator's
// states by name; SaveMesh: the options of the authoring host's mesh export (mesh.save).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/physics/physics.h"

namespace engine {
class Animator;
class CarController;
class MeshFilter;
class Rigidbody;
struct AnimationClip;
namespace ui {
class Text;
}
}  // namespace engine

class RigidbodyInfos : public engine::Component {
    ENGINE_TYPE(RigidbodyInfos)
public:
    engine::Ref<engine::CarController> targetCar;
    float controlv2Speed = 0, controlv2MaxSpeed = 0;
    engine::Ref<engine::Rigidbody> targetRigidbody;
    float tempSpeed = 0;
    bool showGUIInfo = true;

    // The three lines shown ("V2 Speed:", "V2 Max Speed:", "Real Speed:" with one decimal).
    std::string SpeedLine() const;
    std::string MaxSpeedLine() const;
    std::string RealSpeedLine() const;

    void Reset();
    void Update() override;
    void OnGui() override;
};

// Ray casts that pass over the colliders of the kind not wanted: a rejected hit starts the next cast 0.001 further
// along the ray, with the distance that remains, until a collider of the wanted kind is hit, nothing more is hit, or
// 1024 casts were made (a ray starting inside a shape could otherwise creep on for ever). The hit record is the
// accepted cast's own (its distance counts from that cast's start). Without a mask every layer but "Ignore Raycast"
// is seen; triggers are always seen by the casts, then judged by the collider kind.
struct PhysicsCast {
    enum class ColliderType { BothTriggerAndCollider = 0, OnlyTrigger = 1, OnlyCollider = 2 };
    struct Ray {
        engine::Vector3 origin{0, 0, 0};
        engine::Vector3 direction{0, 0, 1};
    };
    static inline float nextCastIntervalDistance = 0.001f;
    static constexpr int kMaxCasts = 1024;

    static bool CheckColliderType(const engine::Collider* collider, ColliderType type);

    static bool Raycast(Ray ray, ColliderType type);
    static bool Raycast(Ray ray, engine::RaycastHit& hit, ColliderType type);
    static bool Raycast(Ray ray, float maxDistance, ColliderType type);
    static bool Raycast(Ray ray, engine::RaycastHit& hit, float maxDistance, ColliderType type);
    static bool Raycast(Ray ray, float maxDistance, int layerMask, ColliderType type);
    static bool Raycast(Ray ray, engine::RaycastHit& hit, float maxDistance, int layerMask, ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit, ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, float maxDistance, ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit, float maxDistance,
                        ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, float maxDistance, int layerMask,
                        ColliderType type);
    static bool Raycast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit, float maxDistance,
                        int layerMask, ColliderType type);

    // How many casts the last Raycast made (1 when the first hit was taken).
    static inline int lastCastCount = 0;
};

// An 8-bit RGBA colour.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
    static void Describe(engine::RecordBuilder<Color32>& r);
};

class ColorValue {
public:
    Color32 color;
    std::string value;
    ColorValue() { SetColor(Color32{}); }
    explicit ColorValue(Color32 c) { SetColor(c); }
    // Stores the colour and writes value as its channels in decimal: "255, 255, 255, 255".
    void SetColor(Color32 c);
    static void Describe(engine::RecordBuilder<ColorValue>& r);
};

class ColorShow : public engine::Component {
    ENGINE_TYPE(ColorShow)
public:
    engine::Ref<engine::ui::Text> targetText;
    Color32 targetColor;
    ColorValue currentMax;
    std::vector<ColorValue> colorList;

    // Each channel clamped to 0..1, times 255, rounded to the nearest byte (halves to even).
    static Color32 ToColor32(engine::Color c);
    void AddColorValueStringToText();
    void AddColorToList();
    void ClearText();
    void Reset();
    void Update() override;
};

class GetColorData : public engine::Component {
    ENGINE_TYPE(GetColorData)
public:
    engine::Color nowColor;
    std::string colordata;
    // "r,g,b,255" from the channels times 255 truncated toward zero (not clamped: 2.0 gives 510).
    void GetColor();
};

class TriangleCounter : public engine::Component {
    ENGINE_TYPE(TriangleCounter)
public:
    bool includeChildrend = false;
    bool includeInactive = false;
    std::vector<engine::Ref<engine::MeshFilter>> filterList;
    // The engine has no skinned mesh renderer; every count is over the mesh holders.

    // Collects the mesh holders, sums their meshes' triangles and writes the sum into the name; returns the sum.
    int CountTriangle();
    // "Rock:120" or "Rock:a:b" with 96 becomes "Rock:96"; "Rock" becomes "Rock:96".
    void RenameWithCountNumber(int count);
    static std::string NameWithCount(const std::string& name, int count);
    void CountTriangleOperation() { CountTriangle(); }
};

class AnimatorStatePreview : public engine::Component {
    ENGINE_TYPE(AnimatorStatePreview)
public:
    std::vector<std::string> stateList;
    std::vector<std::shared_ptr<const engine::AnimationClip>> animationClips;
    engine::Ref<engine::Animator> targetAnimator;
    float crossfadeTime = 0.5f;

    void PlayState(std::string stateName);
    void CrossState(std::string stateName, float transitionDuration);
    void CrossStateDefault(std::string stateName) { CrossState(std::move(stateName), crossfadeTime); }
    // The text after the last "/", else after the last backslash, else the whole string.
    static std::string GetFileName(const std::string& path);
    // The authoring environment's selection does not exist at run time: always a new empty list.
    template <class T>
    static std::vector<T*> GetSelectedTypeObject() {
        return {};
    }
    void Reset();
};

// The options of the authoring host's mesh export (mesh.save); nothing at run time.
class SaveMesh : public engine::Component {
    ENGINE_TYPE(SaveMesh)
public:
    bool combineSameNameMesh = false;
    bool includeChild = false;
    bool includeInactive = false;
    bool includeDisableRenderer = false;
    bool useTrianginfoMethod = false;
    bool copyTexturesToObjFolder = false;
};
