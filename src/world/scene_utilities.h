#pragma once
// Small self-acting behaviours that city, level and vehicle templates put on their objects to decorate, place or
// tidy them: a frame-rate text, colour loops on materials and lights, a texture scroll, facing the camera, copying a
// target's pose, random materials, ground placement by a downward ray over every hit, re-parenting, replacement by a
// template, a wheel restart after a body leaves kinematic mode, and a few authoring clean-ups.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Collider;
class Light;
class MeshRenderer;
class Rigidbody;
class Template;
class Transform;
class WheelCollider;
namespace gfx {
class Material;
}
namespace ui {
class Text;
}
}  // namespace engine

class ShowTestInfo : public engine::Component {
    ENGINE_TYPE(ShowTestInfo)
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "{0} FPS";

    engine::Ref<engine::ui::Text> info;

    void Start() override;
    void Update() override;
    int rate() const { return rate_; }

private:
    int count_ = 0;
    int rate_ = 0;
    double periodEnd_ = 0;
};

class BatchScene : public engine::Component {
    ENGINE_TYPE(BatchScene)
    bool dontDestoy = false;

    // Static meshes draw one by one in this engine, so there is nothing to combine; with dontDestoy the object
    // survives scene loads.
    void Start() override;
    // The nested-template authoring tool whose helpers this removed does not exist here: nothing to remove.
    void ClearPre() {}
};

// Plays half-strength red, green, yellow on its renderer's own material, 0.3 s each, forever.
class ColorDoor : public engine::Component {
    ENGINE_TYPE(ColorDoor)
    std::shared_ptr<engine::gfx::Material> mat;

    void Start() override;
    void OnDestroy() override;

private:
    engine::tween::TweenHandle loop_;
};

// Switches the lamp's light pool off while its renderer is seen by no camera.
class LampCull : public engine::Component {
    ENGINE_TYPE(LampCull)
    engine::Ref<engine::Component> light;

    void Start() override;
    void OnBecameVisible();
    void OnBecameInvisible();
};

// A level-authoring randomiser: keeps `number` random mission objects, one final object, and puts the start point
// on one more mission object's place.
class LevelCreator : public engine::Component {
    ENGINE_TYPE(LevelCreator)
    std::vector<engine::Ref<engine::GameObject>> missionlist, finallist;
    engine::Ref<engine::Transform> startpoint;
    int number = 4;

    // Lists shorter than the draws ask for are drawn as far as they go (logged).
    void CreartLevel();
};

// Red, green, blue on its light, 0.5 s each, back and forth forever.
class LightChange : public engine::Component {
    ENGINE_TYPE(LightChange)
    engine::Ref<engine::Light> slight;

    void Start() override;
    void OnDestroy() override;

private:
    engine::tween::TweenHandle loop_;
};

// A pulsing sign: its own material's colour to half grey in 0.8 s and back, forever.
class Pai : public engine::Component {
    ENGINE_TYPE(Pai)
    std::shared_ptr<engine::gfx::Material> mat;
    static inline bool show = true;  // the editor's marker sphere

    void Start() override;
    void OnDestroy() override;

private:
    engine::tween::TweenHandle loop_;
};

// Swaps its object for a copy of replaceObj at once.
class Replace : public engine::Component {
    ENGINE_TYPE(Replace)
    std::shared_ptr<engine::Template> replaceObj;

    void Awake() override;
};

// A road-path marker of the authoring tools: two touching points merge; in play it removes itself at start.
class RoadPoint : public engine::Component {
    ENGINE_TYPE(RoadPoint)
    engine::Ref<RoadPoint> next;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

class Dontde : public engine::Component {
    ENGINE_TYPE(Dontde)
    void Start() override;
    // Destroys every object named "Tree" at once (an authoring clean-up).
    void sas();
};

// After every other update of the frame: its position and forward are the target's.
class FixToTarget : public engine::Component {
    ENGINE_TYPE(FixToTarget)
    engine::Ref<engine::Transform> target;

    void LateUpdate() override;
};

// Turns about the vertical only: its back to the target for direction 1, its front for -1.
class FaceToMainCamera : public engine::Component {
    ENGINE_TYPE(FaceToMainCamera)
    bool requireMainCamera = true;
    engine::Ref<engine::Transform> target, current;
    engine::Vector3 targetForward{0, 0, 0};
    int direction = 1;

    void Start() override;
    void Update() override;
};

// Scrolls a material's main texture offset, wrapped into [0, 1]; the offset comes back when it is destroyed.
class MaterialOffsetMoving : public engine::Component {
    ENGINE_TYPE(MaterialOffsetMoving)
    bool ignoreTimeScale = false;
    engine::Vector2 oldUvOffset{0, 0}, nowUvOffset{0, 0}, nowUvSpeed{0, 0};
    std::shared_ptr<engine::gfx::Material> targetMaterial;

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
};

class RandomMaterial : public engine::Component {
    ENGINE_TYPE(RandomMaterial)
    int id = 0;
    std::vector<std::shared_ptr<engine::gfx::Material>> colorfulMaterial;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::vector<engine::Ref<engine::MeshRenderer>> additionRenderer;

    void Start() override;
    // Gives every renderer colorfulMaterial[index] as its shared material (an index outside the list does nothing).
    void SetMaterial(int index);
    void SetCurrentMaterial() { SetMaterial(id); }
    void NextColorMaterial();
};

// When its body stops being kinematic, the wheels go off and come back freshInterval game seconds later.
class RigidbodyisKinematicChecker : public engine::Component {
    ENGINE_TYPE(RigidbodyisKinematicChecker)
    engine::Ref<engine::Rigidbody> targetRigidbody;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    float freshInterval = 1;
    bool preIskinematicState = false;

    // Authoring: takes the body on its object and every wheel below it.
    void Reset();
    void Update() override;
    void EnableWheels();
};

class SetGroundPosition : public engine::Component {
    ENGINE_TYPE(SetGroundPosition)
    enum class GroundPositionType { Higher = 0, Lower = 1, Both = 2 };

    int groundLayer = -1;  // layer mask (every layer)
    int groundDetectOffset = 1;
    float upOffset = 0.05f;
    bool setTOGroundInAwake = false;
    bool setTOGroundStart = false;
    bool setUpDirection = false;
    engine::Vector3 groundPosiiton{0, 0, 0};
    bool checkGroudObject = false;
    GroundPositionType positionType = GroundPositionType::Both;

    void Awake() override;
    void Start() override;
    // Moves its object onto the ground below it (its own colliders are out of the search).
    void SetTOGround();

    // The highest qualifying non-trigger hit of a downward ray from the point raised by d over 2 d; without one the
    // point itself, a zero normal and no collider.
    static engine::Vector3 GetGroundPosition(engine::Vector3 source, float d, uint32_t mask, engine::Vector3* normal,
                                             engine::Collider** collider, GroundPositionType type);
    static engine::Vector3 GetGroundPosition(engine::Vector3 source, float d, uint32_t mask,
                                             engine::Collider** collider, GroundPositionType type);

private:
    engine::Vector3 Search(engine::Vector3* normal, engine::Collider** collider) const;
};

class SetParent : public engine::Component {
    ENGINE_TYPE(SetParent)
    engine::Ref<engine::Transform> targetParent;
    bool initAwake = false;
    bool worldPositionStays = true;

    void Awake() override;
    void Start() override;
    void SetToTargetParent();
};
