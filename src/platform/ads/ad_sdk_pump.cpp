// Frame hook of the simulated ad SDK: every engine pumps it once per frame in the input phase, so its queued
// events reach listeners on the main thread in a later frame. A test world starts and ends with a fresh SDK
// (nothing fills unless the test scripts it); the game's engine configures it from the "ads.*" settings. While a
// full-screen ad shows, the engine's game clock is held.
#include <optional>
#include <string>

#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "platform/ads/ad_sdk.h"

namespace platform::ads {
namespace {

std::optional<std::string> SettingLookup(const std::string& key) {
    if (!engine::Settings::Has(key)) return std::nullopt;
    return engine::Settings::GetString(key);
}

void Install(engine::Engine& engine) {
    if (engine.isTestWorld()) AdSdk::ResetForTests();
    else AdSdk::Instance().Configure(AdConfig::FromSettings(SettingLookup));
    // The game stands still behind a full-screen ad (the ad itself runs on real time).
    engine.AddGameClockHold([] { return AdSdk::Instance().CurrentPresentation() != nullptr; });
    engine.AddSystem(engine::Phase::Input,
                     [] { AdSdk::Instance().Update(engine::Time::realtimeSinceStartup, engine::Time::frameCount); });
}

// Listeners of a test world's objects must not outlive it.
void Uninstall(engine::Engine& engine) {
    if (engine.isTestWorld()) AdSdk::ResetForTests();
}

const engine::EngineModuleRegistrar kAdsModule({"ads", 20, Install, Uninstall});

}  // namespace
}  // namespace platform::ads
