// The game's own window and frame loop played through the menus with the mouse: the title screen's PLAY, the city
// screen's NEXT, the garage's PLAY, the mode screen's PLAY (the parking mode), level 1's icon in the level list, the level won by the
// scripted driver pressing the arrow keys, and the win panel's NEXT into level 2. Every click and key goes through
// the window's event queue at the button's place on the screen, so a button something covers is never reached and
// the run stops there. It times everything by frames. It saves one picture per screen (title, garage, modes,
// levels, win, next).
// With "harbour" it plays the second city instead: on the city screen it picks the locked harbour town, tries its
// cash unlock (Yes, then the "Not enough cash!" tip's OK), unlocks it with the video, goes on with NEXT into the
// garage and wins the harbour town's first level (pictures cities, locked, question, nocash, unlocked, garage, modes,
// levels, win).
// With "ship" it plays a returning player's harbour town (bought, its level 13 open): the city screen's
// harbour card, NEXT, the garage and mode screen's PLAY, level 13's icon, and the level won: the car driven to the
// quay, then the ship sailed through its buoy gates into the berth, all on the arrow keys (pictures cities, garage,
// modes, levels, street, ship, berth, win). "crane" plays level 14 the same way, whose moored ship the quay crane
// loads (one more picture, crane, while the hook is down on the deck).
//
//   parksim_menus_host OUT_DIR DATA_DIR [harbour|ship|crane]   exit 0 when the whole path was played, 3 when it stopped
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scripted_driver.h"
#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/scene_data_record.h"
#include "core/level_data_record.h"
#include "world/city_select.h"
#include "core/level_select.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "metagame/rewarded_ad_buttons.h"
#include "platform/ads/ad_sdk.h"
#include "support/host_steps.h"
#include "support/window_keys.h"
#include "support/window_mouse.h"

namespace {

using parksim::testing::Key;
using parksim::testing::Track;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using Mouse = parksim::testing::FrameClick;

}  // namespace

