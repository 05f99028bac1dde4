// Frame hook of the device stand-in: permission answers reach their callbacks on the main thread in a later
// frame. A test world starts on a fresh device whose folders lie in a temporary folder of its own, that only
// records links and the screen-sleep choice.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "platform/device/device.h"

namespace platform::device {
namespace {

std::filesystem::path& TestRoot() {
    static std::filesystem::path root;
    return root;
}

void Install(engine::Engine& engine) {
    if (engine.isTestWorld()) {
        ResetForTests();
        std::string tmpl = (std::filesystem::temp_directory_path() / "parksim-device-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            TestRoot() = tmpl;
            SetFolderRoot(TestRoot());
        }
    }
    engine.AddSystem(engine::Phase::Input, [] { Update(engine::Time::frameCount); });
}

void Uninstall(engine::Engine& engine) {
    if (!engine.isTestWorld()) return;
    ResetForTests();
    if (!TestRoot().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(TestRoot(), ec);
        TestRoot().clear();
    }
}

const engine::EngineModuleRegistrar kDeviceModule({"device", 22, Install, Uninstall});

}  // namespace
}  // namespace platform::device
