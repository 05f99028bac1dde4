// parksim-author: the authoring host. Opens a scene or template file in a headless engine, runs one registered
// operation on it and saves the file when the operation changed it (see docs/architecture.md).
#include <iostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/scene/resources.h"
#include "tools/author/operation_registry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string assets = PARKSIM_ASSETS_DIR;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--assets") {
            assets = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    engine::Resources::SetRoot(std::filesystem::path(assets) / "resources");
    // A headless engine with the stand-ins of a test world: in-memory prefs, no ads, no audio device.
    engine::Engine engine(true);
    return author::RunAuthor(args, std::cout, std::cerr);
}
