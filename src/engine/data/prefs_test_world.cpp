// Test worlds start on an empty in-memory store, so no test sees another's saved values or the user's file.
#include "engine/core/engine.h"
#include "engine/data/prefs.h"

namespace {
const engine::EngineModuleRegistrar kPrefsRegistrar({"prefs", 5,
    [](engine::Engine& e) {
        if (e.isTestWorld()) engine::Prefs::OpenInMemory();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) engine::Prefs::Close();
    }});
}  // namespace
