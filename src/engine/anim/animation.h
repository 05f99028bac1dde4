#pragma once
// Animation clips and animator controllers as assets.
//
// A clip (assets/resources/PATH.anim.json) animates transforms below the animator's object:
//   {"length": 1.0, "loop": true,
//    "tracks": [{"path": "ArmL", "property": "euler", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 30]]]}],
//    "events": [{"time": 0.5, "method": "OnStep", "arg": "left"}]}
// `path` is a child path from the animator's object ("" = the object itself; when no such path exists, the
// first descendant of that name); `property` is "position", "euler", "rotation" ([x, y, z, w]) or "scale"
// (local); keys are [time, value] with rising times, linear between keys ("step": true holds each key).
// A clip may instead take a glTF model's animation: {"model": "Models/Driver", "animation": "Wave", "loop": true};
// its node names are the paths.
//
// A controller (PATH.controller.json):
//   {"parameters": [{"name": "Turn", "type": "Float", "default": 0}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Anim/Idle", "speed": 1}],
//    "transitions": [{"from": "*", "to": "Run", "duration": 0.2,
//                     "conditions": [{"parameter": "Turn", "mode": "Greater", "threshold": 0.5}]}]}
// Parameter types Float, Int, Bool, Trigger; condition modes Greater, Less, Equals, NotEqual, If, IfNot (a
// Trigger condition is If and consumes the trigger). "from": "*" is any state. A bad file gives one error line
// naming it and no asset.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

struct AnimationTrack {
    enum class Property { Position, Euler, Rotation, Scale };
    std::string path;
    Property property = Property::Position;
    bool step = false;
    std::vector<float> times;
    std::vector<Vector4> values;  // xyz (w unused) or a quaternion (x, y, z, w)
    // The value at time t (clamped to the keys).
    Vector4 Sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    std::string arg;  // passed as a string when not empty
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // in time order
};

struct AnimatorParameter {
    enum class Type { Float, Int, Bool, Trigger };
    std::string name;
    Type type = Type::Float;
    float defaultValue = 0;
};

struct AnimatorCondition {
    enum class Mode { Greater, Less, Equals, NotEqual, If, IfNot };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null (an empty state)
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // a state name or "*"
    std::string to;
    float duration = 0.1f;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // the first state when not given

    const AnimatorState* FindState(std::string_view state) const;
};

// Parses a clip or a controller from JSON text; null and *error on failure.
std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& text, std::string_view name, std::string* error);
std::shared_ptr<AnimatorController> ParseAnimatorController(const std::string& text, std::string_view name,
                                                            std::string* error);

}  // namespace engine
