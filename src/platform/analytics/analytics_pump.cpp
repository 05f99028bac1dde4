// Frame hook of the local analytics sink: every engine pumps it once per frame in the input phase, so
// dependency-check answers arrive on the main thread in a later frame. A test world starts and ends with a
// fresh sink; the game's host opens the sink in its data folder (Analytics::Initialize).
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "platform/analytics/analytics.h"

namespace platform::analytics {
namespace {

void Install(engine::Engine& engine) {
    if (engine.isTestWorld()) Analytics::ResetForTests();
    engine.AddSystem(engine::Phase::Input, [] { Analytics::Instance().Update(engine::Time::frameCount); });
}

void Uninstall(engine::Engine& engine) {
    if (engine.isTestWorld()) Analytics::ResetForTests();
}

const engine::EngineModuleRegistrar kAnalyticsModule({"analytics", 21, Install, Uninstall});

}  // namespace
}  // namespace platform::analytics
