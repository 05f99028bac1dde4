#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"

namespace app {
namespace fs = std::filesystem;

namespace {

fs::path SourceAssets() {
#ifdef PARKSIM_ASSETS_DIR
    return fs::path(PARKSIM_ASSETS_DIR);
#else
    return fs::current_path() / "assets";
#endif
}

fs::path DataDir(const AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "parksim";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/parksim";
    return fs::current_path() / "parksim-data";
}

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

int Run(const AppOptions& options) {
    const fs::path assets = SourceAssets();
    engine::Settings::Load(assets / "settings.json", engine::Settings::UserConfigPath(), options.sets);
    const fs::path dataDir = DataDir(options);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        engine::LogError("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
        return 1;
    }
    engine::Random::Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    const bool offscreen = options.headless || !HasDisplay();
    long frames = options.frames.value_or(offscreen ? 600 : -1);

    auto eng = std::make_unique<engine::Engine>();
    const double dt = 1.0 / 60.0;
    for (long i = 0; frames < 0 || i < frames; ++i) {
        eng->Frame(dt);
        if (eng->quitRequested()) break;
    }
    eng->SendApplicationQuit();
    eng.reset();
    return 0;
}

}  // namespace app