int main(int argc, char** argv) {
    const std::string run = argc == 4 ? argv[3] : "";
    if (argc != 3 && !(argc == 4 && (run == "harbour" || run == "ship" || run == "crane"))) {
        std::fprintf(stderr, "usage: parksim_menus_host OUT_DIR DATA_DIR [harbour|ship|crane]\n");
        return 2;
    }
    const bool crane = run == "crane";
    const bool ship = run == "ship" || crane;
    const bool harbour = argc == 4;  // every run of these plays the harbour town
    const int playLevel = crane ? 14 : ship ? 13 : 1;  // the level picked in the harbour town's list
    const std::string playRow = "scene2level" + std::to_string(playLevel);
    const std::string playName = "Level" + std::to_string(playLevel);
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
    bool harbourOpen = false, harbourWon = false;  // what the harbour town's run saw (the store closes with the run)
    bool shot = false;   // this screen's picture is taken: click in the next frame
    constexpr int kGarage = 7;  // the stages 2-6 are the harbour town's unlock on the city screen
    auto next = [&] {
        ++stage;
        if (stage == 2 && !harbour) stage = kGarage;
        if (stage == 2 && ship) stage = 6;  // the harbour town is open already
        readySince = clickedAt = -1;
        shot = false;
    };
    // The harbour town's unlock buttons (each city card has its own set beside the cards).
    auto harbourBuy = [](const char* button) -> engine::GameObject* {
        for (SceneButton* b : engine::FindObjectsOfType<SceneButton>())
            if (b->data && b->data->Key == "scene2" && b->buyButton)
                if (engine::Transform* t = b->buyButton->transform()->Find(button)) return t->gameObject();
        return nullptr;
    };
    auto harbourUnlocked = [] {
        auto row = GameDataExtensions::TryGetCustom<SceneDataRecord>("scene2");
        return row && row->isunlock.Get();
    };
    auto dialogText = []() -> std::string {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington.Get();
        return d && d->gameObject()->activeInHierarchy() && d->info ? d->info->text() : std::string();
    };
    auto dialogButton = [](bool yes) -> engine::GameObject* {
        InfoWindowsCtrl* d = InfoWindowsCtrl::sington.Get();
        return d ? (yes ? d->yes.Get() : d->ok.Get()) : nullptr;
    };
    // One screen: once `ready` held for the settle frames, save its picture, then click `target` until `left`.
    auto screen = [&](app::FrameControl& c, bool ready, const char* picture, engine::GameObject* target, bool left) {
        using parksim::testing::StepAction;
        switch (parksim::testing::SettleStep(frame, ready, left, true, kSettleFrames, kRetryFrames, readySince,
                                             clickedAt, shot)) {
            case StepAction::Leave: next(); break;
            case StepAction::Picture: c.savePicture = (out / picture).string(); break;
            case StepAction::Click:
                if (mouse.Click(target)) clickedAt = frame;
                break;
            case StepAction::Wait: break;
        }
    };
    auto find = [](const std::string& path) { return engine::GameObject::Find(path); };
    bool driving = false;     // the level's driver has started (it then drives to the end)
    long shipSince = -1;      // the frame the ship took control
    bool sailed = false;      // control was on the ship
    bool craneShot = false;   // the picture of the crane loading is taken
    long hookDownSince = -1;  // the frame the crane's hook reached the deck
    bool streetShot = false;  // the picture from the car is taken
    bool seeded = false;      // the returning player's progress is in the store
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // The ship is steered by keys frame by frame: its runs advance by the fixed step (whatever the machine's load,
        // the helm sees the same frames as in the headless series).
        c.fixedStep = ship;
        // A full-screen ad (the start-of-level or win interstitial) is closed as a player closes it.
        // A rewarded video is watched to its end first.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation();
            ad && ad->closable && (ad->duration <= 0 || ad->watchedToEnd))
            platform::ads::AdSdk::Instance().Close();
        ++frame;
        mouse.Frame();
        if (frame > kFrameLimit) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        // A returning player's progress for the ship run: the harbour town bought and its level 13 open.
        if (ship && !seeded && Active() == "Cover") {
            auto city = GameDataExtensions::TryGetCustom<SceneDataRecord>("scene2");
            auto row = GameDataExtensions::TryGetCustom<LevelDataRecord>(playRow);
            if (city && row) {
                city->isunlock.Set(true);
                row->isunlock.Set(true);
                seeded = true;
            }
        }
        switch (stage) {
            case 0:  // the title screen's PLAY
                screen(c, Active() == "Cover", "title.png", find("Canvas/Menu/PlayButton"), Active() != "Cover");
                break;
            case 1:  // the city screen: NEXT into the first city's garage, or the locked harbour town's card
                if (!harbour)
                    screen(c, Active() == "SceneSelect", "cities.png", find("Canvas/NextButton"),
                           Active() != "SceneSelect");
                else
                    screen(c, Active() == "SceneSelect", "cities.png", find("Canvas/Cities/CityButton_1"),
                           Main::Sington()->GetUserData()->nowScene.Get() == "scene2");
                break;
            case 2:  // the harbour town selected, locked: its cash button asks first
                screen(c, Active() == "SceneSelect", "locked.png", harbourBuy("Cash"),
                       dialogText() == SceneButton::kUnlockQuestion);
                break;
            case 3:  // Yes: the cash is short
                screen(c, dialogText() == SceneButton::kUnlockQuestion, "question.png", dialogButton(true),
                       dialogText() == SceneButton::kNotEnoughCash);
                break;
            case 4:  // the tip's OK
                screen(c, dialogText() == SceneButton::kNotEnoughCash, "nocash.png", dialogButton(false),
                       dialogText().empty());
                break;
            case 5:  // the video unlocks it, once the simulated network has one ready
                screen(c, dialogText().empty() && rewarded_ads::IsRewardAdReady(), "video.png", harbourBuy("Video"),
                       harbourUnlocked());
                break;
            case 6:  // unlocked: NEXT into the harbour town's garage
                screen(c, Active() == "SceneSelect" && harbourUnlocked(), "unlocked.png", find("Canvas/NextButton"),
                       Active() != "SceneSelect");
                break;
            case kGarage: {  // the garage: its PLAY opens the mode screen over it
                engine::GameObject* modes = find("Canvas/ModesSelectPanel/PlayButton");
                screen(c, Active() == "Garage" && !modes, "garage.png", find("Canvas/OverviewPanel/PlayButton"),
                       modes != nullptr);
                break;
            }
            case kGarage + 1: {  // the mode screen, the parking mode chosen: its PLAY opens the level list
                auto* list = engine::FindObjectOfType<LevelSelect>();
                screen(c, find("Canvas/ModesSelectPanel/PlayButton") != nullptr, "modes.png",
                       find("Canvas/ModesSelectPanel/PlayButton"), list && list->gameObject()->activeInHierarchy());
                break;
            }
            case kGarage + 2: {  // the level list: level 1's icon
                auto* list = engine::FindObjectOfType<LevelSelect>();
                const bool ready = list && !list->levelList.empty() && Active() == "Garage";
                const size_t pick = static_cast<size_t>(playLevel - 1);
                screen(c, ready && list->levelList.size() > pick, "levels.png",
                       ready && list->levelList.size() > pick ? list->levelList[pick].Get() : nullptr,
                       Active() != "Garage");
                break;
            }
            case kGarage + 3: {  // the level, driven to the win panel
                CarParkGameRule* rule = CarParkGameRule::Instance();
                engine::GameObject* driven = parksim::testing::ScriptedDriver::Driven();
                // Control leaves every vehicle while the crane loads the moored ship: the level goes on by itself.
                if (Active() != "ingame" || !rule || (!driven && !driving) || (!driving && rule->time > 5)) break;
                driving = true;
                if (!rule->iswin) {
                    driver.Tick();
                    // The ship run's pictures: the harbour town's streets from the car, the ship under way, the
                    // ship coming into its berth.
                    if (ship && driven) {
                        const bool onShip = driven->name() == "Ship";
                        sailed = sailed || onShip;
                        if (onShip && shipSince < 0) shipSince = frame;
                        if (!onShip && !streetShot && rule->time > 2.5f) {
                            c.savePicture = (out / "street.png").string();
                            streetShot = true;
                        }
                        if (onShip && frame - shipSince == 900) c.savePicture = (out / "ship.png").string();
                        engine::GameObject* berth = find("scene2/Harbour/Berth");
                        if (onShip && berth && frame % 60 == 0) {
                            const engine::Vector3 d = driven->transform()->position() - berth->transform()->position();
                            if (std::sqrt(d.x * d.x + d.z * d.z) < 14) c.savePicture = (out / "berth.png").string();
                        }
                    }
                    // The crane loading the moored ship (after the berth picture: this one wins the frame).
                    if (ship) {
                        engine::GameObject* hook = find(playName + "/QuayCrane/Hook");
                        if (hook && hookDownSince < 0 && hook->transform()->localPosition().y < 3.1f)
                            hookDownSince = frame;
                        if (!craneShot && hookDownSince >= 0 && frame - hookDownSince == 3) {
                            c.savePicture = (out / "crane.png").string();
                            craneShot = true;
                        }
                    }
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
            case kGarage + 4: {  // the win panel's NEXT plays level 2 (the harbour town's run ends at the panel)
                CarParkGameRule* rule = CarParkGameRule::Instance();
                CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
                engine::GameObject* nextButton = ui ? ui->nextlevelButton.Get() : nullptr;
                const bool shown = rule && rule->iswin && nextButton && nextButton->activeInHierarchy() &&
                                   engine::ui::CanvasGroup::Combined(nextButton).alpha > 0.99f;
                if (shown) levelAfter = Main::Sington()->nowlevel();
                if (harbour && shown) {
                    harbourOpen = harbourUnlocked();
                    auto row = GameDataExtensions::TryGetCustom<LevelDataRecord>(playRow);
                    harbourWon = row && row->isCompleted.Get() && find("scene2") != nullptr && find(playName) &&
                                 (!ship || sailed) && (!crane || craneShot);
                }
                if (harbour && shown && readySince >= 0 && frame - readySince >= kSettleFrames) {
                    c.savePicture = (out / "win.png").string();
                    c.quit = true;
                    stage = kGarage + 6;
                    break;
                }
                if (harbour) {
                    if (shown && readySince < 0) readySince = frame;
                    break;
                }
                screen(c, shown, "win.png", nextButton, !rule || !rule->iswin);
                break;
            }
            case kGarage + 5: {  // level 2 is on screen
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
    const bool done = stage >= kGarage + 6;
    if (harbour) {
        std::fprintf(stderr, "menus host: %s, harbour town %s, its level %d %s\n",
                     done ? "played" : ("stopped at " + stoppedAt).c_str(), harbourOpen ? "unlocked" : "locked",
                     playLevel, harbourWon ? (ship ? "won on the ship" : "won") : "not won");
        if (code != 0) return code;
        return done && harbourOpen && harbourWon ? 0 : 3;
    }
    std::fprintf(stderr, "menus host: %s, current level %d\n", done ? "played" : ("stopped at " + stoppedAt).c_str(),
                 levelAfter);
    if (code != 0) return code;
    return done && levelAfter == 2 ? 0 : 3;
}
