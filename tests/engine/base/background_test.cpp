// Work on a worker thread: its result (or what it threw) is taken once done() says so; a dropped handle lets
// the work finish on its own.
#include "engine/base/background.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

template <class T>
bool WaitDone(const engine::Background<T>& b) {
    for (int i = 0; i < 20000 && !b.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return b.done();
}

TEST(Background, GivesTheResultOrRethrowsWhatTheWorkThrew) {
    std::string input(1000, 'x');
    auto counted = engine::Background<size_t>::Run([text = input] { return text.size(); });
    input.clear();  // the work has its own copy
    ASSERT_TRUE(WaitDone(counted));
    EXPECT_EQ(counted.value(), 1000u);

    auto failing = engine::Background<int>::Run([]() -> int { throw std::runtime_error("no luck"); });
    ASSERT_TRUE(WaitDone(failing));
    EXPECT_THROW(failing.value(), std::runtime_error);

    EXPECT_FALSE(engine::Background<int>().done());
    { auto dropped = engine::Background<int>::Run([] { return 1; }); }
}

}  // namespace
