#pragma once
// A test's fresh game for the unlock and reward widgets: the shipped data tables and resources, an empty
// in-memory store, the services facade not yet started, and a simulated rewarded video that fills 0.1 s after it
// is asked and pays after 1 s of watching.
#include <filesystem>

#include "core/game_data_extensions.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"

namespace testsupport {

inline void StartFreshGameWithRewardedVideo() {
    engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
    engine::Prefs::OpenInMemory();
    SDKManager::firstInit = true;
    platform::ads::AdConfig c;
    c.rewardedUnitId = "video";
    c.fillDelay = 0.1;
    c.videoSeconds = 1.0;
    platform::ads::AdSdk::Instance().Configure(c);
}

}  // namespace testsupport
