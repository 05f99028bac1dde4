// The game's own window and frame loop played through the menus with the mouse: the title screen's PLAY, the
// garage's PLAY, the mode screen's PLAY (the parking mode), level 1's icon in the level list, the level won by the
// scripted driver pressing the arrow keys, and the win panel's NEXT into level 2. Every click and key goes through
// the window's event queue at the button's place on the screen, so a button something covers is never reached and
// the run stops there. It times everything by frames. It saves one picture per screen (title, garage, modes,
// levels, win, next).
//
//   parksim_menus_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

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
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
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

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

// The centre of a shown object's rectangle in window pixels (y down), or false when it is not on screen.
bool WindowCentre(engine::GameObject* go, int& x, int& y) {
    if (!go || !go->activeInHierarchy()) return false;
    auto* rt = dynamic_cast<engine::ui::RectTransform*>(go->transform());
    if (!rt) return false;
    const engine::Rect r = rt->ScreenRect();
    x = static_cast<int>(std::lround(r.x + r.width * 0.5f));
    y = engine::ui::Screen::height() - 1 - static_cast<int>(std::lround(r.y + r.height * 0.5f));
    return true;
}

// A left click through the window's event queue: the pointer moves there and presses in one frame and releases in
// the next, as a player's mouse does.
struct Mouse {
    int x = 0, y = 0;
    bool pressed = false;
    void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Starts a click at the object's centre; false when it is not on screen.
    bool Click(engine::GameObject* go) {
        if (pressed || !WindowCentre(go, x, y)) return false;
        Push(SDL_MOUSEMOTION);
        Push(SDL_MOUSEBUTTONDOWN);
        pressed = true;
        return true;
    }
    // Each frame: releases a press made in the frame before.
    void Frame() {
        if (!pressed) return;
        Push(SDL_MOUSEBUTTONUP);
        pressed = false;
    }
};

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
    Mouse mouse;
    // Everything counts frames, never the wall clock: a loaded machine plays the same path, only slower.
    constexpr long kSettleFrames = 90;     // a screen's tweens are done
    constexpr long kRetryFrames = 240;     // a click that changed nothing is made again
    constexpr long kFrameLimit = 40000;    // the whole path
    int stage = 0;
    long frame = 0, readySince = -1, clickedAt = -1;
    std::string stoppedAt;
    int levelAfter = 0;  // the current level once NEXT was clicked
    bool shot = false;   // this screen's picture is taken: click in the next frame
    auto next = [&] {
        ++stage;
        readySince = clickedAt = -1;
        shot = false;
    };
    // One screen: once `ready` held for the settle frames, save its picture, then click `target` until `left`.
    auto screen = [&](app::FrameControl& c, bool ready, const char* picture, engine::GameObject* target, bool left) {
        if (left && clickedAt >= 0) {
            next();
            return;
        }
        if (!ready) {
            readySince = -1;
            return;
        }
        if (readySince < 0) readySince = frame;
        if (frame - readySince < kSettleFrames) return;
        if (!shot) {
            c.savePicture = (out / picture).string();
            shot = true;
            return;
        }
        if (clickedAt < 0 || frame - clickedAt > kRetryFrames) {
            if (mouse.Click(target)) clickedAt = frame;
        }
    };
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // A full-screen ad (the start-of-level or win interstitial) is closed as a player closes it.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation(); ad && ad->closable)
            platform::ads::AdSdk::Instance().Close();
        ++frame;
        mouse.Frame();
        if (frame > kFrameLimit) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        switch (stage) {
            case 0:  // the title screen's PLAY
                screen(c, Active() == "Cover", "title.png", find("Canvas/Menu/PlayButton"), Active() != "Cover");
                break;
            case 1: {  // the garage: its PLAY opens the mode screen over it
                engine::GameObject* modes = find("Canvas/ModesSelectPanel/PlayButton");
                screen(c, Active() == "Garage" && !modes, "garage.png", find("Canvas/OverviewPanel/PlayButton"),
                       modes != nullptr);
                break;
            }
            case 2: {  // the mode screen, the parking mode chosen: its PLAY opens the level list
                auto* list = engine::FindObjectOfType<LevelSelect>();
                screen(c, find("Canvas/ModesSelectPanel/PlayButton") != nullptr, "modes.png",
                       find("Canvas/ModesSelectPanel/PlayButton"), list && list->gameObject()->activeInHierarchy());
                break;
            }
            case 3: {  // the level list: level 1's icon
                auto* list = engine::FindObjectOfType<LevelSelect>();
                const bool ready = list && !list->levelList.empty() && Active() == "Garage";
                screen(c, ready, "levels.png", ready ? list->levelList[0].Get() : nullptr, Active() != "Garage");
                break;
            }
            case 4: {  // level 1, driven to the win panel
                CarParkGameRule* rule = CarParkGameRule::Instance();
                if (Active() != "ingame" || !rule || rule->time > 50 || !parksim::testing::ScriptedDriver::Car())
                    break;
                if (!rule->iswin) {
                    driver.Tick();
                    if (rule->isFail) {
                        stoppedAt = "level 1 failed";
                        c.quit = true;
                    }
                    break;
                }
                driver.Release();
                next();
                break;
            }
            case 5: {  // the win panel's NEXT plays level 2
                CarParkGameRule* rule = CarParkGameRule::Instance();
                CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
                engine::GameObject* nextButton = ui ? ui->nextlevelButton.Get() : nullptr;
                const bool shown = rule && rule->iswin && nextButton && nextButton->activeInHierarchy() &&
                                   engine::ui::CanvasGroup::Combined(nextButton).alpha > 0.99f;
                if (shown) levelAfter = Main::Sington()->nowlevel();
                screen(c, shown, "win.png", nextButton, !rule || !rule->iswin);
                break;
            }
            case 6: {  // level 2 is on screen
                CarParkGameRule* rule = CarParkGameRule::Instance();
                const bool ready = Active() == "ingame" && rule && rule->time < 50 && find("Level2") != nullptr;
                if (!ready) {
                    readySince = -1;
                    break;
                }
                if (readySince < 0) readySince = frame;
                if (frame - readySince >= kSettleFrames) {
                    c.savePicture = (out / "next.png").string();
                    levelAfter = Main::Sington()->nowlevel();
                    c.quit = true;
                    next();
                }
                break;
            }
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 7;
    std::fprintf(stderr, "menus host: %s, current level %d\n", done ? "played" : ("stopped at " + stoppedAt).c_str(),
                 levelAfter);
    if (code != 0) return code;
    return done && levelAfter == 2 ? 0 : 3;
}
