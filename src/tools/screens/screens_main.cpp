// The gallery of the game's screens for a reviewer: the game runs offscreen (1280x720 or the size given) from the
// title and is played with pointer taps at the buttons' places (never by calling handlers), saving one PNG per
// screen into OUT_DIR: title, the city screen, garage, the customise menu and each of its tabs, every top-bar panel,
// the mode screen, the level
// list, level 1's start, its pause panel, the fail panel (the car put at the city's edge), and the win panel (the
// car put in its bay). Everything counts frames (one frame is 1/60 s of game time offscreen).
//
//   parksim_screens OUT_DIR DATA_DIR [WIDTHxHEIGHT]   exit 0 when every picture was saved, 3 when the path
//                                                     stopped (the log names the step); 1280x720 unless given
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/level_select.h"
#include "core/park_area.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/vehicle/car_controller.h"
#include "platform/ads/ad_sdk.h"
#include "ui/widget.h"
#include "vehicles/vehicle_type.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }
CarParkGameRule* Rule() { return CarParkGameRule::Instance(); }
GameObject* Find(const std::string& path) { return GameObject::Find(path); }

GameObject* TopPanel() {
    auto* manager = Varnel::Widget::WidgetManager::Instance();
    Varnel::Widget::Widget* top = manager ? manager->GetTopWidget() : nullptr;
    return top ? top->gameObject() : nullptr;
}

bool LevelReady() {
    return Active() == "ingame" && Rule() && Rule()->time < 50 && Rule()->userCar.Get() &&
           Rule()->currentVehicleType.Get() && Rule()->currentVehicleType->canControl();
}

// One step of the path: wait until `ready` (at most `limit` frames), then `settle` frames more, save `picture`
// (when named), then `act` (a tap or a move; false when it could not).
struct Step {
    std::string what;
    std::function<bool()> ready;
    long settle;
    std::string picture;
    std::function<bool()> act;
    long limit = 1800;
};

}  // namespace

