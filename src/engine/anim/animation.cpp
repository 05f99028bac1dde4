/*
 * Reads animation clips and animator controllers from JSON text and samples keyed tracks at a
 * given time. Two loaders registered at start-up read a file, hand its text to the matching parser
 * and log the reason when the parser returns null. A clip takes its tracks either from key lists
 * or from a model's animation. A controller loads the clips its states name, so it goes through
 * the resource system a second time while it is being parsed. The parsers stop at the first fault
 * they report and write through the error pointer without testing it, so callers must pass a real
 * string.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/render/model.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {
using nlohmann::json;

// Writes `out` before the finiteness test, so a caller must not use the value after false. A
// number too large for a float, such as 1e39, ends as infinity and is refused here.
bool Number(const json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
}

// Needs exactly n numbers, with n at most 4 because of the local array. Components past n stay 0,
// and `out` is touched only on success.
bool Vec(const json& j, size_t n, Vector4& out) {
    if (!j.is_array() || j.size() != n) return false;
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i)
        if (!Number(j[i], v[i])) return false;
    out = Vector4(v[0], v[1], v[2], v[3]);
    return true;
}

// Appends to the track, so it expects a fresh one. On success there is at least one key, times and
// values have equal length, and times never fall; Sample and the length calculation in
// ParseAnimationClip rely on this.
bool ParseTrack(const json& j, AnimationTrack& t, std::string* error) {
    // The comma expression stores the message first and then yields the return value; the parsers
    // below use the same form with nullptr.
    if (!j.is_object()) return *error = "a track must be an object", false;
    t.path = j.value("path", std::string());
    const std::string p = j.value("property", std::string());
    // Components per key: 3, raised to 4 for a rotation only.
    size_t n = 3;
    if (p == "position") t.property = AnimationTrack::Property::Position;
    else if (p == "euler") t.property = AnimationTrack::Property::Euler;
    else if (p == "scale") t.property = AnimationTrack::Property::Scale;
    else if (p == "rotation") t.property = AnimationTrack::Property::Rotation, n = 4;
    else return *error = "track \"" + t.path + "\": property must be position, euler, rotation or scale", false;
    t.step = j.value("step", false);
    const auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        return *error = "track \"" + t.path + "\": keys must be a non-empty list", false;
    for (const json& k : *keys) {
        float time = 0;
        Vector4 v;
        if (!k.is_array() || k.size() != 2 || !Number(k[0], time) || !Vec(k[1], n, v))
            return *error = "track \"" + t.path + "\": a key must be [time, [" + (n == 4 ? "x, y, z, w" : "x, y, z") + "]]",
                   false;
        // Equal times pass and make an instant jump. With keys at 0, 0.5, 0.5 and 1, Sample(0.5)
        // lands on the second of the pair, while any earlier time still blends towards the first.
        if (!t.times.empty() && time < t.times.back())
            return *error = "track \"" + t.path + "\": key times must rise", false;
        t.times.push_back(time);
        t.values.push_back(v);
    }
    return true;
}

// The clip of a glTF model's animation (node names as paths).
bool FromModel(const json& j, AnimationClip& clip, std::string* error) {
    const std::string modelPath = j.value("model", std::string());
    const std::string animName = j.value("animation", std::string());
    auto model = Resources::Load<Model>(modelPath);
    if (!model) return *error = "model \"" + modelPath + "\" not found", false;
    const ModelAnimation* a = model->FindAnimation(animName);
    if (a == nullptr) return *error = "model \"" + modelPath + "\" has no animation \"" + animName + "\"", false;
    // The length comes from the model's animation, not from the last key; a "length" entry in the
    // JSON still replaces it afterwards.
    clip.length = a->length;
    for (const ModelAnimationChannel& c : a->channels) {
        AnimationTrack t;
        t.path = c.node;
        t.step = c.step;
        t.times = c.times;
        t.values = c.values;
        // Whatever is neither rotation nor scale becomes a position track.
        t.property = c.path == ModelAnimationChannel::Path::Rotation ? AnimationTrack::Property::Rotation
                     : c.path == ModelAnimationChannel::Path::Scale  ? AnimationTrack::Property::Scale
                                                                     : AnimationTrack::Property::Position;
        clip.tracks.push_back(std::move(t));
    }
    return true;
}

// The constant exists to run this lambda during static initialisation, which registers both
// loaders before any asset is asked for by the engine's normal start.
const bool kRegistered = [] {
    Resources::RegisterLoader<AnimationClip>(
        "AnimationClip", {".anim.json"},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<AnimationClip> {
            std::string text, error;
            if (!ReadFileText(file, text)) {
                LogError("Cannot read animation clip " + file.string());
                return nullptr;
            }
            auto c = ParseAnimationClip(text, path, &error);
            if (!c) LogError("Animation clip " + file.string() + ": " + error);
            return c;
        });
    Resources::RegisterLoader<AnimatorController>(
        "AnimatorController", {".controller.json"},
        [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<AnimatorController> {
            std::string text, error;
            if (!ReadFileText(file, text)) {
                LogError("Cannot read animator controller " + file.string());
                return nullptr;
            }
            auto c = ParseAnimatorController(text, path, &error);
            if (!c) LogError("Animator controller " + file.string() + ": " + error);
            return c;
        });
    return true;
}();

}  // namespace

// Finds the two keys around t and blends them. With times 0, 0.5 and 1 and t = 0.25, hi is 1, lo
// is 0 and f is 0.5, so an angle going from 0 to 30 gives 15.
Vector4 AnimationTrack::Sample(float t) const {
    if (times.empty()) return Vector4(0);
    // These two returns do more than clamp: they leave only times strictly inside the keys, so hi
    // below is at least 1 and still a valid index.
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t lo = hi - 1;
    if (step) return values[lo];
    const float span = times[hi] - times[lo];
    // With rising times the span is above 0, since times[lo] <= t < times[hi].
    const float f = span > 0 ? (t - times[lo]) / span : 0.0f;
    if (property == Property::Rotation) {
        // Keys store x, y, z, w but the constructor takes w first, hence the reordering here and
        // the way back below. Slerp keeps the turn even, which a component-wise mix would not.
        const Quaternion a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
        const Quaternion b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
        const Quaternion q = glm::slerp(a, b, f);
        return Vector4(q.x, q.y, q.z, q.w);
    }
    return glm::mix(values[lo], values[hi], f);
}

// With duplicate names the first state wins. The pointer leads into `states`, so it dies with the
// controller or when that vector changes.
const AnimatorState* AnimatorController::FindState(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& text, std::string_view name, std::string* error) {
    // The last argument turns exceptions off for the parse, so bad syntax arrives as a discarded
    // value and is caught by the next line.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return *error = "not a JSON object", nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::string(name);
    clip->loop = j.value("loop", true);
    // "model" takes precedence: when it is present, "tracks" is not read at all.
    if (j.contains("model")) {
        if (!FromModel(j, *clip, error)) return nullptr;
    } else {
        const auto tracks = j.find("tracks");
        if (tracks == j.end() || !tracks->is_array()) return *error = "\"tracks\" must be a list", nullptr;
        for (const json& t : *tracks) {
            AnimationTrack track;
            if (!ParseTrack(t, track, error)) return nullptr;
            // The clip lasts until the latest last key: tracks ending at 0.5 and 1.2 give 1.2.
            // ParseTrack has made sure that back() exists.
            clip->length = std::max(clip->length, track.times.back());
            clip->tracks.push_back(std::move(track));
        }
    }
    // An explicit length wins, shorter or longer. Beyond the last key, Sample holds the final
    // value until the clip ends or loops.
    if (j.contains("length") && !Number(j["length"], clip->length)) return *error = "\"length\" must be a number", nullptr;
    if (const auto ev = j.find("events"); ev != j.end()) {
        if (!ev->is_array()) return *error = "\"events\" must be a list", nullptr;
        for (const json& e : *ev) {
            AnimationEvent a;
            // A missing time becomes a JSON null, which Number refuses, so absent and non-numeric
            // times share one error.
            if (!e.is_object() || !Number(e.value("time", json()), a.time) || !e.contains("method") ||
                !e["method"].is_string())
                return *error = "an event needs a time and a method", nullptr;
            a.method = e["method"].get<std::string>();
            a.arg = e.value("arg", std::string());
            clip->events.push_back(std::move(a));
        }
        // Stable, so events at the same time keep their file order, which is the order in which
        // the animator sends them.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    }
    return clip;
}

// The order of the sections matters: conditions are checked against the parameters and transitions
// against the states, so both lists must be filled before the transitions are read.
std::shared_ptr<AnimatorController> ParseAnimatorController(const std::string& text, std::string_view name,
                                                            std::string* error) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return *error = "not a JSON object", nullptr;
    auto c = std::make_shared<AnimatorController>();
    c->name = std::string(name);
    for (const json& p : j.value("parameters", json::array())) {
        AnimatorParameter a;
        a.name = p.value("name", std::string());
        const std::string type = p.value("type", std::string("Float"));
        if (type == "Float") a.type = AnimatorParameter::Type::Float;
        else if (type == "Int") a.type = AnimatorParameter::Type::Int;
        else if (type == "Bool") a.type = AnimatorParameter::Type::Bool;
        else if (type == "Trigger") a.type = AnimatorParameter::Type::Trigger;
        else return *error = "parameter \"" + a.name + "\": type must be Float, Int, Bool or Trigger", nullptr;
        if (p.contains("default")) {
            const json& d = p["default"];
            // The animator keeps every parameter kind as a float, so true becomes 1 and false 0.
            if (d.is_boolean()) a.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            else if (!Number(d, a.defaultValue)) return *error = "parameter \"" + a.name + "\": bad default", nullptr;
        }
        if (a.name.empty()) return *error = "a parameter needs a name", nullptr;
        c->parameters.push_back(std::move(a));
    }
    const auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty())
        return *error = "\"states\" must be a non-empty list", nullptr;
    for (const json& s : *states) {
        AnimatorState st;
        st.name = s.value("name", std::string());
        if (st.name.empty()) return *error = "a state needs a name", nullptr;
        if (s.contains("speed") && !Number(s["speed"], st.speed)) return *error = "state \"" + st.name + "\": bad speed", nullptr;
        // No clip name gives a state that poses nothing, but a name that cannot be loaded fails
        // the whole controller.
        if (const std::string clip = s.value("clip", std::string()); !clip.empty()) {
            st.clip = Resources::Load<AnimationClip>(clip);
            if (!st.clip) return *error = "state \"" + st.name + "\": clip \"" + clip + "\" not found", nullptr;
        }
        c->states.push_back(std::move(st));
    }
    // File order is priority: the animator takes the first transition whose conditions hold.
    for (const json& t : j.value("transitions", json::array())) {
        AnimatorTransition tr;
        tr.from = t.value("from", std::string("*"));
        tr.to = t.value("to", std::string());
        if (!c->FindState(tr.to)) return *error = "transition to unknown state \"" + tr.to + "\"", nullptr;
        if (tr.from != "*" && !c->FindState(tr.from))
            return *error = "transition from unknown state \"" + tr.from + "\"", nullptr;
        if (t.contains("duration") && !Number(t["duration"], tr.duration)) return *error = "bad transition duration", nullptr;
        for (const json& k : t.value("conditions", json::array())) {
            AnimatorCondition cond;
            cond.parameter = k.value("parameter", std::string());
            const std::string mode = k.value("mode", std::string("If"));
            static const std::pair<const char*, AnimatorCondition::Mode> modes[] = {
                {"Greater", AnimatorCondition::Mode::Greater}, {"Less", AnimatorCondition::Mode::Less},
                {"Equals", AnimatorCondition::Mode::Equals},   {"NotEqual", AnimatorCondition::Mode::NotEqual},
                {"If", AnimatorCondition::Mode::If},           {"IfNot", AnimatorCondition::Mode::IfNot}};
            bool known = false;
            for (const auto& [n, m] : modes)
                if (mode == n) cond.mode = m, known = true;
            if (!known) return *error = "condition mode \"" + mode + "\" unknown", nullptr;
            if (k.contains("threshold") && !Number(k["threshold"], cond.threshold)) return *error = "bad threshold", nullptr;
            // An undeclared name would simply read as 0 in the animator until something set it, so
            // a typing mistake is reported here instead.
            const bool declared = std::any_of(c->parameters.begin(), c->parameters.end(),
                                              [&](const AnimatorParameter& p) { return p.name == cond.parameter; });
            if (!declared) return *error = "condition on undeclared parameter \"" + cond.parameter + "\"", nullptr;
            tr.conditions.push_back(std::move(cond));
        }
        c->transitions.push_back(std::move(tr));
    }
    // front() is valid because an empty state list was refused above.
    c->defaultState = j.value("defaultState", c->states.front().name);
    if (!c->FindState(c->defaultState)) return *error = "unknown default state \"" + c->defaultState + "\"", nullptr;
    return c;
}

}  // namespace engine
