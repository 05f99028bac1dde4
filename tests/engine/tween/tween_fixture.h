#pragma once
// Shared fixture: a clean manager with Linear as default ease, and a frame driver.
#include <gtest/gtest.h>

#include "engine/tween/tween_manager.h"

namespace engine::tween::testing {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // A clean manager whose new value tweens are Linear (for table cases inside one test).
    static void Reset() {
        TweenManager::ResetForTests();
        TweenManager::Instance().SetDefaultEase(Ease::Linear);
    }
    void TearDown() override { TweenManager::ResetForTests(); }

    // n frames of dt seconds on both clocks.
    static void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) TweenManager::Instance().Update(dt, dt);
    }
};

}  // namespace engine::tween::testing
