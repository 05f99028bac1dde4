#pragma once
// What a developer build adds to the game: its test scenes after the shipped ones in the build list, and the
// inspector drawn over the frame when the game starts with --dev.
#include <filesystem>

namespace devkit {

// The scenes of the developer list (assets/scenes/build.dev.json, {"scenes": [...]}) follow the shipped list.
void UseDeveloperScenes(const std::filesystem::path& developerList);

}  // namespace devkit
