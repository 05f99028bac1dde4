/*
 * Passes a component's requests on to the current engine and answers questions about its game
 * object. Hooks, routines, timed calls and destruction are carried out by the engine: the methods
 * look up Engine::Current() on each call, hand over `this` as the owner and do nothing, or give an
 * empty answer, when there is no engine. SetEnabled reaches the engine only after Awake and on an
 * active object. A detached component gives neutral answers for its name, tag and transform.
 */
#include "engine/core/component.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

// Built on the first call, when Describe fills in the properties, and shared from then on. The
// TypeInfo is never deleted, so references to it stay valid while static objects are torn down.
const TypeInfo& Component::StaticType() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo("Component", nullptr);
        TypeBuilder<Component> b(*t);
        Describe(b);
        return t;
    }();
    return *info;
}
const TypeInfo& Component::GetType() const { return StaticType(); }
void Component::Describe(TypeBuilder<Component>& t) {
    // Writing the property goes through SetEnabled, so it can run OnEnable and OnDisable just as a
    // call from code does.
    t.Property("enabled", &Component::enabled, &Component::SetEnabled);
}
static const detail::AutoRegister engine_autoregister_Component(&Component::StaticType);

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::DebugName() const { return gameObject_ ? gameObject_->name() : std::string("(detached)"); }

// Returns a reference, so a detached component needs a string that outlives the call: the static
// empty one.
const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

// Before Awake, or on an inactive object, only the flag changes; ActivateComponent reads it later
// and holds OnEnable back while it is false.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine* e = Engine::Current();
    if (!e || !gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (on) e->ActivateComponent(this);
    else e->DeactivateComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::Current(); e && handle.id) e->StopRoutine(handle.id);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

void Component::Invoke(std::function<void()> fn, float delay, std::string name) {
    if (Engine* e = Engine::Current()) e->AddInvoke(this, std::move(fn), std::move(name), delay, 0, false);
}

void Component::Invoke(std::string_view methodName, float delay) {
    std::string name(methodName);
    // The queued call can outlive the component, so it holds a Ref and looks the component up
    // again when it fires.
    Ref<Component> self(this);
    auto fn = [self, name] {
        if (Component* c = self.Get())
            if (!InvokeMethod(*c, name)) LogError("Invoke: no method \"" + name + "\" on " + c->GetType().name(), c);
    };
    // An unknown method is logged during this call, and nothing is queued.
    if (!GetType().FindMethod(name)) {
        LogError("Invoke: no method \"" + name + "\" on " + GetType().name(), this);
        return;
    }
    if (Engine* e = Engine::Current()) e->AddInvoke(this, fn, name, delay, 0, false);
}

void Component::InvokeRepeating(std::function<void()> fn, float first, float period, std::string name) {
    if (Engine* e = Engine::Current()) e->AddInvoke(this, std::move(fn), std::move(name), first, period, true);
}

void Component::InvokeRepeating(std::string_view methodName, float first, float period) {
    std::string name(methodName);
    if (!GetType().FindMethod(name)) {
        LogError("InvokeRepeating: no method \"" + name + "\" on " + GetType().name(), this);
        return;
    }
    Ref<Component> self(this);
    auto fn = [self, name] {
        if (Component* c = self.Get()) InvokeMethod(*c, name);
    };
    if (Engine* e = Engine::Current()) e->AddInvoke(this, fn, name, first, period, true);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Current()) e->CancelInvokes(this, {}, true);
}
void Component::CancelInvoke(std::string_view name) {
    if (Engine* e = Engine::Current()) e->CancelInvokes(this, name, false);
}
bool Component::IsInvoking(std::string_view name) const {
    Engine* e = Engine::Current();
    return e && e->IsInvoking(this, name, false);
}
bool Component::IsInvoking() const {
    Engine* e = Engine::Current();
    return e && e->IsInvoking(this, {}, true);
}

void Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (Engine* e = Engine::Current()) e->QueueDestroy(obj, delay);
}

// Bypasses the end-of-frame queue, so the destroy hooks run inside this call.
void DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (Engine* e = Engine::Current()) e->DestroyNow(obj);
}

}  // namespace engine
