#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_process.h"
#include "engine/gfx/image_io.h"

namespace {
namespace fs = std::filesystem;
using apptest::ProcessResult;
using apptest::RunApp;
using apptest::TempDir;
using namespace std::chrono_literals;

struct Px {
    int r, g, b;
};

Px At(const engine::gfx::Image& img, int x, int y) {  // y from the top
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

std::string Text(const Px& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

bool OnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

class AppHeadless : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(apptest::AppBinary())) << apptest::AppBinary(); }
    TempDir tmp;
};

TEST_F(AppHeadless, DemoScreenshotShowsTheSceneAtTheAskedSize) {
    const fs::path shot = tmp.path() / "out.png";
    const ProcessResult r = RunApp({"--headless", "--scene", "Demo", "--frames", "10", "--screenshot", shot.string(),
                                    "--width", "160", "--height", "120", "--data-dir", (tmp.path() / "data").string()},
                                   tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto img = engine::gfx::LoadImageFile(shot.string());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 160);
    EXPECT_EQ(img->height, 120);
    // The camera looks at the red box: the centre is red.
    const Px centre = At(*img, 80, 60);
    EXPECT_GT(centre.r, 120) << Text(centre);
    EXPECT_LT(centre.g, 70) << Text(centre);
    EXPECT_LT(centre.b, 70) << Text(centre);
    // The sky fills the top row (blue over red), the ground the bottom corners (grey).
    const Px sky = At(*img, 150, 1);
    EXPECT_GT(sky.b, sky.r) << Text(sky);
    EXPECT_GT(sky.b, 150) << Text(sky);
    for (int x : {2, 157}) {
        const Px ground = At(*img, x, 117);
        EXPECT_LT(std::abs(ground.r - ground.g), 25) << Text(ground);
        EXPECT_GT(ground.r, 60) << Text(ground);
    }
    // The data folder got the key-value store.
    EXPECT_TRUE(fs::exists(tmp.path() / "data" / "prefs.sqlite3"));
}

