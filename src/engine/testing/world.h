#pragma once
// A headless engine for tests: a manual clock, captured log, a fresh temporary data folder and a chosen
// resource root. Engine modules install their test stand-ins into it (in-memory prefs, never-filling ads...).
// Resources load from resourceRoot/resources while the world lives; when it ends the resource root goes back to
// what it was before the world (also after a test set a root of its own), so no test sees another's root. The
// build list is the one beside the resource root when the world starts and again when it ends (a test may set
// another for its own world).
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/engine.h"

namespace engine::testing {

struct WorldOptions {
    std::filesystem::path resourceRoot;  // the content folder holding resources/; default: the source tree's assets/
    double frameSeconds = 1.0 / 60.0;
    bool echoLog = false;                // also print captured lines
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    Engine& engine() { return *engine_; }
    LogCapture& log() { return *log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& resourceRoot() const { return options_.resourceRoot; }
    double frameSeconds() const { return options_.frameSeconds; }

    // One frame of dt seconds of real time (default: the world's frame length).
    void Step(double dt = -1);
    void Steps(int frames, double dt = -1);
    // Frames until `seconds` of real time have passed.
    void RunFor(double seconds, double dt = -1);
    // Frames until pred() is true or `limitSeconds` of real time have passed; returns pred's last value.
    bool RunUntil(const std::function<bool()>& pred, double limitSeconds, double dt = -1);

private:
    WorldOptions options_;
    std::unique_ptr<LogCapture> log_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    World* previous_ = nullptr;
    std::filesystem::path previousResourceRoot_;
};

}  // namespace engine::testing
