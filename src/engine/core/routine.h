#pragma once
// Routines: C++20 coroutines owned by a component.
//   engine::Routine Fade() { co_await engine::WaitForSeconds{1}; ... }
//   StartRoutine(Fade());
// A routine runs at once up to its first wait; it may await another Routine (which runs to its end first).
// Waits: NextFrame, WaitForSeconds (game time), WaitForRealSeconds, WaitUntil / WaitWhile (checked once per
// frame after Update), EndOfFrame, FixedStep (after the next FixedUpdate).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct NextFrame {};
struct WaitForSeconds { double seconds; };
struct WaitForRealSeconds { double seconds; };
// GCC 12 destroys the temporaries of a co_await expression twice when a routine is stopped while suspended
// there, so everything written inside `co_await ...` must be trivially destructible: predicates capture by
// reference or pointer (`[this]`, `[&flag]`), never a std::string or std::function by value.
template <class F>
struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>,
                  "a WaitUntil predicate must be trivially destructible: capture by reference or pointer");
    F predicate;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;
template <class F>
struct WaitWhile {
    static_assert(std::is_trivially_destructible_v<F>,
                  "a WaitWhile predicate must be trivially destructible: capture by reference or pointer");
    F predicate;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;
struct EndOfFrame {};
struct FixedStep {};

namespace detail { struct RoutineState; }

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Trivially destructible (see WaitUntil); a predicate is moved into the routine's state instead.
        struct WaitAwaiter {
            detail::RoutineState* state;
            int kind;
            double amount;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const;
            void await_resume() const noexcept {}
        };
        struct NestedAwaiter {
            detail::RoutineState* state;
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<>) const;
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame) { return {state, 1, 0}; }
        WaitAwaiter await_transform(WaitForSeconds w) { return {state, 2, w.seconds}; }
        WaitAwaiter await_transform(WaitForRealSeconds w) { return {state, 3, w.seconds}; }
        template <class F>
        WaitAwaiter await_transform(WaitUntil<F> w) {
            SetPredicate(std::function<bool()>(std::move(w.predicate)), false);
            return {state, 4, 0};
        }
        template <class F>
        WaitAwaiter await_transform(WaitWhile<F> w) {
            SetPredicate(std::function<bool()>(std::move(w.predicate)), true);
            return {state, 4, 0};
        }
        void SetPredicate(std::function<bool()> p, bool negate);
        WaitAwaiter await_transform(EndOfFrame) { return {state, 5, 0}; }
        WaitAwaiter await_transform(FixedStep) { return {state, 6, 0}; }
        NestedAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Identifies a started routine; stopping an ended one does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