TEST_F(AppHeadless, TheAudioBackEndSaysOneLineAtMostAndTheSoundLibrariesNothing) {
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // alsa: a machine without a sound card (the library prints a screenful of its own on its own); dummy: a
    // device that always opens.
    for (const char* driver : {"alsa", "dummy"}) {
        SCOPED_TRACE(driver);
        const ProcessResult r = RunApp({"--headless", "--frames", "5", "--width", "64", "--height", "48",
                                        "--data-dir", (tmp.path() / "data").string()},
                                       tmp.path(), {{"SDL_AUDIODRIVER", driver}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(count(r.err, "ALSA lib"), 0) << r.err;
        EXPECT_LE(count(r.err, "No audio device"), 1) << r.err;
        if (std::string(driver) == "dummy") {
            EXPECT_EQ(count(r.err, "No audio device"), 0) << r.err;
        }
    }
}

TEST_F(AppHeadless, RunsTheAskedFramesOfTheFirstSceneAndExits) {
    const ProcessResult r = RunApp({"--headless", "--frames", "60", "--width", "64", "--height", "48",
                                    "--data-dir", (tmp.path() / "data").string()},
                                   tmp.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "data" / "run.png"));  // only a run without --frames writes it
}

// A cold launch: the splash first, the services started in order, then the title once the logos are done.
TEST_F(AppHeadless, ColdLaunchShowsTheSplashThenTheTitleWithTheServicesStartedInOrder) {
    const ProcessResult r = RunApp({"--headless", "--frames", "240", "--width", "64", "--height", "48",
                                    "--data-dir", (tmp.path() / "data").string()},
                                   tmp.path(), {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", ""}, {"LANG", ""}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> order = {
        "Scene loaded: Splash", "SDKManager.InitAdFinish", "PermissionManager.CheckPermission.",
        "SDKManager.CheckPermissionFinish", "QuilletManagers.Init. locationZone:(), deviceLanguage:(English)",
        "SplashScreen.CheckShowAd", "Scene loaded: Cover"};
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t found = r.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << r.err;
        at = found;
    }
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(AppHeadless, WithoutFramesPlaysAndWritesRunPicture) {
    const fs::path data = tmp.path() / "data";
    const ProcessResult r =
        RunApp({"--headless", "--scene", "Demo", "--width", "64", "--height", "48", "--data-dir", data.string()},
               tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find((data / "run.png").string()), std::string::npos) << r.out;
    auto img = engine::gfx::LoadImageFile((data / "run.png").string());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 64);
}

TEST_F(AppHeadless, ABadUserSettingsFileIsReportedAndTheGameStartsWithTheDefaults) {
    const fs::path config = tmp.path() / "config";
    fs::create_directories(config / "parksim");
    fs::copy_file(fs::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input/settings_1e999.json",
                  config / "parksim" / "settings.json");
    const ProcessResult r = RunApp({"--headless", "--frames", "5", "--width", "64", "--height", "48", "--data-dir",
                                    (tmp.path() / "data").string()},
                                   tmp.path(), {{"XDG_CONFIG_HOME", config.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("parksim/settings.json: line 2, column 13: number out of range"), std::string::npos) << r.err;
}

// The runner's own XDG folders stand for the user's: a started game neither reads their settings file nor
// writes its data, cache or pictures there.
TEST_F(AppHeadless, AStartedGameNeverSeesTheUsersFolders) {
    const fs::path user = tmp.path() / "user";
    const std::pair<const char*, fs::path> folders[] = {{"XDG_CONFIG_HOME", user / "config"},
                                                       {"XDG_DATA_HOME", user / "data"},
                                                       {"XDG_CACHE_HOME", user / "cache"},
                                                       {"XDG_PICTURES_DIR", user / "Pictures"}};
    struct RestoreEnv {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        ~RestoreEnv() {
            for (const auto& [name, value] : saved) {
                if (value) setenv(name.c_str(), value->c_str(), 1);
                else unsetenv(name.c_str());
            }
        }
    } restore;
    for (const auto& [name, folder] : folders) {
        const char* old = std::getenv(name);
        restore.saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        fs::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
    fs::create_directories(user / "config" / "parksim");
    fs::copy_file(fs::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input/settings_1e999.json",
                  user / "config" / "parksim" / "settings.json");
    // No --data-dir: the game's data folder follows XDG_DATA_HOME.
    const ProcessResult r = RunApp({"--headless", "--frames", "5", "--width", "64", "--height", "48"}, tmp.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("settings.json"), std::string::npos) << "the user's settings file was read:\n" << r.err;
    for (const auto& [name, folder] : folders) {
        if (std::string(name) == "XDG_CONFIG_HOME") continue;
        EXPECT_TRUE(fs::is_empty(folder)) << name << ": " << fs::begin(fs::directory_iterator(folder))->path();
    }
}

TEST_F(AppHeadless, BadScenesAndOptionsExitNonZero) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--headless", "--scene", "NoSuchScene", "--frames", "1"}, 1, "unknown scene \"NoSuchScene\""},
        {{"--headless", "--frames", "many"}, 2, "--frames needs a number"},
        {{"--headless", "--bogus"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", (tmp.path() / "data").string()});
        const ProcessResult r = RunApp(args, tmp.path());
        EXPECT_EQ(r.exitCode, c.code) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A private X server on a free display for the windowed tests.
class Xvfb {
public:
    explicit Xvfb(const fs::path& logDir) {
        const fs::path xvfb = "/usr/bin/Xvfb";
        if (!fs::exists(xvfb)) return;
        // Test processes run in parallel: each starts its search at a display of its own, and a display counts as
        // ours only when its lock file names our server (another process may have taken it a moment earlier).
        const int first = 100 + static_cast<int>(getpid() % 800);
        for (int k = 0; k < 60; ++k) {
            const int n = first + k;
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (fs::exists(lock) || fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            display_ = ":" + std::to_string(n);
            server_ = std::make_unique<apptest::Process>(
                xvfb, std::vector<std::string>{display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                std::map<std::string, std::string>{}, logDir);
            const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(50ms);
            if (fs::exists(socket) && LockOwner(lock) == server_->pid()) return;
            server_->Signal(SIGTERM);
            server_->Wait(5s);
            server_.reset();
            display_.clear();
        }
    }
    static int LockOwner(const std::string& lock) {
        std::ifstream in(lock);
        int pid = -1;
        in >> pid;
        return pid;
    }
    ~Xvfb() {
        if (server_) server_->Signal(SIGTERM);
        if (server_) server_->Wait(10s);
    }
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    std::unique_ptr<apptest::Process> server_;
};

class AppWindowed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(apptest::AppBinary()));
        x_ = std::make_unique<Xvfb>(tmp.path());
        if (!x_->ok()) {
            if (OnCi()) FAIL() << "no X server (Xvfb) could be started; the windowed app cannot be tested";
            GTEST_SKIP() << "Xvfb is not available";
        }
    }
    std::map<std::string, std::string> Env() const {
        // Under the sanitizers, the X11/D-Bus client libraries that SDL's window path loads keep a few small
        // allocations to exit (frames without symbols, so no suppression can name them): leak checks stay off
        // for the windowed child; the headless tests keep them.
        return {{"DISPLAY", x_->display()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
                {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    }
    TempDir tmp;
    std::unique_ptr<Xvfb> x_;
};

TEST_F(AppWindowed, OpensAWindowRendersAndExitsAfterItsFrames) {
    const fs::path shot = tmp.path() / "window.png";
    const ProcessResult r = RunApp({"--scene", "Demo", "--frames", "30", "--width", "320", "--height", "240",
                                    "--screenshot", shot.string(), "--data-dir", (tmp.path() / "data").string()},
                                   tmp.path(), Env());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("parksim: window open, 320x240"), std::string::npos) << r.err;
    auto img = engine::gfx::LoadImageFile(shot.string());
    ASSERT_TRUE(img.has_value());
    const Px centre = At(*img, img->width / 2, img->height / 2);
    EXPECT_GT(centre.r, 120) << Text(centre);
    EXPECT_LT(centre.g, 70) << Text(centre);
}

TEST_F(AppWindowed, TappingTheMinimapOpensTheBigMapOfTheCity) {
    // A click on the small map opens the big map (900 x 600 at 190, 60); a click on its + zooms in.
    const fs::path script = tmp.path() / "open.txt";
    std::ofstream(script) << "3.0 mouse down 110 350\n3.05 mouse up 110 350\n4.0 mouse down 1054 160\n"
                             "4.05 mouse up 1054 160\n";
    const fs::path shot = tmp.path() / "big.png";
    const ProcessResult r = RunApp({"--scene", "ingame", "--frames", "330", "--width", "1280", "--height", "720",
                                    "--screenshot", shot.string(), "--data-dir", (tmp.path() / "data").string(),
                                    "--input-script", script.string()},
                                   tmp.path(), Env());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto img = engine::gfx::LoadImageFile(shot.string());
    ASSERT_TRUE(img.has_value());
    int green = 0, dark = 0, all = 0;
    for (int y = 80; y < 640; y += 4)
        for (int x = 340; x < 930; x += 4) {
            const Px p = At(*img, x, y);
            ++all;
            if (p.g > p.r + 30 && p.g > p.b + 30) ++green;
            if (p.r < 70 && p.g < 70 && p.b < 70 && p.r > 30) ++dark;
        }
    EXPECT_GT(green, all * 4 / 10) << "the city's grass fills the big map";
    EXPECT_GT(dark, all / 20) << "its streets cross it";
    const Px marker = At(*img, 640, 360);
    EXPECT_GT(marker.r, 200) << Text(marker);
    EXPECT_LT(marker.b, 80) << Text(marker) << " the player's marker in the middle";
}

TEST_F(AppWindowed, QuitEventEndsTheRun) {
    // SDL turns SIGTERM into its quit event, as closing the window would.
    apptest::Process p(apptest::AppBinary(),
                       {"--scene", "Demo", "--width", "320", "--height", "240", "--data-dir",
                        (tmp.path() / "data").string()},
                       Env(), tmp.path());
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.WaitForErr("parksim: window open", 60s)) << p.ErrSoFar();
    std::this_thread::sleep_for(300ms);
    p.Signal(SIGTERM);
    const ProcessResult r = p.Wait(30s);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("parksim: quit requested by the window"), std::string::npos) << r.err;
}

// The first pipe level in the game's window, worked by the scripted crane operator through crane-key events and
// mouse clicks on the level screen's switch, RELEASE and START WATER: it ends on the win panel. Pictures: the
// unfolded crane, a piece on the hook, the water running (blue in the pipes), the win panel.
TEST_F(AppWindowed, PipeLevelOneWorkedByKeysEndsOnTheWinPanel) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_PIPE_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("pipe host: won"), std::string::npos);
    for (const char* name : {"crane.png", "carry.png", "water.png", "after.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    auto after = engine::gfx::LoadImageFile((shots / "after.png").string());
    ASSERT_TRUE(after.has_value());
    const Px star = At(*after, 640, 260);
    EXPECT_GT(star.r, 200) << Text(star);
    EXPECT_LT(star.b, 120) << Text(star);
}

// Level 1 in the game's window, driven by the scripted test driver through arrow-key events pushed into the
// window's queue: it ends on the win panel. Pictures: the car placed at the start (red car in the middle of the
// screen), near the bay, and the win panel (its yellow title and stars on the dark panel).
TEST_F(AppWindowed, LevelOneDrivenByKeysEndsOnTheWinPanel) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_DRIVE_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("drive host: won"), std::string::npos);
    for (const char* name : {"before.png", "during.png", "after.png"}) EXPECT_TRUE(fs::exists(shots / name)) << name;

    auto before = engine::gfx::LoadImageFile((shots / "before.png").string());
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->width, 1280);
    const Px car = At(*before, 640, 360);
    EXPECT_GT(car.r, 60) << Text(car);
    EXPECT_GT(car.r, car.g * 2) << Text(car);

    auto after = engine::gfx::LoadImageFile((shots / "after.png").string());
    ASSERT_TRUE(after.has_value());
    // The middle star of the win panel (three stars within 40 s) and the panel beside it.
    const Px star = At(*after, 640, 260);
    EXPECT_GT(star.r, 200) << Text(star);
    EXPECT_GT(star.g, 160) << Text(star);
    EXPECT_LT(star.b, 120) << Text(star);
    const Px panel = At(*after, 320, 400);
    EXPECT_LT(panel.r, 60) << Text(panel);
}

// Played with mouse clicks at the buttons' places on the screen, through the window's event queue.
TEST_F(AppWindowed, MouseClicksLeadFromTheTitleThroughTheModeAndLevelListToAWonLevelAndItsNext) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_MENUS_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("menus host: played, current level 2"), std::string::npos);
    for (const char* name : {"title.png", "garage.png", "modes.png", "levels.png", "win.png", "next.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // The mode screen: the green PLAY button under the cards; the level list: level 1's open blue tile.
    auto modes = engine::gfx::LoadImageFile((shots / "modes.png").string());
    ASSERT_TRUE(modes.has_value());
    const Px play = At(*modes, 640, 600);
    EXPECT_GT(play.g, 120) << Text(play);
    EXPECT_GT(play.g, play.r + 40) << Text(play);
    auto levels = engine::gfx::LoadImageFile((shots / "levels.png").string());
    ASSERT_TRUE(levels.has_value());
    const Px open = At(*levels, 200, 240);
    EXPECT_GT(open.b, 150) << Text(open);
    EXPECT_GT(open.b, open.r + 60) << Text(open);
}

// The developer build played with the mouse: the developer menu's scene list under the inspector (its scene tree
// folded by its arrow to reach the list), the scene behaviours loaded from it, the prop picked in the scene tree, a
// pivot tool added and run by its buttons (set on the ground, taken back) and a ray cast from the prop. Pictures: the
// menu, the open list, the inspector with the tool.
TEST_F(AppWindowed, TheDeveloperMenuAndTheInspectorArePlayedWithTheMouse) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_DEV_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(180s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("dev host: played, cast from Prop"), std::string::npos);
    EXPECT_NE(r.err.find("Inspector: PivotBottomOffset.SetGroudPosition: done"), std::string::npos);
    for (const char* name : {"menu.png", "list.png", "choose.png", "tool.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    auto tool = engine::gfx::LoadImageFile((shots / "tool.png").string());
    ASSERT_TRUE(tool.has_value());
    ASSERT_EQ(tool->width, 1280);
    const Px row = At(*tool, 150, 97);  // the picked prop's row in the scene tree
    EXPECT_GT(row.b, row.r + 20) << Text(row);
}

// The truck mode played with the mouse from the garage: the mode screen's truck card unlocked by a video, one
// delivery (the trailer backed onto, loaded by the crane, towed and parked; the guide's MOVE BACK taken), FINISH and
// the result with the delivery counted. Pictures: the four mode cards, the loading crane, the result panel.
TEST_F(AppWindowed, TheTruckModeIsUnlockedFromTheModeScreenAndADeliveryEndsInItsResult) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_TRUCK_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("truck host: played, deliveries x1"), std::string::npos);
    for (const char* name : {"garage.png", "modes.png", "locked.png", "loading.png", "towing.png", "delivered.png",
                             "result.png", "taken.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // The mode screen: the free ride's card on the right, its title in gold.
    auto modes = engine::gfx::LoadImageFile((shots / "modes.png").string());
    ASSERT_TRUE(modes.has_value());
    const Px card = At(*modes, 1105, 470);
    EXPECT_GT(card.b, card.r) << Text(card);
}

// The second city with mouse clicks: the city screen's locked harbour town, its cash unlock refused for short cash,
// its video unlock, NEXT into its garage and its first level won. Pictures: the locked look on NEXT, the open one after
// the video, and the level's minimap showing the harbour's water.
TEST_F(AppWindowed, MouseClicksUnlockTheHarbourTownByVideoAndWinItsFirstLevel) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_MENUS_HOST, {shots.string(), (tmp.path() / "data").string(), "harbour"}, Env(),
                       tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("menus host: played, harbour town unlocked, its level 1 won"), std::string::npos);
    for (const char* name : {"cities.png", "locked.png", "question.png", "nocash.png", "video.png", "unlocked.png",
                             "garage.png", "levels.png", "win.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // NEXT: the grey locked look while the harbour town is locked, green once it is open.
    auto locked = engine::gfx::LoadImageFile((shots / "locked.png").string());
    auto open = engine::gfx::LoadImageFile((shots / "unlocked.png").string());
    ASSERT_TRUE(locked.has_value() && open.has_value());
    const Px lockedNext = At(*locked, 1180, 650), openNext = At(*open, 1180, 650);
    EXPECT_LT(lockedNext.g, lockedNext.r + 30) << Text(lockedNext);
    EXPECT_GT(openNext.g, openNext.r + 40) << Text(openNext);
    // The minimap of the won level: the harbour's water along its bottom.
    auto win = engine::gfx::LoadImageFile((shots / "win.png").string());
    ASSERT_TRUE(win.has_value());
    const Px water = At(*win, 110, 380);
    EXPECT_GT(water.b, water.r + 40) << Text(water);
}

// A returning player's harbour town with mouse clicks and the arrow keys: its level 13 picked in the level list,
// the car driven down to the quay, control handed to the ship and the ship sailed through its buoy gates into the
// berth. Pictures: the harbour town's street from the car, the ship under way on the water.
TEST_F(AppWindowed, TheHarbourTownsShipLevelIsPickedAndWonOnTheShip) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_MENUS_HOST, {shots.string(), (tmp.path() / "data").string(), "ship"}, Env(),
                       tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("menus host: played, harbour town unlocked, its level 13 won on the ship"), std::string::npos);
    for (const char* name : {"levels.png", "street.png", "ship.png", "berth.png", "win.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // Under way: the harbour's water fills most of the lower third, the ship stands out of it in the middle.
    auto ship = engine::gfx::LoadImageFile((shots / "ship.png").string());
    ASSERT_TRUE(ship.has_value());
    const auto waterShare = [&](int x0, int y0, int x1, int y1) {
        int water = 0, all = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4, ++all) {
                const Px px = At(*ship, x, y);
                if (px.b > px.r + 20 && px.b > 50) ++water;
            }
        return static_cast<float>(water) / static_cast<float>(all);
    };
    EXPECT_GT(waterShare(300, 560, 1000, 720), 0.5f);
    EXPECT_LT(waterShare(560, 360, 720, 520), 0.3f);
}

// The garage's top bar played with the mouse: DAILY opens the daily bonus and its CLAIM pays day 1; GIFT opens the
// gift and its CLAIM pays into the reward tip. Pictures: the daily card's gold band and title over the garage, the
// taken day in its green video look, the gift's red box, the tip's gold coins.
TEST_F(AppWindowed, TheGaragesDailyBonusAndGiftOpenFromTheTopBarAndPay) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_GARAGE_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("garage host: played, daily paid 100, gift paid"), std::string::npos) << r.err;
    const auto load = [&](const char* name) {
        auto img = engine::gfx::LoadImageFile((shots / name).string());
        EXPECT_TRUE(img.has_value()) << name;
        return img;
    };
    auto garage = load("garage.png");
    auto daily = load("daily.png");
    auto claimed = load("daily_claimed.png");
    auto gift = load("gift.png");
    auto tip = load("gift_tip.png");
    ASSERT_TRUE(garage && daily && claimed && gift && tip);
    const Px dot = At(*garage, 138, 17);  // the daily button's red dot: the day's rewards are waiting
    EXPECT_GT(dot.r, 180) << Text(dot);
    EXPECT_LT(dot.g, 90) << Text(dot);
    const Px band = At(*daily, 640, 129);
    EXPECT_GT(band.r, 200) << Text(band);
    EXPECT_GT(band.g, 150) << Text(band);
    EXPECT_LT(band.b, 110) << Text(band);
    const Px claim = At(*daily, 400, 520);  // the orange CLAIM button
    EXPECT_GT(claim.r, 200) << Text(claim);
    EXPECT_LT(claim.b, 80) << Text(claim);
    const Px taken = At(*claimed, 230, 392);  // day 1 now offers its video bonus (green)
    EXPECT_GT(taken.g, taken.r + 40) << Text(taken);
    const Px box = At(*gift, 605, 360);  // the gift box
    EXPECT_GT(box.r, 170) << Text(box);
    EXPECT_LT(box.g, 90) << Text(box);
    const Px coins = At(*tip, 640, 345);  // the cash on the reward tip
    EXPECT_GT(coins.r, 180) << Text(coins);
    EXPECT_GT(coins.g, 100) << Text(coins);
    EXPECT_LT(coins.b, 80) << Text(coins);
}

