/*
 * Plays the states of an animator controller on the transforms below an object and then adds limb
 * IK. In the animation phase, a system walks the list of enabled animators and runs Evaluate
 * followed by RunIKPass on each. Evaluate picks a transition, advances the clock of the current
 * state and of the one being faded in, sends clip events and writes the blended pose. The IK pass
 * then lets sibling components set goals and bends the limbs on top of that pose. Parameters,
 * whatever their kind, share one map of floats that the transition check reads.
 */
#include "engine/anim/animator.h"

#include "engine/anim/limb_ik.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace engine {
namespace {

// A static inside a function is built on first use, so the list does not depend on the
// initialisation order of other files.
std::vector<Ref<Animator>>& Live() {
    static std::vector<Ref<Animator>> list;
    return list;
}

void AnimateAll() {
    auto& list = Live();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Animator>& a) { return !a.Get(); }), list.end());
    // Event handlers and IK callbacks can enable or disable animators, which changes the live
    // list, so the loop walks a copy. Each entry is tested again because an earlier one may have
    // disabled or destroyed it; an animator enabled meanwhile waits for the next pass.
    const auto snapshot = list;
    const float dt = static_cast<float>(Time::deltaTime);
    for (const auto& r : snapshot)
        if (Animator* a = r.Get(); a && a->isActiveAndEnabled()) Engine::SafeCall(a, "Animator", [&] {
            // The pose must come first: IK starts from the animated bones, and a later Evaluate
            // would overwrite its result.
            a->Evaluate(dt);
            a->RunIKPass();
        });
}

const EngineModuleRegistrar kAnimModule({"anim", 55,
                                         [](Engine& e) {
                                             // The list is static and outlives an Engine, so it is
                                             // emptied at both ends to keep entries from one run
                                             // out of the next.
                                             Live().clear();
                                             e.AddSystem(Phase::Animation, AnimateAll);
                                         },
                                         [](Engine&) { Live().clear(); }});

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child beats a direct second child. The starting transform itself is not tested.
Transform* FindDescendant(Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (c->gameObject()->name() == name) return c;
        if (Transform* d = FindDescendant(c, name)) return d;
    }
    return nullptr;
}

}  // namespace

ENGINE_RECORD(IKLimb)
void IKLimb::Describe(RecordBuilder<IKLimb>& r) {
    r.Field("upper", &IKLimb::upper);
    r.Field("middle", &IKLimb::middle);
    r.Field("end", &IKLimb::end);
}

ENGINE_COMPONENT(Animator, Component)
void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("leftFoot", &Animator::leftFoot);
    t.Field("rightFoot", &Animator::rightFoot);
    t.Field("leftHand", &Animator::leftHand);
    t.Field("rightHand", &Animator::rightHand);
    // Play has two overloads; the cast selects the one that takes only a name.
    t.Method("Play", static_cast<void (Animator::*)(std::string_view)>(&Animator::Play));
    t.Method("SetTrigger", &Animator::SetTrigger);
}

void Animator::Awake() {}

void Animator::OnEnable() { Live().emplace_back(this); }

void Animator::OnDisable() {
    auto& list = Live();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Animator>& a) { return a.Get() == this; }),
               list.end());
}

// The state pointer leads into the controller's own list, so it is good only while that controller
// lives. An unknown name leaves it null, and such a state poses nothing and sends no events.
void Animator::BeginState(Playing& p, std::string_view state) {
    p.name = std::string(state);
    p.state = controller ? controller->FindState(state) : nullptr;
    p.time = 0;
}

// Restarts the state even when it is already playing and drops any fade. Posing at once puts the
// first frame on the transforms without waiting for Evaluate.
void Animator::Play(std::string_view state) {
    if (!controller || !controller->FindState(state)) {
        LogError("Animator: no state \"" + std::string(state) + "\"", this);
        return;
    }
    BeginState(current_, state);
    next_ = {};
    Pose();
}

void Animator::Play(std::string_view state, float normalizedTime) {
    Play(state);
    // After an unknown name, Play has left the current state alone, so the time must not be moved.
    if (current_.name != state) return;
    const float len = current_.state && current_.state->clip ? current_.state->clip->length : 0.0f;
    // 0.5 in a clip of 2 seconds gives 1.0. The time is set, not advanced, so events before that
    // point are not sent. Play has posed time 0, hence the second Pose.
    current_.time = normalizedTime * len;
    Pose();
}

