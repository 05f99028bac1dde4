// A test world loads resources from its own content folder and gives the previous resource root back when it
// ends, whatever root the test set meanwhile: no test sees the root of another.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "scene_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

const fs::path kAssets = fs::path(PARKSIM_SOURCE_DIR) / "assets";

engine::testing::WorldOptions At(const fs::path& contentFolder) {
    engine::testing::WorldOptions o;
    o.resourceRoot = contentFolder;
    return o;
}

TEST(WorldResourceRoot, ResourcesLoadFromTheWorldsContentFolderElseFromTheGamesAssets) {
    {
        engine::testing::World world(At(scenetest::FixtureDir()));
        EXPECT_EQ(world.resourceRoot(), scenetest::FixtureDir());
        EXPECT_EQ(Resources::Root(), scenetest::FixtureDir() / "resources");
        EXPECT_TRUE(Resources::Load<engine::Template>("Items/Car")) << "a template of the fixture folder";
    }
    engine::testing::World world;
    EXPECT_EQ(world.resourceRoot(), kAssets);
    EXPECT_EQ(Resources::Root(), kAssets / "resources");
    EXPECT_FALSE(Resources::Exists("Items/Car")) << "the fixture folder is gone with its world";
}

TEST(WorldResourceRoot, EndingWorldsRestoreThePreviousRootInOrderEvenAfterATestChangedIt) {
    const fs::path outside = "/nonexistent/outside-any-world";
    Resources::SetRoot(outside);
    {
        engine::testing::World outer(At(scenetest::FixtureDir()));
        {
            engine::testing::World inner;
            EXPECT_EQ(Resources::Root(), kAssets / "resources");
            Resources::SetRoot("/nonexistent/set-by-the-test");
        }
        EXPECT_EQ(Resources::Root(), scenetest::FixtureDir() / "resources");
        Resources::SetRoot("/nonexistent/set-again");
    }
    EXPECT_EQ(Resources::Root(), outside);
    Resources::SetRoot(kAssets / "resources");
}

// A build list set by one test's world is gone in the next: each world starts from the list beside its content.
TEST(WorldResourceRoot, EveryWorldStartsFromTheBuildListBesideItsContent) {
    {
        engine::testing::World first;
        engine::Scenes::SetBuildListPath(scenetest::FixtureDir() / "scenes" / "build.json");
        EXPECT_EQ(engine::Scenes::BuildListPath(), scenetest::FixtureDir() / "scenes" / "build.json");
    }
    engine::testing::World second;
    EXPECT_EQ(engine::Scenes::BuildListPath(), kAssets / "scenes" / "build.json");
    const auto& names = engine::Scenes::BuildList();
    EXPECT_NE(std::find(names.begin(), names.end(), "Garage"), names.end()) << "the shipped list is read";
}

}  // namespace
