#pragma once
// Command-line options of the parksim executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;           // --headless: never open a window
    std::string scene;               // --scene NAME: first scene (default: the build list's first)
    std::optional<long> frames;      // --frames N: run N frames then exit
    std::string screenshot;          // --screenshot FILE.png: write the last frame there
    int width = 0, height = 0;       // --width/--height (0: from settings)
    std::string dataDir;             // --data-dir DIR: prefs, cache, photos
    std::vector<std::string> sets;   // --set k=v (repeatable)
    std::string inputScript;         // --input-script FILE: SDL events injected by frame (windowed runs)
    bool developer = false;          // --dev (developer builds only): the inspector over the frame
    bool help = false;
};

// Parses argv; on a bad option returns nullopt and writes the reason to *error.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);
const char* UsageText();

}  // namespace app