// Fuel and the flying gift with the mouse: the garage's gauge at 3 % with its warning, + opens the add-fuel panel
// whose coin route adds 50 units; in level 1 the gift flies and a click on it opens its dialog with the game held.
// Pictures: the red warning and the short fill, the panel's orange band, the fuller gauge, the red gift box over
// the level, the dialog's band.
TEST_F(AppWindowed, TheFuelGaugeRefillsByCoinsAndTheGiftFliesInALevel) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_FUEL_GIFT_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("fuel gift host: played, fuel 3 -> 5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("dialog froze the game"), std::string::npos) << r.err;
    const auto load = [&](const char* name) {
        auto img = engine::gfx::LoadImageFile((shots / name).string());
        EXPECT_TRUE(img.has_value()) << name;
        return img;
    };
    auto low = load("garage_fuel.png");
    auto panel = load("add_fuel.png");
    auto refuelled = load("garage_refuelled.png");
    auto flying = load("gift_flying.png");
    auto dialog = load("gift_dialog.png");
    ASSERT_TRUE(low && panel && refuelled && flying && dialog);
    const Px warning = At(*low, 60, 490);  // LOW FUEL!
    EXPECT_GT(warning.r, 150) << Text(warning);
    EXPECT_LT(warning.g, 60) << Text(warning);
    const Px empty = At(*low, 100, 563);  // the bar past 3 % is empty
    EXPECT_LT(empty.r, 90) << Text(empty);
    const Px band = At(*panel, 400, 195);  // ADD FUEL
    EXPECT_GT(band.r, 200) << Text(band);
    EXPECT_LT(band.b, 80) << Text(band);
    const Px fill = At(*refuelled, 100, 563);  // 53 %: the bar's orange reaches past the middle
    EXPECT_GT(fill.r, 200) << Text(fill);
    EXPECT_LT(fill.b, 80) << Text(fill);
    const Px calm = At(*refuelled, 60, 490);  // no warning any more
    EXPECT_LT(calm.r, 150) << Text(calm);
    int gx = -1, gy = -1;  // the gift's centre on the picture, as the host saw it
    const auto at = r.err.find("gift at ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(r.err.c_str() + at, "gift at %d %d", &gx, &gy), 2);
    ASSERT_TRUE(gx >= 0 && gx < 1280 && gy >= 0 && gy < 720) << gx << " " << gy;
    // The gift's red box and gold ribbon over the level, near where the host saw its centre: the gift flies on
    // while the frame is drawn, further on a slow machine.
    Px box = At(*flying, gx, gy);
    for (int dy = -16; dy <= 16; dy += 2)
        for (int dx = -16; dx <= 16; dx += 2) {
            const int x = std::clamp(gx + dx, 0, 1279), y = std::clamp(gy + dy, 0, 719);
            const Px p = At(*flying, x, y);
            if (p.b < 90 && p.r > box.r) box = p;
        }
    EXPECT_GT(box.r, 170) << Text(box);
    EXPECT_LT(box.b, 90) << Text(box);
    const Px title = At(*dialog, 420, 205);  // FREE GIFT
    EXPECT_GT(title.r, 200) << Text(title);
    EXPECT_LT(title.b, 80) << Text(title);
}

TEST_F(AppWindowed, TheTopBarsSpinOpensThePrizeWheelWhoseFreeSpinPaysItsPrizeWithMouseClicks) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_LOTTERY_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    // The first spin always stops on the 500 cash slot; the cash is paid as its tip closes.
    EXPECT_NE(r.err.find("lottery host: played, money 1000 -> 1500, free spin taken 1, prizes 1, video spin offered 1"),
              std::string::npos)
        << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    for (const char* name : {"garage.png", "wheel.png", "turning.png", "prize.png", "claimed.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // The wheel: the red pointer at the top, the gold hub in the middle, the gold FREE SPIN button on the right;
    // once claimed the button is gone.
    auto wheel = engine::gfx::LoadImageFile((shots / "wheel.png").string());
    ASSERT_TRUE(wheel.has_value());
    const Px pointer = At(*wheel, 400, 215), hub = At(*wheel, 400, 435), free = At(*wheel, 780, 420);
    EXPECT_GT(pointer.r, 180) << Text(pointer);
    EXPECT_LT(pointer.g, 90) << Text(pointer);
    EXPECT_GT(hub.r, 200) << Text(hub);
    EXPECT_GT(hub.g, 150) << Text(hub);
    EXPECT_GT(free.r, 200) << Text(free);
    EXPECT_GT(free.g, 130) << Text(free);
    auto claimed = engine::gfx::LoadImageFile((shots / "claimed.png").string());
    ASSERT_TRUE(claimed.has_value());
    const Px after = At(*claimed, 780, 420);
    EXPECT_LT(after.g, 130) << Text(after);
}

// The cross-promotion windows against the fake promotion server's catalogue, played with the mouse: the splash's
// more-games list, the title's special offer, MORE GAMES on the title, both tabs of the window (a second page of ALL GAMES), the offer wall,
// then the house interstitial, banner, video card and tile. The pictures show the filled views.
TEST_F(AppWindowed, MoreGamesFromTheTitleOpensTheTabbedWindowFilledFromTheServersGames) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_PROMO_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("promo host: played, start list 1, all games 6 then 10, offers 2"), std::string::npos)
        << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    for (const char* name : {"start_list.png", "title.png", "offer.png", "moregames_top.png", "moregames_all.png",
                             "moregames_all_more.png", "offerwall.png", "interstitial.png", "banner.png",
                             "house_items.png"})
        EXPECT_TRUE(fs::exists(shots / name)) << name;
    // TOP PICKS: its tab lit orange, ALL GAMES grey; the first card's picture (the red game) at the left.
    auto top = engine::gfx::LoadImageFile((shots / "moregames_top.png").string());
    ASSERT_TRUE(top.has_value());
    const Px lit = At(*top, 460, 140), unlit = At(*top, 700, 140), picture = At(*top, 300, 300);
    EXPECT_GT(lit.r, 200) << Text(lit);
    EXPECT_GT(lit.g, 100) << Text(lit);
    EXPECT_LT(unlit.r, 120) << Text(unlit);
    EXPECT_GT(picture.r, 120) << Text(picture);
    EXPECT_LT(picture.b, picture.r) << Text(picture);
    // ALL GAMES lit after the click.
    auto all = engine::gfx::LoadImageFile((shots / "moregames_all.png").string());
    ASSERT_TRUE(all.has_value());
    EXPECT_GT(At(*all, 700, 140).r, 200) << Text(At(*all, 700, 140));
    EXPECT_LT(At(*all, 460, 140).r, 120) << Text(At(*all, 460, 140));
    // The title's special offer: its panel open over the title, the dark card and the red close cross.
    auto offer = engine::gfx::LoadImageFile((shots / "offer.png").string());
    ASSERT_TRUE(offer.has_value());
    const Px card = At(*offer, 450, 500), cross = At(*offer, 884, 180);
    EXPECT_LT(card.r, 40) << Text(card);
    EXPECT_GT(cross.r, 180) << Text(cross);
    EXPECT_LT(cross.g, 90) << Text(cross);
}

