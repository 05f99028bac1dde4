/*
 * Runs the game from start to exit: settings and the data folder come first, then the stores and
 * content paths, a window or an offscreen context, the first scene and the frame loop. Each frame
 * calls the optional hook, gathers input when there is a window, advances the engine by a step,
 * saves any pictures asked for and presents. The order matters, since later steps read the
 * settings, write into the data folder or need a rendering context. Startup failures and failed
 * pictures both end in exit code 1.
 */
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/input_script.h"
#include "app/sdl_events.h"
#include "engine/base/log.h"
#include "platform/analytics/analytics.h"
#include "platform/device/device.h"
#include "engine/base/random.h"
#include "engine/base/settings.h"
#include "engine/input/input.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/data/prefs.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/image_io.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#ifdef PARKSIM_DEVELOPER
#include "dev/dev_build.h"
#include "dev/inspector.h"
#include <SDL.h>
#endif

namespace app {
namespace fs = std::filesystem;

namespace {

// Longest real frame the game clocks advance by (after a stall the game slows down instead of jumping).
constexpr double kMaxFrameSeconds = 0.1;
// Offscreen frames advance by a fixed step, so offscreen runs and their screenshots are reproducible.
constexpr double kOffscreenFrameSeconds = 1.0 / 60.0;
constexpr long kOffscreenDefaultFrames = 600;

// A folder fixed at build time wins; without one, assets are looked up under the working
// directory, so the start folder matters.
fs::path SourceAssets() {
#ifdef PARKSIM_ASSETS_DIR
    return fs::path(PARKSIM_ASSETS_DIR);
#else
    return fs::current_path() / "assets";
#endif
}

// Takes the first usable choice: the option, XDG_DATA_HOME, HOME, then the working directory.
// Empty variables count as unset and a relative XDG_DATA_HOME is skipped. With only HOME=/home/u
// the result is /home/u/.local/share/parksim.
fs::path DataDir(const AppOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "parksim";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/parksim";
    return fs::current_path() / "parksim-data";
}

// Tells only that a display is named, not that it can be opened; Run still falls back to offscreen
// when the window fails.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// Writes the screen as last drawn to a PNG (or a JPG for .jpg/.jpeg names).
std::function<void(long, FrameControl&)>& Hook() {
    // One hook for the process, made on first use. Run tests it every frame, so an empty function
    // simply turns it off.
    static std::function<void(long, FrameControl&)> hook;
    return hook;
}

// Returns false without a context or pixels, so callers can fold the result into the exit code.
// The name's ending picks the format regardless of case: Shot.JPG becomes a JPEg at quality 95,
// and any other name a PNG.
bool SaveScreen(const fs::path& file) {
    engine::gfx::GlContext* ctx = engine::RenderHost::Context();
    const std::vector<std::uint8_t> rgba = engine::RenderHost::ReadScreenPixels();
    if (ctx == nullptr || rgba.empty()) {
        engine::LogError("parksim: nothing to write to " + file.string() + " (no picture was rendered)");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const std::string name = file.string();
    const std::string lower = engine::text::ToLowerInvariant(name);
    if (lower.ends_with(".jpg") || lower.ends_with(".jpeg"))
        return engine::gfx::SaveJpg(name, ctx->Width(), ctx->Height(), rgba, 95);
    return engine::gfx::SavePng(name, ctx->Width(), ctx->Height(), rgba);
}

std::string BuildListText() {
    std::string names;
    for (const auto& n : engine::Scenes::BuildList()) names += (names.empty() ? "" : ", ") + n;
    return names.empty() ? "(empty)" : names;
}

}  // namespace

void SetFrameHook(std::function<void(long frame, FrameControl& control)> hook) { Hook() = std::move(hook); }

int Run(const AppOptions& options) {
    const fs::path assets = SourceAssets();
    engine::Settings::Load(assets / "settings.json", engine::Settings::UserConfigPath(), options.sets);
    engine::Input::ApplySettings();  // the virtual axes ramp as the settings say
    const fs::path dataDir = DataDir(options);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // A folder that already exists is no error. Preferences, analytics and the run picture all go
    // into it, so the run stops here if it cannot be made.
    if (ec) {
        engine::LogError("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
        return 1;
    }
    engine::Random::Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Prefs::Open(dataDir / "prefs.sqlite3");
    // An explicit data folder also holds the cache and the photos; else they follow the XDG folders.
    if (!options.dataDir.empty()) platform::device::SetFolderRoot(dataDir);
    platform::analytics::Analytics::Instance().Initialize(dataDir, engine::Settings::GetBool("analytics.enabled", true));
    engine::Resources::SetRoot(assets / "resources");
    engine::Scenes::SetBuildListPath(assets / "scenes" / "build.json");
#ifdef PARKSIM_DEVELOPER
    devkit::UseDeveloperScenes(assets / "scenes" / "build.dev.json");
#endif

    // The first scene: asked for by name (through the build list only), else the list's first.
    std::string scene = options.scene;
    // Checked before the engine or a window exists, so a mistyped name ends the run early with the
    // valid names listed.
    if (!scene.empty() && engine::Scenes::BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "parksim: unknown scene \"%s\" (build list: %s)\n", scene.c_str(), BuildListText().c_str());
        return 1;
    }
    if (scene.empty()) {
        if (engine::Scenes::BuildList().empty()) {
            std::fprintf(stderr, "parksim: the build list %s names no scene\n",
                         engine::Scenes::BuildListPath().string().c_str());
            return 1;
        }
        scene = engine::Scenes::BuildList().front();
    }

    // A positive option is used as given, while a setting is clamped: a screen.width of 5 becomes
    // 16, and 10000 becomes 8192.
    const int width = options.width > 0 ? options.width : std::clamp(engine::Settings::GetInt("screen.width", 1280), 16, 8192);
    const int height =
        options.height > 0 ? options.height : std::clamp(engine::Settings::GetInt("screen.height", 720), 16, 8192);

    // Offscreen runs (tests, screenshots) keep the simulated ads from covering the frame unless --set asks for them.
    const bool fillAsked = std::any_of(options.sets.begin(), options.sets.end(),
                                       [](const std::string& s) { return s.rfind("ads.fillRate=", 0) == 0; });
    // Set after the settings are loaded, so it also overrides a rate from the settings files; only
    // an entry in options.sets starting with "ads.fillRate=" prevents it.
    if ((options.headless || !HasDisplay()) && !fillAsked) engine::Settings::Set("ads.fillRate", "0");

    auto eng = std::make_unique<engine::Engine>();
    bool windowed = false;
    if (!options.headless && HasDisplay()) {
        const std::string title = engine::Settings::GetString("product.name", "ParkSim");
        if (auto window = engine::gfx::GlContext::CreateWindow(title, width, height, true, true)) {
            // Read before the move below, which leaves window empty.
            const std::string desc = window->Description();
            windowed = engine::RenderHost::UseContext(std::move(window));
            if (windowed) {
                platform::device::UseDesktopLinkOpener();  // offscreen runs only log and record links
                engine::Log("parksim: window open, " + std::to_string(engine::RenderHost::ScreenWidth()) + "x" +
                            std::to_string(engine::RenderHost::ScreenHeight()) + ", " + desc);
            }
        }
        if (!windowed) engine::LogWarning("parksim: no window could be opened; running offscreen");
    }
    // Reached when offscreen was asked for, no display is named, or the window or its context
    // failed. Without this fallback context there is nothing to render with, so the run ends.
    if (!windowed) {
        if (!engine::RenderHost::EnableHeadless(width, height)) {
            std::fprintf(stderr, "parksim: no offscreen OpenGL context (EGL) could be made\n");
            return 1;
        }
        engine::Log("parksim: offscreen, " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                    engine::RenderHost::Context()->Description());
    }

    if (!engine::Scenes::LoadNow(scene)) {
        std::fprintf(stderr, "parksim: scene \"%s\" could not be loaded\n", scene.c_str());
        return 1;
    }

#ifdef PARKSIM_DEVELOPER
    if (options.developer && windowed && devkit::Inspector::Start())
        SetSdlEventFilter([](const void* e) { return devkit::Inspector::ProcessEvent(*static_cast<const SDL_Event*>(e)); });
#endif

    std::unique_ptr<InputScript> script;
    if (!options.inputScript.empty()) {
        // The script is loaded even offscreen, so an unreadable one fails the run either way; it
        // is only played with a window.
        script = std::make_unique<InputScript>();
        std::string error;
        if (!script->Load(options.inputScript, &error)) {
            std::fprintf(stderr, "parksim: %s\n", error.c_str());
            return 1;
        }
        if (!windowed) engine::LogWarning("parksim: the input script needs a window; it is ignored offscreen");
    }

    // An explicit count always wins. Otherwise -1 lets a window run until it is quit, and an
    // offscreen run stops after 600 frames, which is 10 seconds at 1/60 s each.
    const long frames = options.frames.value_or(windowed ? -1 : kOffscreenDefaultFrames);
    const bool writeRunPicture = !windowed && !options.frames.has_value();
    bool pictureOk = true;
    // Started after the scene has loaded, so loading time does not count towards the first frame.
    auto last = std::chrono::steady_clock::now();
    double played = 0;  // seconds of frame time run so far: the input script's clock, whatever the machine's load
    for (long i = 0; frames < 0 || i < frames; ++i) {
        bool keepRunning = true;
        double dt = kOffscreenFrameSeconds;
        // A fresh control every frame means that a hook's requests last for one frame and must be
        // repeated to persist.
        FrameControl control;
        if (Hook()) Hook()(i, control);
        if (windowed) {
            // The script gets the time played before this frame, so its first call sees 0.
            if (script) script->Frame(played);
            keepRunning = PumpSdlEvents(*eng);
            const auto now = std::chrono::steady_clock::now();
            // A fixed step keeps dt at 1/60 s; otherwise a stall of 0.25 s counts as 0.1 s. The
            // clock mark below moves in both cases, so returning to real time does not add up the
            // fixed frames.
            if (!control.fixedStep)
                dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kMaxFrameSeconds);
            last = now;
        }
        if (!keepRunning) {
            engine::Log("parksim: quit requested by the window");
            break;
        }
        eng->Frame(dt);
#ifdef PARKSIM_DEVELOPER
        devkit::Inspector::Draw();
#endif
        played += dt;
        // Worked out after the frame has run, because the game may ask to quit during it. With 600
        // frames, the last one has i = 599.
        const bool lastFrame = eng->quitRequested() || control.quit || (frames >= 0 && i + 1 == frames);
        // SaveScreen stands left of && so that it still runs after an earlier picture failed,
        // while one failure is enough to keep pictureOk false.
        if (!control.savePicture.empty()) pictureOk = SaveScreen(control.savePicture) && pictureOk;
        // Pictures are read before presenting: after a swap the back buffer is undefined.
        if (lastFrame && !options.screenshot.empty()) pictureOk = SaveScreen(options.screenshot) && pictureOk;
        if (lastFrame && writeRunPicture) {
            const fs::path run = dataDir / "run.png";
            if (SaveScreen(run)) {
                // The path goes to standard output and is flushed at once, so a calling script can
                // pick up the picture.
                std::printf("%s\n", run.string().c_str());
                std::fflush(stdout);
            } else {
                pictureOk = false;
            }
        }
        engine::RenderHost::Present();
        if (eng->quitRequested() || control.quit) break;
    }
    // Sent while the engine still exists, so its objects can react before they are torn down.
    eng->SendApplicationQuit();
#ifdef PARKSIM_DEVELOPER
    SetSdlEventFilter({});
    devkit::Inspector::Stop();
#endif
    eng.reset();
    // Closed only after the engine is gone, so code that runs during quitting or destruction still
    // finds the store open.
    engine::Prefs::Close();
    return pictureOk ? 0 : 1;
}

}  // namespace app