void Animator::CrossFade(std::string_view state, float duration) {
    if (!controller || !controller->FindState(state)) {
        LogError("Animator: no state \"" + std::string(state) + "\"", this);
        return;
    }
    // With nothing to fade from, or no time to fade in, the change is a plain cut.
    if (current_.name.empty() || duration <= 0) {
        Play(state);
        return;
    }
    // This also replaces a fade under way: the earlier target is dropped and the new blend starts
    // from the current state.
    BeginState(next_, state);
    fade_ = 0;
    fadeTime_ = duration;
}

// During a fade only the target counts as playing, not the state being left.
bool Animator::IsPlaying(std::string_view state) const {
    return isInTransition() ? next_.name == state : current_.name == state;
}

// Not wrapped: two and a half loops give 2.5. It follows the state being left until a fade
// completes, and gives 0 without a clip or length.
float Animator::normalizedTime() const {
    const float len = current_.state && current_.state->clip ? current_.state->clip->length : 0.0f;
    return len > 0 ? current_.time / len : 0.0f;
}

void Animator::SetFloat(std::string_view n, float v) { params_[std::string(n)] = v; }
// Stored as a float, so integers are exact only up to 16777216 in size; 16777217 reads back as
// 16777216.
void Animator::SetInteger(std::string_view n, int v) { params_[std::string(n)] = static_cast<float>(v); }
void Animator::SetBool(std::string_view n, bool v) { params_[std::string(n)] = v ? 1.0f : 0.0f; }
// Stays set until a transition uses it or ResetTrigger clears it, so it may be raised well before
// it is needed.
void Animator::SetTrigger(std::string_view n) { params_[std::string(n)] = 1.0f; }
void Animator::ResetTrigger(std::string_view n) { params_[std::string(n)] = 0.0f; }
float Animator::GetFloat(std::string_view n) const {
    auto it = params_.find(n);
    return it == params_.end() ? 0.0f : it->second;
}
int Animator::GetInteger(std::string_view n) const { return static_cast<int>(std::lround(GetFloat(n))); }
bool Animator::GetBool(std::string_view n) const { return GetFloat(n) != 0.0f; }

void Animator::CheckTransitions() {
    // A running fade is not interrupted by transitions; they are looked at again once it has
    // ended.
    if (!controller || isInTransition()) return;
    for (const AnimatorTransition& t : controller->transitions) {
        // Skipping the current state as target keeps a "*" transition from restarting it every
        // frame while its conditions hold.
        if ((t.from != "*" && t.from != current_.name) || t.to == current_.name) continue;
        // Starts false for an empty condition list, so a transition without conditions is never
        // taken here.
        bool pass = !t.conditions.empty();
        for (const AnimatorCondition& c : t.conditions) {
            const float v = GetFloat(c.parameter);
            switch (c.mode) {
                case AnimatorCondition::Mode::Greater: pass = pass && v > c.threshold; break;
                case AnimatorCondition::Mode::Less: pass = pass && v < c.threshold; break;
                case AnimatorCondition::Mode::Equals: pass = pass && v == c.threshold; break;
                case AnimatorCondition::Mode::NotEqual: pass = pass && v != c.threshold; break;
                case AnimatorCondition::Mode::If: pass = pass && v != 0; break;
                case AnimatorCondition::Mode::IfNot: pass = pass && v == 0; break;
            }
        }
        if (!pass) continue;
        // Triggers are cleared only once every condition has passed; one that did not lead to a
        // transition stays set for later.
        for (const AnimatorCondition& c : t.conditions)
            for (const AnimatorParameter& p : controller->parameters)
                if (p.name == c.parameter && p.type == AnimatorParameter::Type::Trigger) params_[p.name] = 0;
        CrossFade(t.to, t.duration);
        return;
    }
}

float Animator::ClipTime(const Playing& p) const {
    if (!p.state || !p.state->clip) return 0;
    const AnimationClip& c = *p.state->clip;
    if (c.length <= 0) return 0;
    // At time 5 a looping clip of length 2 is sampled at 1, and one that plays once stays at 2.
    return c.loop ? std::fmod(p.time, c.length) : std::min(p.time, c.length);
}

