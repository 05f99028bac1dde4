// The truck mode played in the game's own window with the mouse: the garage's PLAY, the mode screen's truck card,
// its unlock by video (the mode then enters the level scene, or PLAY does), one delivery made by the scripted driver pressing the arrow keys
// (back onto the nearest trailer's bay, the crane loads it, tow it to the delivery bay; the change-position guide's
// MOVE BACK taken once it shows), then FINISH and the result panel. Every click goes through the window's event queue at the button's place on the screen. It times
// everything by frames and saves a picture of each screen (garage, modes, locked, loading, towing, guide, delivered, result, taken).
//
//   parksim_truck_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scripted_driver.h"
#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/truck_mission_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "metagame/mode_select.h"
#include "metagame/unlock_type_panel.h"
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_truck_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Garage", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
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
    constexpr long kSettleFrames = 90;
    constexpr long kRetryFrames = 240;
    constexpr long kFrameLimit = 60000;
    int stage = 0;
    long frame = 0, readySince = -1, clickedAt = -1;
    std::string stoppedAt, resultText;
    bool shot = false, loadingShot = false, towingShot = false, guideTaken = false;
    long guideSeenAt = -1;
    auto next = [&] {
        std::fprintf(stderr, "truck host: stage %d done at frame %ld\n", stage, frame);
        ++stage;
        readySince = clickedAt = -1;
        shot = false;
    };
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
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    auto truckCard = [] { return engine::FindObjectOfType<ModeSelect_Truck>(); };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // The scripted driver steers frame by frame: the run advances by the fixed step, as the headless series
        // does, whatever the machine's load.
        c.fixedStep = true;
        // A full-screen ad is closed as a player closes it: an interstitial at once, a video once watched to its end.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation();
            ad && ad->closable && (ad->duration <= 0 || ad->watchedToEnd))
            platform::ads::AdSdk::Instance().Close();
        ++frame;
        mouse.Frame();
        if (frame % 600 == 0) {
            ModeSelect_Truck* card = truckCard();
            engine::Transform* vt = card && card->unLockType ? card->unLockType->transform()->Find("Video") : nullptr;
            engine::GameObject* v = vt ? vt->gameObject() : nullptr;
            const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation();
            std::fprintf(stderr, "truck host: frame %ld, stage %d, scene %s, truck %s, video %s, ad %s\n", frame, stage,
                         Active().c_str(), card ? (card->isUnlock() ? "unlocked" : "locked") : "-",
                         v ? (v->activeInHierarchy() ? "shown" : "hidden") : "none", ad ? "showing" : "none");
        }
        if (frame > kFrameLimit) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        // In the level, the change-position guide (a hint over the screen) offers MOVE BACK, free the first time:
        // taken as a player takes it each time it shows; it puts the truck and its trailer on the way to the delivery bay.
        if (stage >= 4) {
            engine::GameObject* action = find("Guide_ChangePosition/Bubble/ActionButton");
            if (action && action->activeInHierarchy()) {
                if (guideSeenAt < 0) guideSeenAt = frame;
                if (frame - guideSeenAt == kSettleFrames && !guideTaken) c.savePicture = (out / "guide.png").string();
                if (frame - guideSeenAt > kSettleFrames && (frame - guideSeenAt) % kRetryFrames == 1 && mouse.Click(action))
                    guideTaken = true;
                return;
            }
            guideSeenAt = -1;
        }
        switch (stage) {
            case 0: {  // the garage: its PLAY opens the mode screen
                engine::GameObject* modes = find("Canvas/ModesSelectPanel/PlayButton");
                screen(c, Active() == "Garage" && !modes, "garage.png", find("Canvas/OverviewPanel/PlayButton"),
                       modes != nullptr);
                break;
            }
            case 1: {  // the mode screen: the truck card
                ModeSelect_Truck* card = truckCard();
                auto* select = card ? card->GetComponentInParent<ModeSelect>() : nullptr;
                const bool chosen = select && select->currentModeButton.Get() == card;
                screen(c, card && card->gameObject()->activeInHierarchy(), "modes.png",
                       card ? card->gameObject() : nullptr, chosen);
                break;
            }
            case 2: {  // the locked truck mode: unlocked by watching a video
                ModeSelect_Truck* card = truckCard();
                engine::Transform* unlock = card && card->unLockType ? card->unLockType->transform() : nullptr;
                engine::Transform* videoAt = unlock ? unlock->Find("Video") : nullptr;
                engine::GameObject* video = videoAt ? videoAt->gameObject() : nullptr;
                screen(c, card && !card->isUnlock(), "locked.png", video, card && card->isUnlock());
                break;
            }
            case 3: {  // unlocked: the mode enters at once, or PLAY loads the level scene
                ModeSelect_Truck* card = truckCard();
                if (Active() == "ingame") {
                    next();
                    break;
                }
                screen(c, card && card->isUnlock(), "unlocked.png", find("Canvas/ModesSelectPanel/PlayButton"),
                       Active() != "Garage");
                break;
            }
            case 4: {  // the truck mode: one delivery
                CarParkGameRule* rule = CarParkGameRule::Instance();
                auto* manager = engine::FindObjectOfType<TruckMissionManager>();
                if (Active() != "ingame" || !rule || !manager || !parksim::testing::ScriptedDriver::Car()) break;
                if (!manager->currentTruckMission && manager->preTrail && !loadingShot) {
                    c.savePicture = (out / "loading.png").string();  // the crane loads the coupled trailer
                    loadingShot = true;
                }
                if (manager->currentTruckMission && !towingShot && rule->time > 6) {
                    c.savePicture = (out / "towing.png").string();
                    towingShot = true;
                }
                if (manager->currentFinishCount >= 1) {
                    driver.Release();
                    next();
                    break;
                }
                driver.Tick();
                break;
            }
            case 5: {  // delivered: FINISH opens the result
                CarParkGameRule* rule = CarParkGameRule::Instance();
                engine::GameObject* finish = find("Canvas/FinishButton");
                engine::GameObject* result = find("Canvas/ResultPanel");
                const bool open = result && result->activeInHierarchy() &&
                                  engine::ui::CanvasGroup::Combined(result).alpha > 0.99f;
                screen(c, rule && finish && finish->activeInHierarchy(), "delivered.png", finish, open);
                break;
            }
            case 6: {  // the result panel: the money of the ride taken (TAKE) when a video offers to double it
                engine::GameObject* take = find("Canvas/ResultPanel/Card/Reward/CompareRoot/TakeButton");
                const bool offered = take && take->activeInHierarchy();
                if (!offered && clickedAt < 0) {
                    next();
                    break;
                }
                screen(c, offered, "result.png", take, !offered);
                break;
            }
            case 7: {  // the result panel with the delivery row
                engine::GameObject* result = find("Canvas/ResultPanel");
                const bool open = result && result->activeInHierarchy() &&
                                  engine::ui::CanvasGroup::Combined(result).alpha > 0.99f;
                if (!open) {
                    readySince = -1;
                    break;
                }
                if (readySince < 0) readySince = frame;
                if (frame - readySince >= kSettleFrames) {
                    c.savePicture = (out / "taken.png").string();
                    if (engine::GameObject* num = find("Canvas/ResultPanel/Card/Reward/RewardRoot/Row1/Num"))
                        resultText = num->GetComponent<engine::ui::Text>()->text();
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
    const bool done = stage >= 8;
    std::fprintf(stderr, "truck host: %s, deliveries %s, guide %s, %ld frames\n",
                 done ? "played" : ("stopped at " + stoppedAt).c_str(), resultText.c_str(),
                 guideTaken ? "taken" : "not shown", frame);
    if (code != 0) return code;
    return done && resultText == "x1" ? 0 : 3;
}
