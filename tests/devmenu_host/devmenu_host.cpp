// The developer build's own window and frame loop, played with the mouse: the developer menu's scene drop-down
// opens, "MessageBoxTest" is chosen from it, the option box opens and is cancelled with its X, the report "You
// just give up!" shows and its "Get it" closes it, and BACK returns to the menu. Waits count frames, never the
// wall clock. One picture per step.
//
//   parksim_devmenu_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "dev/drop_down_item.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/message_box.h"
#include "support/window_mouse.h"

namespace {

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

using parksim::testing::Clicker;

engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }

std::string BoxText() {
    MessageBox* box = MessageBox::_instance.Get();
    return box && box->messageText ? box->messageText->text() : std::string();
}

engine::GameObject* Answer(engine::Ref<engine::ui::Button> MessageBox::*button) {
    MessageBox* box = MessageBox::_instance.Get();
    return box && (box->*button) ? (box->*button)->gameObject() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_devmenu_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--width", "1280", "--height", "720", "--data-dir", argv[2], "--scene", "DevMenu"},
                                     &error);
    if (!options) {
        std::fprintf(stderr, "devmenu host: %s\n", error.c_str());
        return 2;
    }
    int stage = 0;
    long since = 0;
    Clicker mouse;
    auto next = [&](long frame) {
        std::fprintf(stderr, "devmenu host: step %d done at frame %ld\n", stage, frame);
        ++stage;
        since = frame;
    };
    // The picture is saved by this frame; the click goes in the next one.
    bool shot = false;
    auto shootOnce = [&](app::FrameControl& c, const char* name) {
        if (shot) return true;
        c.savePicture = (out / name).string();
        shot = true;
        return false;
    };
    app::SetFrameHook([&](long frame, app::FrameControl& c) {
        mouse.Release();
        if (frame > 60 * 120) {
            c.quit = true;
            return;
        }
        const long waited = frame - since;
        switch (stage) {
            case 0:  // the menu: open the top scene drop-down
                if (Active() == "DevMenu" && waited > 30 && mouse.Press(Find("Canvas/SceneDown/Header"))) next(frame);
                break;
            case 1: {  // unfolded (0.5 s): choose the message box scene
                auto* down = Find("Canvas/SceneDown") ? Find("Canvas/SceneDown")->GetComponent<devkit::DropDownItem>()
                                                      : nullptr;
                if (!down || waited < 45) break;
                if (!shootOnce(c, "menu_open.png")) break;
                for (const auto& e : down->itemButtons)
                    if (e && e->text() == "MessageBoxTest" && mouse.Press(e->gameObject())) {
                        shot = false;
                        next(frame);
                    }
                break;
            }
            case 2:  // the scene is loaded (the switcher holds it 1 s): OPTIONS, once it has shown for a while
                if (Active() != "MessageBoxTest") {
                    since = frame;
                    break;
                }
                if (waited > 30 && mouse.Press(Find("Canvas/Options"))) next(frame);
                break;
            case 3:  // the option box: cancelled with its X
                if (BoxText().empty() && waited > 90) {  // a click the loaded machine lost: again
                    mouse.Press(Find("Canvas/Options"));
                    since = frame;
                    break;
                }
                if (BoxText() == "Which one would you choose?" && waited > 10) {
                    if (!shootOnce(c, "options.png")) break;
                    if (mouse.Press(Answer(&MessageBox::cancelButton))) {
                        shot = false;
                        next(frame);
                    }
                }
                break;
            case 4:  // the report: closed with "Get it"
                if (BoxText() == "You just give up!" && waited > 10) {
                    if (!shootOnce(c, "report.png")) break;
                    if (mouse.Press(Answer(&MessageBox::okButton))) {
                        shot = false;
                        next(frame);
                    }
                }
                break;
            case 5:  // closed: BACK
                if (!MessageBox::_instance.Get() && waited > 10 && mouse.Press(Find("Canvas/Back"))) next(frame);
                break;
            case 6:  // the menu again
                if (Active() == "DevMenu" && waited > 20) {
                    if (!shootOnce(c, "menu_again.png")) break;
                    c.quit = true;
                    next(frame);
                }
                break;
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 7;
    std::fprintf(stderr, "devmenu host: %s\n", done ? "played" : ("stopped at step " + std::to_string(stage)).c_str());
    if (code != 0) return code;
    return done ? 0 : 3;
}
