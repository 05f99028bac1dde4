// The game's own window and frame loop played through the menus: the title screen's PLAY, the garage's PLAY, the
// mode screen's PLAY (the parking mode), level 1's icon in the level list, the level won by the scripted driver
// pressing the arrow keys through the window's event queue, and NEXT back to the garage. Buttons are pressed as a
// tap releases them. It saves one picture per screen (title, garage, modes, levels, win, garage_after).
//
//   parksim_menus_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scripted_driver.h"
#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/level_select.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "platform/ads/ad_sdk.h"

namespace {

struct Key {
    SDL_Keycode code;
    bool down = false;
    void Set(bool on) {
        if (on == down) return;
        SDL_Event e{};
        e.type = on ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = on ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
        down = on;
    }
};

void Track(const char* axis, float want, Key& negative, Key& positive) {
    const float now = engine::Input::GetAxis(axis);
    bool pos = false, neg = false;
    if (want > now + 0.08f) pos = true;
    else if (want < now - 0.08f) neg = true;
    else if (std::fabs(want) > 0.08f && std::fabs(now) < std::fabs(want)) (want > 0 ? pos : neg) = true;
    negative.Set(neg);
    positive.Set(pos);
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

bool Press(engine::GameObject* go) {
    auto* b = go && go->activeInHierarchy() ? go->GetComponent<engine::ui::Button>() : nullptr;
    if (!b) return false;
    b->Press();
    return true;
}
bool Press(const std::string& path) { return Press(engine::GameObject::Find(path)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_menus_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Cover", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;
    Key left{SDLK_LEFT}, right{SDLK_RIGHT}, up{SDLK_UP}, down{SDLK_DOWN};
    parksim::testing::ScriptedDriver driver;
    driver.output = [&](float throttle, float steer) {
        Track("Vertical", throttle, down, up);
        Track("Horizontal", steer, left, right);
    };
    // Each screen: wait for it, let it settle, save its picture, press on.
    int stage = 0;
    double since = Seconds();
    const double startedAt = since;
    std::string stoppedAt;
    int levelAfter = 0;  // the current level once back in the garage
    bool shot = false;  // this screen's picture is taken: press on in the next frame
    auto next = [&] {
        ++stage;
        since = Seconds();
        shot = false;
    };
    // The picture in one frame, the press in the next, so the picture shows the screen before it changes.
    auto shoot = [&](app::FrameControl& c, const char* name) {
        if (shot) return true;
        c.savePicture = (out / name).string();
        shot = true;
        return false;
    };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // A full-screen ad (the start-of-level or win interstitial) is closed as a player closes it.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation(); ad && ad->closable)
            platform::ads::AdSdk::Instance().Close();
        const double settled = Seconds() - since;
        if (Seconds() - startedAt > 150) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        switch (stage) {
            case 0:  // the title screen
                if (Active() == "Cover" && settled > 2.5) {
                    if (shoot(c, "title.png") && Press("Canvas/Menu/PlayButton")) next();
                }
                break;
            case 1:  // the garage: its PLAY opens the mode screen over it
                if (Active() != "Garage") since = Seconds();
                else if (settled > 1.5) {
                    if (shoot(c, "garage.png") && Press("Canvas/OverviewPanel/PlayButton")) next();
                }
                break;
            case 2:  // the mode screen, the parking mode chosen
                if (!engine::GameObject::Find("Canvas/ModesSelectPanel/PlayButton")) since = Seconds();
                else if (settled > 1.5) {
                    if (shoot(c, "modes.png") && Press("Canvas/ModesSelectPanel/PlayButton")) next();
                }
                break;
            case 3:  // the level list
                if (auto* list = engine::FindObjectOfType<LevelSelect>(); list && settled > 1.5 && !list->levelList.empty()) {
                    if (shoot(c, "levels.png") && Press(list->levelList[0].Get())) next();
                }
                break;
            case 4: {  // level 1, driven to the win panel
                CarParkGameRule* rule = CarParkGameRule::Instance();
                if (Active() != "ingame" || !rule || rule->time > 50 || !parksim::testing::ScriptedDriver::Car()) {
                    since = Seconds();
                    break;
                }
                if (!rule->iswin) {
                    driver.Tick();
                    since = Seconds();
                    if (rule->isFail) {
                        stoppedAt = "level 1 failed";
                        c.quit = true;
                    }
                    break;
                }
                driver.Release();
                CarParkUICtrl* ui = rule->uiCtrl.Get();
                if (ui && settled > 2.5 && ui->nextlevelButton.Get() && ui->nextlevelButton->activeInHierarchy()) {
                    if (shoot(c, "win.png") && Press(ui->nextlevelButton.Get())) next();
                }
                break;
            }
            case 5:  // NEXT leads back to the garage with level 2 current
                if (Active() != "Garage") since = Seconds();
                else if (settled > 1.5) {
                    c.savePicture = (out / "garage_after.png").string();
                    levelAfter = Main::Sington()->nowlevel();
                    c.quit = true;
                    next();
                }
                break;
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 6;
    std::fprintf(stderr, "menus host: %s, current level %d\n", done ? "played" : ("stopped at " + stoppedAt).c_str(),
                 levelAfter);
    if (code != 0) return code;
    return done && levelAfter == 2 ? 0 : 3;
}
