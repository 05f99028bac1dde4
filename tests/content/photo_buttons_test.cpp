// Closing the photo preview or the browser lets the game time run at 1, so neither may be opened from a screen
// that holds the game still: no camera or photos button on the level's pause and result panels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Every photo control below `node`: a component that opens the browser or a call that takes a photo or opens it.
void FindPhotoControls(const json& node, const std::string& path, std::vector<std::string>& found) {
    if (node.is_object()) {
        if (node.contains("type") && node["type"] == "MobileScreenshotBrowerButton") found.push_back(path + " (browser button)");
        if (node.contains("method") && node["method"].is_string()) {
            const std::string m = node["method"];
            if (m == "TakePhoto" || m.rfind("ShowScreenshotBrowser", 0) == 0 || m == "GetScreenshot" ||
                m.rfind("GetScreenshotWith", 0) == 0)
                found.push_back(path + " (calls " + m + ")");
        }
        const std::string here = node.contains("name") && node["name"].is_string()
                                     ? path + "/" + node["name"].get<std::string>()
                                     : path;
        for (const auto& [k, v] : node.items()) FindPhotoControls(v, here, found);
    } else if (node.is_array()) {
        for (const auto& v : node) FindPhotoControls(v, path, found);
    }
}

TEST(PhotoButtons, NoneSitOnThePauseOrResultPanelsButTheLevelHasBoth) {
    std::ifstream in(std::string(PARKSIM_SOURCE_DIR) + "/assets/scenes/ingame.scene.json");
    ASSERT_TRUE(in);
    const json scene = json::parse(in);
    const json* canvas = nullptr;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Canvas") canvas = &o;
    ASSERT_NE(canvas, nullptr);
    std::vector<std::string> onPanels, onHud;
    int panels = 0;
    for (const auto& child : (*canvas)["children"]) {
        const std::string name = child.value("name", "");
        if (name == "PausePanel" || name == "WinPanel" || name == "FailPanel" || name == "ResultPanel") {
            ++panels;
            FindPhotoControls(child, "Canvas", onPanels);
        } else {
            FindPhotoControls(child, "Canvas", onHud);
        }
    }
    EXPECT_EQ(panels, 4);
    EXPECT_TRUE(onPanels.empty()) << onPanels.front();
    // The level screen itself offers both: the camera and PHOTOS.
    EXPECT_GE(onHud.size(), 2u);
}

}  // namespace
