// The game's own window and frame loop in the garage, played with the mouse: a click on the top bar's SPIN opens
// the prize wheel, a click on FREE SPIN turns it, the prize's tip shows and closes, and the prize is paid. Mouse
// events go into the window's queue at each button's place on the screen, as a player's clicks would. Waits count
// frames, never the wall clock. It saves one picture per step (garage, wheel, turning, prize, claimed).
//
//   parksim_lottery_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "metagame/lottery_control.h"
#include "metagame/lottery_reward.h"
#include "ui/top_bar_w.h"
#include "ui/widget_manager.h"
#include "support/window_mouse.h"

namespace {

using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using parksim::testing::Clicker;

engine::GameObject* Find(const char* path) { return engine::GameObject::Find(path); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_lottery_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Garage", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;
    int stage = 0;
    long since = 0;       // the frame this step began waiting
    long seenAt = -1;     // the frame this step's screen was first seen
    bool shot = false;    // this step's picture is taken: press on in the next frame
    int moneyBefore = -1, moneyAfter = -1, prizes = -1;
    bool freeTaken = false, videoOffered = false;
    Clicker mouse;
    std::string stoppedAt;
    auto next = [&](long frame) {
        std::fprintf(stderr, "lottery host: step %d done at frame %ld\n", stage, frame);
        ++stage;
        seenAt = -1;
        since = frame;
        shot = false;
    };
    auto shoot = [&](app::FrameControl& c, const char* name) {
        if (shot) return true;
        c.savePicture = (out / name).string();
        shot = true;
        return false;
    };
    app::SetFrameHook([&](long frame, app::FrameControl& c) {
        mouse.Release();
        if (frame % 300 == 0) std::fprintf(stderr, "lottery host: frame %ld, step %d\n", frame, stage);
        if (frame > 60 * 60) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        const long settled = frame - since;
        WidgetManager* stack = WidgetManager::Instance();
        switch (stage) {
            case 0: {  // the garage with its top bar
                auto* bar = Varnel::Widget::TopBarW::instance.Get();
                if (Active() != "Garage" || !bar || !bar->dailySpinButton.Get()) {
                    since = frame;
                } else if (settled > 30 && shoot(c, "garage.png")) {
                    moneyBefore = Main::Sington()->GetUserData()->money.Get();
                    if (mouse.Press(bar->dailySpinButton->gameObject())) next(frame);
                }
                break;
            }
            case 1: {  // the wheel, its free spin offered
                engine::GameObject* free = Find("Canvas/SpinPrizeWheelPanel/Card/Side/FreeSpin");
                if (!free || !free->activeInHierarchy()) {
                    // A click the loaded machine lost: the dialog never opened, so click SPIN again.
                    if (frame - since > 120) {
                        auto* bar = Varnel::Widget::TopBarW::instance.Get();
                        if (bar && bar->dailySpinButton.Get()) mouse.Press(bar->dailySpinButton->gameObject());
                        since = frame;
                    }
                    seenAt = -1;
                    break;
                }
                if (seenAt < 0) seenAt = frame;
                if (frame - seenAt > 20 && shoot(c, "wheel.png") && mouse.Press(free)) next(frame);
                break;
            }
            case 2: {  // the wheel turning
                engine::GameObject* wheel = Find("Canvas/SpinPrizeWheelPanel/Card/Wheel");
                auto* control = wheel ? wheel->GetComponent<LotteryWheelControl>() : nullptr;
                if (!control) break;
                if (!control->inAction() && !control->rewardPending()) {
                    engine::GameObject* free = Find("Canvas/SpinPrizeWheelPanel/Card/Side/FreeSpin");
                    if (free && free->activeInHierarchy() && frame - since > 120) {
                        mouse.Press(free);  // the click on FREE SPIN was lost: again
                        since = frame;
                    }
                    seenAt = -1;
                    break;
                }
                if (seenAt < 0) seenAt = frame;
                if (frame - seenAt >= 8 || !control->inAction()) {
                    c.savePicture = (out / "turning.png").string();
                    next(frame);
                }
                break;
            }
            case 3:  // the prize's tip
                if (!stack || !stack->GetTopWidget() || stack->GetTopWidget()->Id() != WidgetName::OutletsTipPanel)
                    since = frame;
                else if (settled > 15) {
                    c.savePicture = (out / "prize.png").string();
                    next(frame);
                }
                break;
            case 4:  // the tip closed by itself: the prize is paid, the video spin offered
                if (stack && stack->GetTopWidget() && stack->GetTopWidget()->Id() == WidgetName::OutletsTipPanel)
                    since = frame;
                else if (settled > 15) {
                    c.savePicture = (out / "claimed.png").string();
                    moneyAfter = Main::Sington()->GetUserData()->money.Get();
                    prizes = DailyLotteryReward::HasGotRewardIndex();
                    freeTaken = DailyLotteryReward::HasGetFirstFreeSpin();
                    engine::GameObject* free = Find("Canvas/SpinPrizeWheelPanel/Card/Side/FreeSpin");
                    engine::GameObject* video = Find("Canvas/SpinPrizeWheelPanel/Card/Side/AdSpin");
                    videoOffered = (!free || !free->activeInHierarchy()) && video && video->activeInHierarchy();
                    c.quit = true;
                    next(frame);
                }
                break;
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 5;
    std::fprintf(stderr, "lottery host: %s, money %d -> %d, free spin taken %d, prizes %d, video spin offered %d\n",
                 done ? "played" : ("stopped at " + stoppedAt).c_str(), moneyBefore, moneyAfter, freeTaken ? 1 : 0,
                 prizes, videoOffered ? 1 : 0);
    if (code != 0) return code;
    return done ? 0 : 3;
}
