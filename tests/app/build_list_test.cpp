// Every scene of the build list starts in the game itself: `parksim --headless --scene NAME --frames 30` exits 0
// and logs no error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_process.h"

namespace {

namespace fs = std::filesystem;

// Reads the scene names from the build list and runs the game on them one after another, judging a
// run by its exit code and error output. The reader takes an object with a "scenes" array or a
// bare array, and gives an empty list for a missing or malformed file, which the test refuses so
// that it cannot pass without running a scene.
std::vector<std::string> BuildList() {
    std::ifstream in(fs::path(PARKSIM_SOURCE_DIR) / "assets" / "scenes" / "build.json");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    const nlohmann::json& list = doc.is_object() && doc.contains("scenes") ? doc["scenes"] : doc;
    if (!list.is_array()) return names;
    for (const auto& n : list)
        if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

TEST(AppBuildList, EverySceneStartsHeadlessWithoutErrors) {
    const std::vector<std::string> scenes = BuildList();
    ASSERT_FALSE(scenes.empty());
    apptest::TempDir tmp;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const apptest::ProcessResult r =
            apptest::RunApp({"--headless", "--scene", scene, "--frames", "30", "--data-dir", (tmp.path() / "data").string()},
                            tmp.path());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Exit code 0 alone would not show that the named scene was the one loaded, so its load
        // line is required too.
        EXPECT_NE(r.err.find("Scene loaded: " + scene), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    }
}

}  // namespace
