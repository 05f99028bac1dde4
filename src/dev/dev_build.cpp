/*
 * Hands the extra build list path to the scene system, then turns on recent-log keeping.
 */
#include "dev/dev_build.h"

#include "dev/log_console_feed.h"
#include "engine/scene/scenes.h"

namespace devkit {

void UseDeveloperScenes(const std::filesystem::path& developerList) {
    engine::Scenes::SetExtraBuildListPath(developerList);
    KeepRecentLog(300);
}

}  // namespace devkit
