#pragma once
// Work run on a worker thread of its own, its result taken on the main thread once done() says so (a routine
// waits for it and sees it in a later frame). The work must touch nothing shared: it gets its inputs by value
// and gives everything back in its result. Dropping the handle lets the work finish and discards its result.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

template <class T>
class Background {
public:
    Background() = default;

    static Background Run(std::function<T()> work) {
        Background b;
        b.state_ = std::make_shared<State>();
        std::thread([state = b.state_, work = std::move(work)] {
            try {
                state->value.emplace(work());
            } catch (...) {
                state->failure = std::current_exception();
            }
            state->done.store(true, std::memory_order_release);
        }).detach();
        return b;
    }

    bool done() const { return state_ && state_->done.load(std::memory_order_acquire); }
    // The result; only once done(). Rethrows what the work threw.
    T& value() {
        if (state_->failure) std::rethrow_exception(state_->failure);
        return *state_->value;
    }

private:
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::exception_ptr failure;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