// Level 1 in the window, played with the mouse: three photos (saved, discarded, saved), the badge, the browser
// paged to the older photo and dragged back, closed again. The saved photos are JPEGs at the window's size with the logo at the
// lower right, and the preview and the browser show them.
TEST_F(AppWindowed, APhotoTakenInLevelOneIsPreviewedSavedCountedAndFoundInTheBrowser) {
    const fs::path shots = tmp.path() / "shots";
    const fs::path data = tmp.path() / "data";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_PHOTO_HOST, {shots.string(), data.string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    for (const char* seen : {"frozen yes, second press ignored, files 1;", "; badge 1;", "after discard files 1;",
                             "badge 2, files 2;", "browser page \"1 / 2\", badge 0, frozen yes;",
                             "browser page \"2 / 2\";", "after drag \"1 / 2\";", "after close frozen no"})
        EXPECT_NE(r.err.find(seen), std::string::npos) << seen << "\n" << r.err.substr(r.err.size() > 600 ? r.err.size() - 600 : 0);
    std::vector<fs::path> photos;
    for (const auto& e : fs::directory_iterator(data / "ParkSim")) photos.push_back(e.path());
    ASSERT_EQ(photos.size(), 2u);
    std::sort(photos.begin(), photos.end());
    std::optional<engine::gfx::Image> newest;
    for (const fs::path& photo : photos) {
        SCOPED_TRACE(photo.string());
        const std::string name = photo.filename().string();
        EXPECT_EQ(photo.extension(), ".jpg");
        EXPECT_TRUE(name.size() >= 18 && std::all_of(name.begin(), name.begin() + 14, ::isdigit));
        newest = engine::gfx::LoadImageFile(photo.string());
        ASSERT_TRUE(newest.has_value());
        EXPECT_EQ(newest->width, 1280);
        EXPECT_EQ(newest->height, 720);
        const Px logo = At(*newest, 1202, 702);  // the blue of the logo, stamped at the lower right
        EXPECT_GT(logo.b, logo.r + 60) << Text(logo);
        const Px sky = At(*newest, 640, 60);
        EXPECT_GT(sky.b, 150) << Text(sky);
    }
    // Where the photo sits on screen: 768 x 432 (0.6 of it) with its top-left corner at (256, top).
    auto sameAsPhoto = [&](const char* picture, int top) {
        SCOPED_TRACE(picture);
        auto img = engine::gfx::LoadImageFile((shots / picture).string());
        ASSERT_TRUE(img.has_value());
        for (const auto& [x, y] : {std::pair{640, 330}, std::pair{200, 500}, std::pair{1000, 150}, std::pair{900, 600}}) {
            const Px want = At(*newest, x, y);
            const Px got = At(*img, 256 + x * 3 / 5, top + y * 3 / 5);
            EXPECT_NEAR(got.r, want.r, 45) << x << "," << y << " " << Text(got) << " vs " << Text(want);
            EXPECT_NEAR(got.g, want.g, 45) << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 45) << x << "," << y;
        }
    };
    sameAsPhoto("preview.png", 114);
    sameAsPhoto("browser.png", 134);
    auto preview = engine::gfx::LoadImageFile((shots / "preview.png").string());
    ASSERT_TRUE(preview.has_value());
    const Px frame = At(*preview, 248, 330), save = At(*preview, 790, 630), discard = At(*preview, 490, 630);
    EXPECT_TRUE(frame.r > 240 && frame.g > 240 && frame.b > 240) << Text(frame);
    EXPECT_GT(save.g, save.r + 60) << Text(save);
    EXPECT_GT(discard.r, discard.g + 60) << Text(discard);
    auto saved = engine::gfx::LoadImageFile((shots / "saved.png").string());
    ASSERT_TRUE(saved.has_value());
    const Px badge = At(*saved, 1160, 28);  // the red badge on PHOTOS, top right
    EXPECT_GT(badge.r, badge.g + 100) << Text(badge);
}

}  // namespace

