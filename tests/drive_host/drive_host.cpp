// The game's own window and frame loop with the scripted test driver at the wheel: each frame the driver reads
// the level and the car and presses or releases the arrow keys by pushing key events into the window's event
// queue, so the game sees them as a player's. It saves three pictures (the car placed at the start, the car
// near the bay, the win panel) and ends once the win panel has shown for 120 frames.
//
//   parksim_drive_host OUT_DIR DATA_DIR     exit 0 when the level was won, 3 when not within its slowest limit
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scripted_driver.h"
#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "platform/ads/ad_sdk.h"
#include "support/window_keys.h"

namespace {

using parksim::testing::Key;
using parksim::testing::Track;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_drive_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "ingame", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;

    Key left{SDLK_LEFT}, right{SDLK_RIGHT}, up{SDLK_UP}, down{SDLK_DOWN};
    parksim::testing::ScriptedDriver driver;
    driver.output = [&](float throttle, float steer) {
        Track("Vertical", throttle, down, up);
        Track("Horizontal", steer, left, right);
    };
    bool before = false, during = false, won = false, gaveUp = false;
    long frames = 0, winShownAt = -1;  // frames, never the wall clock: a loaded machine only plays slower
    float clock = 0;
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // A full-screen ad (the start-of-level or win interstitial) is closed as a player closes it.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation(); ad && ad->closable)
            platform::ads::AdSdk::Instance().Close();
        ++frames;
        CarParkGameRule* rule = CarParkGameRule::Instance();
        engine::CarController* car = parksim::testing::ScriptedDriver::Car();
        if (!rule || rule->time > 50 || !car) return;  // the level is still loading
        MissionNode* step = parksim::testing::ScriptedDriver::Step();
        driver.Tick();
        if (!before && step && dynamic_cast<ParkCarNode*>(step) && rule->time > 1.5f) {
            before = true;
            c.savePicture = (out / "before.png").string();
        }
        if (auto* park = dynamic_cast<ParkCarNode*>(step); park && !during && park->parckAre) {
            const engine::Vector3 d = park->parckAre->transform()->position() - car->transform()->position();
            if (std::sqrt(d.x * d.x + d.z * d.z) < 12) {
                during = true;
                c.savePicture = (out / "during.png").string();
            }
        }
        CarParkUICtrl* ui = rule->uiCtrl.Get();
        if (rule->iswin && ui && ui->win && ui->win->activeInHierarchy()) {
            if (winShownAt < 0) {
                winShownAt = frames;
                clock = rule->time;
            } else if (frames - winShownAt > 120) {
                won = true;
                c.savePicture = (out / "after.png").string();
                c.quit = true;
            }
        }
        if (!rule->iswin && (rule->isFail || rule->time > Main::Sington()->GetNowLevelData(1)->g1st.Get())) {
            gaveUp = true;
            c.savePicture = (out / "after.png").string();
            c.quit = true;
        }
    });
    const int code = app::Run(*options);
    std::fprintf(stderr, "drive host: %s, clock %.1f s\n", won ? "won" : (gaveUp ? "not won" : "stopped"), clock);
    if (code != 0) return code;
    return won ? 0 : 3;
}
