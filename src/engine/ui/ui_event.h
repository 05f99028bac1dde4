#pragma once
// A widget event (a button's onClick, a toggle's onValueChanged): calls bound in templates (an EventBinding,
// run first, each with its own argument or none) and listeners added from code (run after, in the order added,
// removable by the id AddListener returns). Every call runs behind the exception boundary; a call iterates a
// snapshot, so listeners added or removed during it take effect at the next call. A bound call marked dynamic gets
// the event's argument.
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/event_binding.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns its id for RemoveListener.
    int AddListener(Listener fn) {
        const int id = nextId_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    // Removes the listener with that id; false when none has it.
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) { listeners_.erase(it); return true; }
        return false;
    }
    // Removes every listener added from code (template bindings stay).
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // The template-bound calls.
    EventBinding binding;

    // Runs the bound calls, then the listeners; `ctx` names the owner in error lines.
    void Invoke(const Object* ctx, Args... args) const {
        if (!binding.empty()) {
            if constexpr (sizeof...(Args) == 1 && (std::is_constructible_v<Value, Args> && ...)) {
                const Value arg(args...);
                binding.Invoke(&arg);
            } else {
                binding.Invoke();
            }
        }
        auto snapshot = listeners_;
        for (auto& l : snapshot) {
            auto fn = l.fn;
            Engine::SafeCall(ctx, "event listener", [&] { (*fn)(args...); });
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine::ui