// Takes unwrapped times, since the number of loops crossed follows from them. Standing still or
// running backwards sends nothing.
void Animator::FireEvents(const Playing& p, float from, float to) {
    if (!p.state || !p.state->clip || p.state->clip->events.empty() || to <= from) return;
    const AnimationClip& c = *p.state->clip;
    const float len = c.length;
    for (const AnimationEvent& e : c.events) {
        // Every pass over the event's time in (from, to], loops included.
        int passes = 0;
        if (c.loop && len > 0) {
            // Numbers the loops in which the event falls within the step. For length 1, an event
            // at 0.5 and a step from 0.4 to 2.6, first is 0 and last is 2, so it is sent three
            // times: at 0.5, 1.5 and 2.5.
            const double first = std::ceil((from - e.time) / len);
            const double last = std::floor((to - e.time) / len);
            passes = static_cast<int>(std::max(0.0, last - first + 1));
            if (from - e.time == first * len && passes > 0) --passes;  // exactly at `from`: fired last frame
        } else {
            passes = e.time > from && e.time <= to ? 1 : 0;
        }
        for (int i = 0; i < passes; ++i)
            gameObject()->SendMessage(e.method, e.arg.empty() ? Value() : Value(e.arg),
                                      SendMessageOptions::DontRequireReceiver);
    }
}

// Caches the lookup by path. A destroyed or missing target has an empty entry and is searched for
// again on each call, so a bone added later is found; a renamed one stays cached until the
// controller changes.
Transform* Animator::Target(const std::string& path) {
    auto it = targets_.find(path);
    if (it != targets_.end() && it->second.Get()) return it->second.Get();
    Transform* t = path.empty() ? transform() : transform()->Find(path);
    if (t == nullptr) t = FindDescendant(transform(), path);
    targets_[path] = t;
    return t;
}

// Collects all values before writing any, so that each property shared by both states is written
// once, already blended.
void Animator::Pose() {
    struct Pending {
        Transform* t;
        AnimationTrack::Property prop;
        Vector4 value;
    };
    std::vector<Pending> a, b;
    const auto sample = [this](const Playing& p, std::vector<Pending>& out) {
        if (!p.state || !p.state->clip) return;
        const float t = ClipTime(p);
        for (const AnimationTrack& tr : p.state->clip->tracks)
            if (Transform* x = Target(tr.path)) out.push_back({x, tr.property, tr.Sample(t)});
    };
    sample(current_, a);
    if (isInTransition()) {
        sample(next_, b);
        // The weight of the incoming state: 0.05 into a fade of 0.2 gives 0.25, so a position
        // going from 0 to 4 stands at 1.
        const float w = fadeTime_ > 0 ? std::clamp(fade_ / fadeTime_, 0.0f, 1.0f) : 1.0f;
        for (Pending& pb : b) {
            auto it = std::find_if(a.begin(), a.end(),
                                   [&](const Pending& pa) { return pa.t == pb.t && pa.prop == pb.prop; });
            // A property that only one of the two states animates is not blended; it takes that
            // state's full value.
            if (it == a.end()) continue;
            if (pb.prop == AnimationTrack::Property::Rotation) {
                const Quaternion qa(it->value.w, it->value.x, it->value.y, it->value.z);
                const Quaternion qb(pb.value.w, pb.value.x, pb.value.y, pb.value.z);
                const Quaternion q = glm::slerp(qa, qb, w);
                pb.value = Vector4(q.x, q.y, q.z, q.w);
            } else {
                pb.value = glm::mix(it->value, pb.value, w);
            }
            it->t = nullptr;  // replaced by the blend
        }
        // Incoming values go last. If one state turns a transform by euler and the other by
        // rotation, the two do not match above, and the incoming one, written last, stands.
        a.insert(a.end(), b.begin(), b.end());
    }
    for (const Pending& p : a) {
        if (p.t == nullptr) continue;
        const Vector3 v(p.value);
        switch (p.prop) {
            case AnimationTrack::Property::Position: p.t->SetLocalPosition(v); break;
            case AnimationTrack::Property::Euler: p.t->SetLocalEulerAngles(v); break;
            case AnimationTrack::Property::Scale: p.t->SetLocalScale(v); break;
            case AnimationTrack::Property::Rotation:
                // Rotation keys are not checked for unit length when a clip is parsed, so the
                // result is normalised before use.
                p.t->SetLocalRotation(glm::normalize(Quaternion(p.value.w, p.value.x, p.value.y, p.value.z)));
                break;
        }
    }
}

