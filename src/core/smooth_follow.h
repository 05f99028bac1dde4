#pragma once
// The level's chase camera. It sits on a rig that follows a target transform (or the target's follow point for
// the current view, see SmoothFllowTargetList); the rig's child "AnchorPoint" carries the camera behind and
// around the rig. Views (SmoothFollowData) are selected by name with a blend, a snap or behind a screen fade.
// Whatever the view, the camera never ends inside level geometry (a sphere swept from the followed point pulls
// it in front of it) and a view from behind pulls back to keep a towed trailer in the picture.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/smooth_follow_data.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

class SmoothFllowTargetList;

// Which frame step moves the camera.
enum class SmoothFollowUpdateType {
    Update = 0,       // every frame
    LateUpdate = 1,   // every frame after all other frame work
    FixedUpdate = 2,  // every physics step
};
ENGINE_ENUM_NAMES(SmoothFollowUpdateType, "Update", "LateUpdate", "FixedUpdate");

// A list of handlers taking (target, view); the view is null when none is selected yet.
class SmoothFollowEvent {
public:
    using Handler = std::function<void(engine::Transform* target, const SmoothFollowData* data)>;
    // Adds a handler; returns its id for Remove.
    int Add(Handler handler);
    void Remove(int id);
    // Calls every handler added before the call, each behind the engine's exception boundary.
    void Invoke(const engine::Object* ctx, engine::Transform* target, const SmoothFollowData* data) const;
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

class SmoothFollow : public engine::Component {
    ENGINE_TYPE(SmoothFollow)

    SmoothFollowUpdateType updateType = SmoothFollowUpdateType::Update;
    engine::Ref<engine::Transform> target;
    std::optional<SmoothFollowData> nowFollowData;  // the copy of the view in use
    std::vector<SmoothFollowData> cameraList;
    engine::Vector3 wantAngle{0, 0, 0};     // rig Euler angles being approached
    engine::Vector3 wantPosition{0, 0, 0};  // anchor local position being approached
    float jumpangleOffset = 0.0f;           // current jump pitch
    engine::Ref<engine::Transform> AnchorPoint;
    std::optional<SmoothFollowData> sfdsave;  // the view waiting for a fade
    engine::Ref<engine::Transform> nextTarget;
    float oldDistance = 0.0f;
    engine::Vector3 oldSpeed{0, 0, 0};     // view target position one frame ago
    engine::Vector3 targetSpeed{0, 0, 0};  // view target world velocity
    bool isShaking = false;
    SmoothFollowEvent OnChangeTarget;
    SmoothFollowEvent OnChangeCamera;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // The point actually followed: the target's follow point for the current view, else the target; null
    // without a target.
    engine::Transform* viewTarget();

    // Selects the first view of that name: blend from the current pose (smooth) or snap.
    void ChangeCameraByName(std::string_view name, bool smooth);
    // Selects the view of that name behind a screen fade of ftime seconds, clearing after keeptime.
    void ChangeCameraByNameWithFade(std::string_view name, float ftime, float keeptime);
    // Runs the selection saved by the fade (a snap); called by the fade at full black.
    void FadeChange();
    // Selects a copy of data (none: logged, nothing changes).
    void GetCameraValue(const SmoothFollowData* data, bool smooth);
    // The first view with that name, or null (valid until cameraList changes).
    const SmoothFollowData* ReturnCamera(std::string_view name) const;
    // Replaces every view of that name by data.
    void FreashCameraData(std::string_view name, const SmoothFollowData& data);
    // Follows t from now on and fires OnChangeTarget.
    void ChangeTargetNow(engine::Transform* t);
    // Follows t from the next view selection on.
    void ChangeTargetAtNext(engine::Transform* t);
    // Places the camera at the goal of the view in use at once (no blend, no events): after the target was
    // moved somewhere else, so the picture starts behind it instead of swinging round.
    void Snap();
    // One camera step; ignoreTimedeltaTime places the camera at its goal at once.
    void UpdateCamera(bool ignoreTimedeltaTime);
    // Shakes the camera below the anchor (ignored while shaking or when the view does not allow it).
    void ShakeCamera(float duration, float strength, int vibrato, float randomness, bool snapping);
    // Ends a shake: the camera back at the anchor.
    void ShakeOver();
    // Places the rig at position, lagging in the view target's frame when the view asks for it.
    void FixPosition(engine::Vector3 position);

    // The name of the view in use ("" when none).
    std::string currentCameraName() const { return nowFollowData ? nowFollowData->name : std::string(); }

private:
    void EstimateTargetSpeed();
    // Metres the view pulls back for a trailer or body the followed vehicle tows (0 without one).
    float TowedLength(const SmoothFollowData& d);
    // Level geometry between the followed point and the camera pulls the camera in front of it.
    void KeepOutOfGeometry(bool instant);

    engine::Ref<engine::Transform> _viewTarget;
    engine::Ref<SmoothFllowTargetList> targetList;
    engine::Ref<engine::Transform> cacheTarget;
    std::string cacheViewName;
    bool hasCache_ = false;
    engine::Ref<engine::Transform> speedSource_;  // the view target oldSpeed was taken from
    engine::tween::TweenHandle shake_;
    engine::Ref<engine::Transform> shakeCamera_;
};