namespace {

// The player's positions the input script logged, in order.
std::vector<std::array<float, 3>> PlayerPositions(const std::string& err) {
    std::vector<std::array<float, 3>> out;
    const std::string key = "parksim: Player at ";
    for (size_t at = err.find(key); at != std::string::npos; at = err.find(key, at + 1)) {
        std::array<float, 3> p{};
        if (std::sscanf(err.c_str() + at + key.size(), "%f %f %f", &p[0], &p[1], &p[2]) == 3) out.push_back(p);
    }
    return out;
}

TEST_F(AppWindowed, ThePlayersCarDrivesWithTheKeyboardAndWithAGamepad) {
    // Real SDL events: key presses, then a virtual gamepad (a joystick with a game controller mapping) whose
    // right trigger drives and whose left stick steers left.
    const fs::path script = tmp.path() / "input.txt";
    std::ofstream(script) << "2.0 log player\n2.1 key down up\n4.1 key up up\n4.6 log player\n"
                             "4.7 pad axis righttrigger 1\n5.7 pad axis leftx -1\n6.2 pad axis leftx 0\n7.0 pad axis righttrigger 0\n"
                             "7.1 log player\n7.2 quit\n";
    const ProcessResult r = RunApp({"--scene", "ingame", "--width", "640", "--height", "360", "--data-dir",
                                    (tmp.path() / "data").string(), "--input-script", script.string()},
                                   tmp.path(), Env());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("parksim: gamepad connected"), std::string::npos) << r.err;
    const auto p = PlayerPositions(r.err);
    ASSERT_EQ(p.size(), 3u) << r.err;
    // The arrow key drove the car forward (+z) along the avenue.
    EXPECT_GT(p[1][2] - p[0][2], 3.0f) << r.err;
    EXPECT_NEAR(p[1][0], p[0][0], 0.5f);
    // The trigger drove it on, and a short push of the stick turned it to the left (-x).
    EXPECT_GT(p[2][2] - p[1][2], 3.0f) << r.err;
    EXPECT_LT(p[2][0], p[1][0] - 0.2f) << r.err;
}

}  // namespace

