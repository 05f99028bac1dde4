#pragma once
// A list of calls made when an event fires (a button's onClick): each call names a target (a component, or an
// object), a method registered with the type registry and an optional argument. Templates write them as
// {"calls": [{"target": {"$ref": "Panel", "$component": "Menu"}, "method": "OnPlay", "arg": 3}]}. A call written
// with "dynamic": true gets the event's own argument instead (a video path, a toggle's value), when it has one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value.h"

namespace engine {

struct EventBinding {
    struct Call {
        Ref<Object> target;    // a component, or a game object (first component with the method)
        std::string typeName;  // the component type written in content ("" for an object target)
        std::string method;
        Value arg;
        bool hasArg = false;
        bool dynamic = false;  // passes the event's argument
        // True when the target is alive and has the method; otherwise writes why to *why.
        bool Resolves(std::string* why = nullptr) const;
    };
    std::vector<Call> calls;
    std::vector<std::function<void()>> listeners;  // added from code; run after the calls

    // Runs every call in order, then every listener, each behind the exception boundary. A call whose target is
    // gone or has no such method logs and is skipped. Iterates a snapshot (changes during the call wait).
    void Invoke() const { Invoke(nullptr); }
    // The same; `eventArg` (when given) goes to the calls marked dynamic.
    void Invoke(const Value* eventArg) const;
    // Adds a call to a method by name on a component or object.
    void AddCall(Object* target, std::string method, Value arg = Value(), bool hasArg = false);
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }
    bool empty() const { return calls.empty() && listeners.empty(); }
};

}  // namespace engine
