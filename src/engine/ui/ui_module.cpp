// Installs the UI into every engine: the input frame and pointer events in the Input phase, and the canvas
// layout late in the frame (after LateUpdate, before rendering).
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine::ui {
namespace detail {
void InstallEventSystem(Engine& e);
void UninstallEventSystem(Engine& e);
}  // namespace detail

namespace {
long long gLastInputFrame = -1;

const EngineModuleRegistrar kRegistrar({"ui", 50,
    [](Engine& e) {
        detail::InstallEventSystem(e);
        gLastInputFrame = Input::frameCount();
        // Starts the input frame unless the host already did since the last frame.
        e.AddSystem(Phase::Input, [] {
            if (Input::frameCount() == gLastInputFrame) Input::BeginFrame(Time::unscaledDeltaTime);
            gLastInputFrame = Input::frameCount();
        }, -1000);
        e.AddSystem(Phase::Input, [] {
            if (EventSystem* es = EventSystem::current()) es->Process();
            gLastInputFrame = Input::frameCount();
        }, 0);
        e.AddSystem(Phase::Render, [] { Canvas::ForceUpdateCanvases(); }, -1000);
    },
    [](Engine& e) {
        detail::UninstallEventSystem(e);
        Canvas::ForgetEngine(&e);
    }});
}  // namespace

}  // namespace engine::ui
