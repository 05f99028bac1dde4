/*
 * Sets up and takes down the surroundings of one headless engine. The constructor captures the
 * log, makes a temporary folder, switches the global resource root and registers the world as
 * current before it creates the engine; the destructor drops the engine first and the log capture
 * last. The stepping methods all go through Step, which turns a negative dt into the world's frame
 * length.
 */
#include "engine/testing/world.h"

#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine::testing {
namespace {
World*& CurrentWorld() {
    static World* w = nullptr;
    return w;
}

std::filesystem::path MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "parksim-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return std::filesystem::temp_directory_path();
    return tmpl;
}

std::filesystem::path DefaultResourceRoot() {
#ifdef PARKSIM_SOURCE_DIR
    return std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets";
#else
    return std::filesystem::current_path() / "assets";
#endif
}
}  // namespace

World::World(WorldOptions options) : options_(std::move(options)) {
    if (options_.resourceRoot.empty()) options_.resourceRoot = DefaultResourceRoot();
    log_ = std::make_unique<LogCapture>();
    log_->SetEcho(options_.echoLog || std::getenv("PARKSIM_TEST_ECHO") != nullptr);
    dataDir_ = MakeTempDir();
    previousResourceRoot_ = Resources::Root();
    Resources::SetRoot(options_.resourceRoot / "resources");
    // A world starts from the build list beside its content, whatever an earlier test set.
    Scenes::ResetBuildListPath();
    previous_ = CurrentWorld();
    // The earlier world is kept in previous_, so worlds can nest as long as they end in the
    // reverse order of their creation.
    CurrentWorld() = this;
    engine_ = std::make_unique<Engine>(true);
}

World::~World() {
    engine_.reset();
    Resources::SetRoot(previousResourceRoot_);
    Scenes::ResetBuildListPath();
    CurrentWorld() = previous_;
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    log_.reset();
}

World* World::Current() { return CurrentWorld(); }

void World::Step(double dt) { engine_->Frame(dt < 0 ? options_.frameSeconds : dt); }

void World::Steps(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::RunFor(double seconds, double dt) {
    const double step = dt < 0 ? options_.frameSeconds : dt;
    // Adding a half rounds to the nearest whole frame: 0.04 s at 1/60 s is 2.4 frames, so 2 are
    // run.
    const long frames = static_cast<long>(seconds / step + 0.5);
    for (long i = 0; i < frames; ++i) Step(step);
}

bool World::RunUntil(const std::function<bool()>& pred, double limitSeconds, double dt) {
    const double step = dt < 0 ? options_.frameSeconds : dt;
    double elapsed = 0;
    // The predicate is tested before each step and again after the last one, so a condition that
    // already holds costs no frame.
    while (!pred()) {
        if (elapsed >= limitSeconds) return false;
        Step(step);
        elapsed += step;
    }
    return true;
}

}  // namespace engine::testing