TEST_F(AppWindowed, TheTitlesNewsPanelPlaysTheServersVideoAndClosesWithAMouseClick) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_NEWS_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(540s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("news host: played, broadcast shows reported 1"), std::string::npos)
        << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    auto news = engine::gfx::LoadImageFile((shots / "news.png").string());
    ASSERT_TRUE(news.has_value());
    // The video fills the card's 288 x 162 area (x 940..1228, y 269..431 from the top): four quadrants of the
    // clip's four colours, each a different one.
    const Px q[4] = {At(*news, 1012, 310), At(*news, 1156, 310), At(*news, 1012, 390), At(*news, 1156, 390)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(std::max({q[i].r, q[i].g, q[i].b}), 180) << i << " " << Text(q[i]);
        for (int j = 0; j < i; ++j)
            EXPECT_GT(std::abs(q[i].r - q[j].r) + std::abs(q[i].g - q[j].g) + std::abs(q[i].b - q[j].b), 90)
                << i << " " << j;
    }
    auto closed = engine::gfx::LoadImageFile((shots / "closed.png").string());
    ASSERT_TRUE(closed.has_value());
    const Px gone = At(*closed, 1012, 310);  // the title's dark blue background where the video was
    EXPECT_LT(gone.r, 80) << Text(gone);
    EXPECT_LT(gone.g, 80) << Text(gone);
}

TEST_F(AppWindowed, TheDeveloperMenuLeadsByMouseToTheMessageBoxSceneAndBack) {
    const fs::path shots = tmp.path() / "shots";
    fs::create_directories(shots);
    apptest::Process p(PARKSIM_DEVMENU_HOST, {shots.string(), (tmp.path() / "data").string()}, Env(), tmp.path());
    ASSERT_TRUE(p.started());
    const ProcessResult r = p.Wait(180s);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_NE(r.err.find("devmenu host: played"), std::string::npos) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    auto report = engine::gfx::LoadImageFile((shots / "report.png").string());
    ASSERT_TRUE(report.has_value());
    const Px getIt = At(*report, 640, 490);  // the report's green "Get it" in the middle of the box
    EXPECT_GT(getIt.g, 140) << Text(getIt);
    EXPECT_LT(getIt.r, 120) << Text(getIt);
    auto back = engine::gfx::LoadImageFile((shots / "menu_again.png").string());
    ASSERT_TRUE(back.has_value());
    const Px reload = At(*back, 140, 652);  // the menu's blue RELOAD button
    EXPECT_GT(reload.b, 150) << Text(reload);
}
