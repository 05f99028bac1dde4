// The developer build's window played with the mouse: the developer menu with the inspector over it, a scene chosen
// in the menu's scene list, then in the inspector an object picked in the scene tree, an authoring tool added to it,
// its operations run by their buttons (the object set on the ground and the move taken back) and a ray cast from it.
// Every click goes through the window's event queue at the item's place on the screen, so an item something covers
// is never reached and the run stops there. Everything counts frames. Pictures: menu, list, choose, add, tool.
//
//   parksim_dev_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/app.h"
#include "dev/drop_down_item.h"
#include "dev/inspector.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "support/host_steps.h"
#include "support/window_mouse.h"
#include "tools/placement_tools.h"

namespace {

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using parksim::testing::PushMouse;
using parksim::testing::WindowCentre;

// A left click: the pointer moves there and presses in one frame, releases two frames later.
struct Mouse {
    int x = 0, y = 0, held = 0;
    void Push(Uint32 type) { PushMouse(type, x, y); }
    bool busy() const { return held > 0; }
    // Turns the wheel over a place (positive: toward the top of a list).
    void Wheel(int cx, int cy, int turns) {
        x = cx;
        y = cy;
        Push(SDL_MOUSEMOTION);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = turns;
        SDL_PushEvent(&e);
    }
    void Click(int cx, int cy) {
        x = cx;
        y = cy;
        Push(SDL_MOUSEMOTION);
        held = 3;
    }
    void Frame() {
        if (held == 0) return;
        if (--held == 2) Push(SDL_MOUSEBUTTONDOWN);
        else if (held == 0) Push(SDL_MOUSEBUTTONUP);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_dev_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions(
        {"--dev", "--scene", "DevMenu", "--width", "1280", "--height", "720", "--data-dir", argv[2]}, &error);
    if (!options) return 2;
    Mouse mouse;
    constexpr long kSettleFrames = 45;    // a screen's tweens are done
    constexpr long kRetryFrames = 120;    // a click that changed nothing is made again
    constexpr long kFrameLimit = 6000;    // the whole path
    long frame = 0, readySince = -1, clickedAt = -1;
    int stage = 0;
    bool shot = false;
    float propY = 0;
    std::string stoppedAt;
    auto next = [&] {
        ++stage;
        readySince = clickedAt = -1;
        shot = false;
        engine::Log("dev host: stage " + std::to_string(stage));
    };
    // One step: once `ready` held for the settle frames (and its picture is saved), click at the place `where`
    // gives until `done`.
    auto step = [&](app::FrameControl& c, bool ready, const char* picture, const std::function<bool(int&, int&)>& where,
                    bool done) {
        using parksim::testing::StepAction;
        switch (parksim::testing::SettleStep(frame, ready, done, picture != nullptr, kSettleFrames, kRetryFrames,
                                             readySince, clickedAt, shot)) {
            case StepAction::Leave: next(); break;
            case StepAction::Picture: c.savePicture = (out / picture).string(); break;
            case StepAction::Click: {
                int x = 0, y = 0;
                if (!mouse.busy() && where(x, y)) {
                    mouse.Click(x, y);
                    clickedAt = frame;
                }
                break;
            }
            case StepAction::Wait: break;
        }
    };
    // An inspector item's centre; one lying outside the inspector window's area is first brought in with the wheel.
    long wheeledAt = -100;
    auto item = [&](const char* id) {
        return [&, id](int& x, int& y) {
            if (!devkit::Inspector::ItemCentre(id, &x, &y)) return false;
            int l = 0, t = 0, r = 0, b = 0;
            if (std::string(id).rfind("collapse:", 0) == 0 || !devkit::Inspector::ItemRect("window:Inspector", &l, &t, &r, &b) ||
                x < l || x > r)
                return true;  // not in the inspector window
            if (y > t + 8 && y < b - 8) return true;
            if (frame - wheeledAt > 4 && !mouse.busy()) {
                mouse.Wheel((l + r) / 2, (t + b) / 2, y >= b - 8 ? -1 : 1);
                wheeledAt = frame;
            }
            return false;
        };
    };
    auto drawn = [](const char* id) {
        int x = 0, y = 0;
        return devkit::Inspector::ItemCentre(id, &x, &y);
    };
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    auto selectedIs = [](const char* name) {
        engine::GameObject* s = devkit::Inspector::selected();
        return s && s->name() == name;
    };
    // The lower scene list's entry of the scene behaviours (lifted over the menu while the list is open).
    auto listOpen = [&] {
        engine::GameObject* menu = find("Canvas/SceneUp");
        auto* list = menu ? menu->GetComponent<devkit::DropDownItem>() : nullptr;
        return list && !list->foldFlag;
    };
    auto listItem = [&]() -> engine::GameObject* {
        engine::GameObject* menu = find("Canvas/SceneUp");
        auto* list = menu ? menu->GetComponent<devkit::DropDownItem>() : nullptr;
        engine::Transform* entry = list && list->itemButtonRoot ? list->itemButtonRoot->Find("SceneBehaviours") : nullptr;
        return entry && entry->gameObject()->activeInHierarchy() ? entry->gameObject() : nullptr;
    };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        ++frame;
        mouse.Frame();
        if (frame > kFrameLimit) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        switch (stage) {
            case 0:  // the developer menu under the inspector: its lower scene list opens
                step(c, Active() == "DevMenu" && drawn("tree:DevMenu"), "menu.png",
                     [&](int& x, int& y) { return WindowCentre(find("Canvas/SceneUp/Header"), x, y); },
                     listOpen());
                break;
            case 1:  // the scene tree covers the open list: folded by its arrow
                step(c, listOpen() && listItem() != nullptr, "list.png", item("collapse:Scene"), !drawn("tree:DevMenu"));
                break;
            case 2:  // the scene behaviours chosen in the list
                step(c, true, "choose.png", [&](int& x, int& y) { return WindowCentre(listItem(), x, y); },
                     Active() == "SceneBehaviours");
                break;
            case 3:  // the scene tree unfolded again, over the new scene
                step(c, Active() == "SceneBehaviours", nullptr, item("collapse:Scene"), drawn("tree:Prop"));
                break;
            case 4:  // the prop picked in the scene tree
                step(c, true, nullptr, item("tree:Prop"), selectedIs("Prop"));
                break;
            case 5:  // "Add tool" opened
                step(c, selectedIs("Prop"), nullptr, item("header:Add tool"), drawn("add:PivotBottomOffset"));
                break;
            case 6:  // the pivot tool added
                step(c, true, "add.png", item("add:PivotBottomOffset"),
                     find("Prop") && find("Prop")->GetComponent<PivotBottomOffset>());
                break;
            case 7:  // the mesh measured
                propY = find("Prop")->transform()->position().y;
                step(c, true, nullptr, item("button:PivotBottomOffset.CaculateOffset"),
                     find("Prop")->GetComponent<PivotBottomOffset>()->lowest < 0);
                break;
            case 8:  // set on the ground: the cube's lowest vertex at height 0
                step(c, true, nullptr, item("button:PivotBottomOffset.SetGroudPosition"),
                     std::fabs(find("Prop")->transform()->position().y - 0.5f) < 1e-3f);
                break;
            case 9:  // the move taken back by the adjust it went through
                step(c, true, "tool.png", item("button:TransformAdjust.UndoLastAdjust"),
                     std::fabs(find("Prop")->transform()->position().y - propY) < 1e-3f);
                break;
            case 10:  // "Ray cast" opened
                step(c, true, nullptr, item("header:Ray cast"), drawn("button:Cast forward"));
                break;
            case 11:  // a cast from the prop
                step(c, true, nullptr, item("button:Cast forward"),
                     devkit::Inspector::lastResult().rfind("cast from Prop", 0) == 0);
                break;
            default:
                std::fprintf(stderr, "dev host: played, %s\n", devkit::Inspector::lastResult().c_str());
                c.quit = true;
        }
    });
    const int code = app::Run(*options);
    if (!stoppedAt.empty()) {
        std::fprintf(stderr, "dev host: stopped at %s\n", stoppedAt.c_str());
        return 3;
    }
    return code == 0 && stage >= 12 ? 0 : 3;
}
