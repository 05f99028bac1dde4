// The tween library's frame hook: every engine (the app's or a test world's) starts and ends with an empty
// manager and advances it once per frame in the tween phase, after Update, routines and timed invocations:
// tweens, then delayed calls. Game-clock entries take the scaled delta (nothing moves at time scale 0),
// unscaled ones the real delta.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

void Install(Engine& engine) {
    TweenManager::ResetForTests();
    // Delayed calls count engine frames: one scheduled during frame N runs in frame N + 1 at the earliest.
    TweenManager::Instance().SetFrameSource([] { return Time::frameCount; });
    engine.AddSystem(Phase::Tween, [] {
        TweenManager::Instance().Update(static_cast<float>(Time::deltaTime), static_cast<float>(Time::unscaledDeltaTime));
    });
}

// Tweens capture handles into the engine's objects; none may outlive it.
void Uninstall(Engine&) { TweenManager::ResetForTests(); }

const EngineModuleRegistrar kTweenModule({"tween", 50, Install, Uninstall});

}  // namespace
}  // namespace engine::tween
