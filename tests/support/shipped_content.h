#pragma once
// The shipped content for a test fixture over an engine::testing::World: called from the fixture's constructor
// (after its world is made, which sets its own resource root and build list), `UseShippedContent` points resources
// and the scene build list at the source tree's assets folder and starts from an empty resource cache, data tables
// and custom rows; `ClearLoadedContent`, from its destructor (before the world ends), empties them again, so no test
// sees another's loaded data.
#include <filesystem>

#include "core/game_data_extensions.h"
#include "engine/data/data_tables.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"

namespace parksim::testing {

inline void ClearLoadedContent() {
    engine::Resources::ClearCache();
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
}

inline void UseShippedContent() {
    const std::filesystem::path assets = std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets";
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    ClearLoadedContent();
}

}  // namespace parksim::testing
