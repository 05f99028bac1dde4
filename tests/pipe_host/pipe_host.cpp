// The game's own window and frame loop with the scripted crane operator at the controls of the first pipe level:
// each frame the operator reads the puzzle and the crane and presses or releases the crane keys (J/L slew, I/K
// arm, O/U telescope, R/F hook) by pushing key events into the window's event queue, and clicks the level
// screen's TRUCK | CRANE switch, RELEASE and START WATER with the mouse at their screen places. It saves four
// pictures (the unfolded crane, a piece on the hook, the water running, the win panel) and ends once the win
// panel has shown for 120 frames. Frames are counted, never the wall clock.
//
//   parksim_pipe_host OUT_DIR DATA_DIR     exit 0 when the level was won, 3 when not within its slowest limit
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scripted_crane_operator.h"
#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "metagame/mode_info.h"
#include "platform/ads/ad_sdk.h"
#include "support/window_keys.h"
#include "support/window_mouse.h"

namespace {

using parksim::testing::Key;

// Keys give -1, 0 or 1: a wish under half holds the key every other frame, so the axis ramps about that far.
void Hold(float want, Key& negative, Key& positive, long frame) {
    const float a = std::fabs(want);
    const bool on = a > 0.5f || (a > 0.05f && frame % 2 == 0);
    negative.Set(on && want < 0);
    positive.Set(on && want > 0);
}

using Mouse = parksim::testing::FrameClick;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_pipe_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Empty", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;

    Key slewL{SDLK_j}, slewR{SDLK_l}, armUp{SDLK_i}, armDown{SDLK_k}, teleOut{SDLK_o}, teleIn{SDLK_u}, hookUp{SDLK_r},
        hookDown{SDLK_f};
    Mouse mouse;
    long frames = 0, winShownAt = -1;
    parksim::testing::ScriptedCraneOperator op;
    op.output = [&](float slew, float luff, float tele, float hook) {
        Hold(slew, slewL, slewR, frames);
        Hold(luff, armDown, armUp, frames);
        Hold(tele, teleIn, teleOut, frames);
        Hold(hook, hookDown, hookUp, frames);
    };
    op.click = [&](engine::ui::Selectable* s) { mouse.Click(s->gameObject()); };
    op.tap = [&](engine::GameObject* tip) { mouse.Click(tip); };
    bool started = false, unfolded = false, carrying = false, water = false, won = false, gaveUp = false;
    float clock = 0;
    app::SetFrameHook([&](long, app::FrameControl& c) {
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation(); ad && ad->closable)
            platform::ads::AdSdk::Instance().Close();
        ++frames;
        mouse.Frame();
        if (!started) {
            // The crane mode's first pipe level, as its first play opens it.
            ModeInfo::GetSington()->SetNowModeType(ModeTypes::Crane);
            Main::Sington()->SetNowlevel(1);
            engine::Scenes::Load("ingame");
            started = true;
            return;
        }
        CarParkGameRule* rule = CarParkGameRule::Instance();
        if (!rule || !rule->pipeMissionManager) return;  // the level is still loading
        op.Tick();
        if (!unfolded && op.phase == parksim::testing::ScriptedCraneOperator::Phase::Swing) {
            unfolded = true;
            c.savePicture = (out / "crane.png").string();
        }
        if (!carrying && op.phase == parksim::testing::ScriptedCraneOperator::Phase::Lower && rule->pipeMissionManager->currentCargoPipe() &&
            !rule->pipeMissionManager->IsInWaterPipePlatform()) {
            carrying = true;
            c.savePicture = (out / "carry.png").string();
        }
        if (!water && op.phase == parksim::testing::ScriptedCraneOperator::Phase::Water && frames % 60 == 0) {
            water = true;
            c.savePicture = (out / "water.png").string();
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
        auto data = Main::Sington()->GetNowLevelData(1);
        if (!rule->iswin && (rule->isFail || (data && rule->time > data->g1st.Get()))) {
            gaveUp = true;
            c.savePicture = (out / "after.png").string();
            c.quit = true;
        }
    });
    const int code = app::Run(*options);
    std::fprintf(stderr, "pipe host: %s, clock %.1f s, %ld frames, operator %s (%s)\n",
                 won ? "won" : (gaveUp ? "not won" : "stopped"), clock, frames, op.trace.c_str(), op.status.c_str());
    if (code != 0) return code;
    return won ? 0 : 3;
}