int main(int argc, char** argv) {
    std::string width = "1280", height = "720";
    if (argc == 4) {
        const std::string size = argv[3];
        const auto x = size.find('x');
        width = size.substr(0, x), height = x == std::string::npos ? "" : size.substr(x + 1);
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: parksim_screens OUT_DIR DATA_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--headless", "--scene", "Cover", "--frames", "200000", "--width", width,
                                      "--height", height, "--data-dir", argv[2]},
                                     &error);
    if (!options) {
        std::fprintf(stderr, "parksim_screens: %s\n", error.c_str());
        return 2;
    }

    // A tap: press in one frame, release in the next (pending holds the release).
    bool release = false;
    auto tapAt = [&](GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        const auto* rt = dynamic_cast<const engine::ui::RectTransform*>(go->transform());
        if (!rt) return false;
        const engine::Rect r = rt->ScreenRect();
        engine::Input::InjectMousePosition({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        engine::Input::InjectMouseButton(0, true);
        release = true;
        return true;
    };
    auto tap = [&](const std::string& path) { return [&, path] { return tapAt(Find(path)); }; };
    auto shown = [](const std::string& path) {
        return [path] {
            GameObject* go = Find(path);
            return go && go->activeInHierarchy();
        };
    };
    auto none = [] { return true; };

    std::vector<Step> steps;
    auto add = [&](Step s) { steps.push_back(std::move(s)); };
    add({"title", [] { return Active() == "Cover"; }, 90, "title.png", tap("Canvas/Menu/PlayButton")});
    add({"cities", [] { return Active() == "SceneSelect"; }, 90, "cities.png", tap("Canvas/NextButton")});
    add({"garage", [] { return Active() == "Garage"; }, 120, "garage.png", tap("Canvas/OverviewPanel/CustomButton")});
    add({"customise", none, 60, "customise.png", tap("Canvas/TabBar/PaintTab")});
    add({"paint", none, 60, "customise_paint.png", tap("Canvas/TabBar/WheelTab")});
    add({"wheels", none, 60, "customise_wheels.png", tap("Canvas/TabBar/UpgradeTab")});
    add({"upgrade", none, 60, "customise_upgrade.png", tap("Canvas/UpgradePanel/Done")});
    add({"back to the menu", none, 60, "", tap("Canvas/CustomMenuPanel/Done")});
    for (const char* name : {"DailyButton", "SpinButton", "PhotosButton", "NewsButton", "InfoButton", "SettingButton",
                             "GoldButton"}) {
        const std::string button = std::string("Canvas/TopBar/Bar/") + name;
        std::string picture = std::string("panel_") + name;
        picture = picture.substr(0, picture.size() - 6) + ".png";  // panel_Daily.png ...
        add({std::string("open ") + name, none, 60, "", tap(button)});
        add({name, [] { return TopPanel() != nullptr; }, 72, picture, [&, button] {
                 GameObject* panel = TopPanel();
                 for (auto* b : panel->GetComponentsInChildren<engine::ui::Button>())
                     if (b->gameObject()->name() == "CloseButton") return tapAt(b->gameObject());
                 return tapAt(Find(button));
             }});
        add({std::string("close ") + name, [] { return TopPanel() == nullptr; }, 30, "", none});
    }
    add({"to the modes", none, 30, "", tap("Canvas/OverviewPanel/PlayButton")});
    add({"modes", shown("Canvas/ModesSelectPanel/PlayButton"), 72, "modes.png", tap("Canvas/ModesSelectPanel/PlayButton")});
    add({"levels",
         [] {
             auto* list = engine::FindObjectOfType<LevelSelect>();
             return list && !list->levelList.empty() && list->gameObject()->activeInHierarchy();
         },
         72, "levels.png",
         [&] {
             auto* list = engine::FindObjectOfType<LevelSelect>();
             return tapAt(list->levelList[0].Get());
         }});
    add({"level start", LevelReady, 60, "level_start.png", tap("Canvas/PauseButton")});
    add({"pause", [] { return Rule() && Rule()->isPause; }, 30, "pause.png", tap("Canvas/PausePanel/Card/ResumeButton")});
    add({"to the city's edge", [] { return Rule() && !Rule()->isPause; }, 10, "", [] {
             engine::CarController* car = Rule()->userCar.Get();
             car->rigidbody()->SetVelocity(engine::Vector3(0));
             car->transform()->SetPosition(engine::Vector3(3, 0.6f, 185));
             return true;
         }});
    add({"fail", [] { return Rule() && Rule()->uiCtrl->fail->activeSelf(); }, 90, "fail.png",
         tap("Canvas/FailPanel/Card/RetryButton")});
    add({"into the bay", [] { return LevelReady() && engine::FindObjectOfType<ParkArea>() != nullptr; }, 30, "", [] {
             ParkArea* bay = engine::FindObjectOfType<ParkArea>();
             engine::CarController* car = Rule()->userCar.Get();
             car->rigidbody()->SetVelocity(engine::Vector3(0));
             car->transform()->SetPosition(bay->transform()->position() + engine::Vector3(0, 0.6f, 0));
             car->transform()->SetRotation(bay->transform()->rotation());
             return true;
         }});
    add({"parked", [] { return Rule() && !Rule()->iswin && Rule()->time > 0.5; }, 30, "parking.png", none});
    add({"win",
         [] {
             GameObject* next = Rule() ? Rule()->uiCtrl->nextlevelButton.Get() : nullptr;
             return Rule() && Rule()->iswin && next && next->activeInHierarchy();
         },
         180, "win.png", none});

    size_t at = 0;
    long since = -1, waited = 0;
    std::string stopped;
    app::SetFrameHook([&](long, app::FrameControl& c) {
        // A full-screen ad is closed as a player closes it.
        if (const auto* ad = platform::ads::AdSdk::Instance().CurrentPresentation(); ad && ad->closable)
            platform::ads::AdSdk::Instance().Close();
        if (release) {
            engine::Input::InjectMouseButton(0, false);
            release = false;
            return;
        }
        if (at >= steps.size()) {
            c.quit = true;
            return;
        }
        Step& s = steps[at];
        if (++waited > s.limit) {
            stopped = s.what;
            c.quit = true;
            return;
        }
        if (since < 0) {
            if (!s.ready()) return;
            since = 0;
        }
        if (++since < s.settle) return;
        if (!s.picture.empty() && since == s.settle) {
            c.savePicture = (out / s.picture).string();
            std::printf("%s\n", c.savePicture.c_str());
            return;
        }
        if (!s.act()) {
            stopped = s.what + " (its action found nothing to do)";
            c.quit = true;
            return;
        }
        ++at;
        since = -1;
        waited = 0;
    });
    const int code = app::Run(*options);
    if (!stopped.empty()) std::fprintf(stderr, "parksim_screens: stopped at %s\n", stopped.c_str());
    if (code != 0) return code;
    return stopped.empty() && at >= steps.size() ? 0 : 3;
}
