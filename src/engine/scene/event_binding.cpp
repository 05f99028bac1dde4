/*
 * Runs the calls stored in an event binding, finding each target and method by name at the moment
 * of firing. Invoke and Resolves use the same two lookups, first the object's own SetActive and
 * then Receiver, so both judge a call by the same rule. No lookup is kept between firings.
 */
#include "engine/scene/event_binding.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// The component that receives `method` on a target: the component itself, or the first component of an object
// that registered the method.
Component* Receiver(Object* target, const std::string& method) {
    // A component target is final: its siblings are not searched, so the result is null even if
    // another component on the same object has the method.
    if (auto* c = dynamic_cast<Component*>(target)) return c->GetType().FindMethod(method) ? c : nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (auto& c : go->components())
            if (c->GetType().FindMethod(method)) return c.get();
    return nullptr;
}

// Methods of the object itself that bindings may call.
bool IsObjectMethod(Object* target, const std::string& method) {
    return dynamic_cast<GameObject*>(target) && method == "SetActive";
}

}  // namespace

bool EventBinding::Call::Resolves(std::string* why) const {
    Object* t = target.Get();
    if (!t) {
        if (why) *why = "the target of \"" + method + "\" is missing";
        return false;
    }
    if (IsObjectMethod(t, method) || Receiver(t, method)) return true;
    if (why) *why = (typeName.empty() ? t->DebugName() : typeName) + " has no method \"" + method + "\"";
    return false;
}

void EventBinding::AddCall(Object* target, std::string method, Value arg, bool hasArg) {
    Call c;
    c.target = target;
    if (auto* comp = dynamic_cast<Component*>(target)) c.typeName = comp->GetType().name();
    c.method = std::move(method);
    c.arg = std::move(arg);
    c.hasArg = hasArg;
    calls.push_back(std::move(c));
}

void EventBinding::Invoke(const Value* eventArg) const {
    // No member is read after these two copies, so a handler may add calls or clear listeners
    // without disturbing the loops.
    const auto snapshot = calls;
    const auto fns = listeners;
    for (const Call& call : snapshot) {
        Object* t = call.target.Get();
        if (!t) {
            LogWarning("Event binding skipped: the target of \"" + call.method + "\" is missing");
            continue;
        }
        // The event's argument wins over the stored one: with arg 3 stored, a dynamic call fired
        // with 7 passes 7, but passes 3 when eventArg is null. With neither, the method gets a
        // default Value.
        const Value arg = call.dynamic && eventArg ? *eventArg : call.hasArg ? call.arg : Value();
        if (IsObjectMethod(t, call.method)) {
            // IsObjectMethod has already proved the type with dynamic_cast.
            auto* go = static_cast<GameObject*>(t);
            Engine::SafeCall(go, "event binding", [&] { go->SetActive(arg.AsBool()); });
            continue;
        }
        Component* c = Receiver(t, call.method);
        if (!c) {
            LogError("Event binding skipped: " + (call.typeName.empty() ? t->DebugName() : call.typeName) +
                         " has no method \"" + call.method + "\"",
                     t);
            continue;
        }
        Engine::SafeCall(c, "event binding", [&] { InvokeMethod(*c, call.method, arg); });
    }
    for (const auto& fn : fns)
        if (fn) Engine::SafeCall(nullptr, "event listener", fn);
}

}  // namespace engine
