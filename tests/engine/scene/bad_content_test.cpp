/*
 * Feeds the engine content that would grow or recurse far too deep, a template that multiplies
 * itself and JSON nested thousands of levels, and expects a null or false result plus an error
 * naming the file. Resources and Scenes are reached through static calls that need their root or
 * build list set before a load, while the fixture's world gives access to the scenes and the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/temp_dir.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"

namespace {

using namespace engine;

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input";

class BadContentTest : public ::testing::Test {
protected:
    // Counts the root objects of all scenes and not their children, so a leftover tree adds one.
    std::size_t ObjectCount() {
        std::size_t n = 0;
        for (auto& s : world.engine().scenes()) n += s->roots().size();
        return n;
    }
    engine::testing::World world;
};

TEST_F(BadContentTest, TemplateThatInstancesItselfTwiceIsRefusedWhole) {
    Resources::SetRoot(kFixtures / "resources");
    auto t = Resources::Load<Template>("Loop/twice");
    ASSERT_NE(t, nullptr);
    const std::size_t before = ObjectCount();
    EXPECT_EQ(Instantiate(t), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Instantiate of template \"Loop/twice\" (Loop/twice.template.json) "
                                                        "would build more than 20000 objects"));
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(BadContentTest, DeeplyNestedTemplatesAndScenesAreRefusedWithFileAndPlace) {
    engine::testing::TempDir dir;
    // The text before the brackets is 29 characters and its object is level 1, so the bracket at
    // column 29 + 128 = 157 opens level 129, the first past the limit.
    const std::string deep = "{\"name\": \"Deep\", \"children\": " + std::string(100000, '[');
    std::filesystem::create_directories(dir.path() / "resources" / "Bad");
    engine::testing::WriteFile(dir.path() / "resources" / "Bad" / "deep.template.json", deep);
    // Here 13 characters open two levels, so the 127th brace, at column 140, opens level 129. A
    // second brace in a row is already a syntax error at column 15, so the expected message needs
    // the depth check to come first.
    engine::testing::WriteFile(dir.path() / "Deep.scene.json", "{\"objects\": [" + std::string(50000, '{'));
    engine::testing::WriteFile(dir.path() / "build.json", R"({"scenes": ["Deep"]})");
    Resources::SetRoot(dir.path() / "resources");
    Scenes::SetBuildListPath(dir.path() / "build.json");

    EXPECT_EQ(Resources::Load<Template>("Bad/deep"), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Template Bad/deep.template.json is not valid JSON: line 1, "
                                                        "column 157: nesting deeper than 128 levels"));
    EXPECT_FALSE(Scenes::LoadNow("Deep"));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Deep.scene.json is not valid JSON: line 1, column 140: "
                                                        "nesting deeper than 128 levels"));
}

}  // namespace