void Animator::Evaluate(float dt) {
    if (!controller) return;
    // True on the first run and after the controller is swapped. Cached targets, parameters and
    // state pointers belong to the old controller, so all are reset before anything reads them.
    if (initialised_ != controller) {
        initialised_ = controller;
        targets_.clear();
        params_.clear();
        for (const AnimatorParameter& p : controller->parameters) params_[p.name] = p.defaultValue;
        BeginState(current_, controller->defaultState);
        next_ = {};
    }
    // Checked before time advances, so a parameter set since the last frame acts in this one.
    CheckTransitions();
    const float step = dt * speed;
    const auto advance = [&](Playing& p) {
        const float s = step * (p.state ? p.state->speed : 1.0f);
        const float before = p.time;
        // The time grows past the clip length on purpose: ClipTime wraps it for sampling, while
        // FireEvents needs the raw value to count loops.
        p.time += s;
        FireEvents(p, before, p.time);
    };
    advance(current_);
    // Asked only after the current state has advanced, because an event handler may have called
    // Play or CrossFade.
    if (isInTransition()) {
        advance(next_);
        // The fade follows the animator's speed but not the speed of either state; at speed 0 it
        // stands still too.
        fade_ += step;
        if (fade_ >= fadeTime_) {
            // The incoming state keeps its elapsed time, so its motion runs on without a jump.
            current_ = next_;
            next_ = {};
        }
    }
    Pose();
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) { goals_[Index(goal)].position = position; }
// RunIKPass clears all weights just before its callbacks, so a weight counts only when set from
// OnAnimatorIK, on every pass. Goal positions and rotations are kept.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    goals_[Index(goal)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    goals_[Index(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    goals_[Index(goal)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, Vector3 position) { hints_[Index(hint)].position = position; }
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float w) {
    hints_[Index(hint)].weight = std::clamp(w, 0.0f, 1.0f);
}

// The order must match the numbers Index() gives the goals, as RunIKPass pairs limb i with goal i.
const IKLimb& Animator::Limb(int i) const {
    switch (i) {
        case 0: return leftFoot;
        case 1: return rightFoot;
        case 2: return leftHand;
        default: return rightHand;
    }
}

void Animator::RunIKPass() {
    // Undo last pass's result on bones nothing else has posed since, so each pass starts from the animated pose.
    for (int i = 0; i < 4; ++i) {
        LimbMemory& m = limbMemory_[i];
        const IKLimb& limb = Limb(i);
        const std::array<Transform*, 3> bones{limb.upper.Get(), limb.middle.Get(), limb.end.Get()};
        // An unchanged rotation means that no clip wrote the bone since. If IK turned it from 10
        // to 40 degrees, it goes back to 10; otherwise the next solve would build on 40. If the
        // limb's bones were exchanged, the memory belongs to others and is skipped.
        if (m.valid && bones == m.bones)
            for (int k = 0; k < 3; ++k)
                if (bones[k] && bones[k]->localRotation() == m.written[k]) bones[k]->SetLocalRotation(m.before[k]);
        m.bones = bones;
        m.valid = false;
    }
    for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
    for (Hint& h : hints_) h.weight = 0;

    for (Component* c : gameObject()->GetComponents<Component>()) {
        auto* receiver = dynamic_cast<IKPassReceiver*>(c);
        if (!receiver || c == this || !c->isActiveAndEnabled()) continue;
        Engine::SafeCall(c, "OnAnimatorIK", [&] { receiver->OnAnimatorIK(*this); });
    }

    for (int i = 0; i < 4; ++i) {
        LimbMemory& m = limbMemory_[i];
        const Goal& g = goals_[i];
        if (!m.bones[0] || !m.bones[1] || !m.bones[2]) continue;
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
        // Read after the callbacks, so a rotation they gave a bone counts as part of the starting
        // pose.
        for (int k = 0; k < 3; ++k) m.before[k] = m.bones[k]->localRotation();
        const Hint& h = hints_[i];  // the hint of a limb has the goal's number (left knee for the left foot...)
        // Position before rotation: bending the upper bones also turns the end bone, which would
        // spoil a rotation applied first.
        if (g.positionWeight > 0)
            m.bend = ApplyTwoBoneIK(*m.bones[0], *m.bones[1], *m.bones[2], g.position, g.positionWeight,
                                    h.weight > 0 ? &h.position : nullptr, h.weight, m.bend);
        if (g.rotationWeight > 0) {
            Transform& end = *m.bones[2];
            end.SetRotation(glm::slerp(end.rotation(), g.rotation, g.rotationWeight));
        }
        // Read back through the same getter that the next pass compares with, so the exact
        // equality test can hold.
        for (int k = 0; k < 3; ++k) m.written[k] = m.bones[k]->localRotation();
        m.valid = true;
    }
}

}  // namespace engine
