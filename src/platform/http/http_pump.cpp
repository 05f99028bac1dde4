// Frame hook of the HTTP client: every engine pumps it once per frame in the input phase, so a request that
// finished on the worker thread is seen by game code in a later frame.
#include "engine/core/engine.h"
#include "platform/http/http.h"

namespace platform::http {
namespace {

void Install(engine::Engine& engine) { engine.AddSystem(engine::Phase::Input, [] { Pump(); }); }

const engine::EngineModuleRegistrar kHttpModule({"http", 21, Install, nullptr});

}  // namespace
}  // namespace platform::http
