// The photo mode played in the game's own window with the mouse: level 1's camera button takes a photo, the
// preview's SAVE flies it into the PHOTOS button (badge 1), a second photo is DISCARDed, a third is saved
// (badge 2), PHOTOS opens the browser on the newest photo, ">" pages to the older one, CLOSE lets the game run
// again after a drag back to the newer photo. Every press is a mouse button going down and, a frame later, up over the button's middle. It saves
// preview.png, saved.png, browser.png and browser_page2.png and prints what it found.
//
//   parksim_photo_host OUT_DIR DATA_DIR     exit 0 when the whole path was played, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/car_park_game_rule.h"
#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/render_host.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/mobile_screenshot_auto_show.h"
#include "services/mobile_screenshot_brower_button.h"
#include "services/mobile_screenshot_element.h"
#include "services/mobile_screenshot_manager.h"
#include "services/mobile_screenshot_scroll_view.h"
#include "support/window_mouse.h"

namespace {

struct Mouse {
    int phase = 0;  // 0 idle, 1 down sent, 2 up sent
    int x = 0, y = 0;
    void Event(Uint32 type) { parksim::testing::PushMouse(type, x, y); }
    // Starts a click over the object's middle; false when it is not on screen.
    bool Click(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        auto* rt = go && go->activeInHierarchy() ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
        if (!rt) return false;
        const engine::Rect r = rt->ScreenRect();
        x = static_cast<int>(r.x + r.width / 2);
        y = engine::RenderHost::ScreenHeight() - static_cast<int>(r.y + r.height / 2);  // window rows go down
        Event(SDL_MOUSEMOTION);
        Event(SDL_MOUSEBUTTONDOWN);
        phase = 1;
        return true;
    }
    // Called every frame: the release follows the press a frame later. True once the click is complete.
    bool Tick() {
        if (phase == 1) {
            Event(SDL_MOUSEBUTTONUP);
            phase = 2;
            return false;
        }
        return phase == 2;
    }
};

MobileScreenshotManager* Manager() { return MobileScreenshotManager::instance.Get(); }
bool PreviewOpen() {
    auto* m = Manager();
    return m && m->screenshotAutoShow && m->screenshotAutoShow->gameObject()->activeInHierarchy();
}
bool BrowserOpen() {
    auto* m = Manager();
    return m && m->scrollViewCanvas && m->scrollViewCanvas->gameObject()->activeInHierarchy();
}
int PhotoFiles() {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(MobileScreenshotManager::GetScreenshotFolder(), ec))
        if (e.path().extension() == ".jpg") ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_photo_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "ingame", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;
    Mouse mouse;
    int stage = 0;
    long stageFrame = 0, frames = 0;
    std::string stoppedAt, report;
    bool shot = false;
    auto next = [&] {
        ++stage;
        stageFrame = 0;
        shot = false;
        mouse.phase = 0;
    };
    auto shoot = [&](app::FrameControl& c, const char* name) {
        if (shot) return true;
        c.savePicture = (out / name).string();
        shot = true;
        return false;
    };
    // Clicks the button once the screen has settled for `settle` frames; then waits for `done`.
    auto press = [&](const std::string& path, long settle, const std::function<bool()>& done) {
        if (stageFrame < settle) return;
        if (mouse.phase == 0 && !mouse.Click(path)) return;
        if (mouse.Tick() && done()) next();
    };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        ++frames;
        ++stageFrame;
        if (frames > 6000) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        CarParkGameRule* rule = CarParkGameRule::Instance();
        const bool inLevel = engine::Scenes::ActiveScene() && engine::Scenes::ActiveScene()->name() == "ingame" && rule;
        switch (stage) {
            case 0:  // level 1 has started: the camera button takes the first photo
                if (!inLevel) stageFrame = 0;
                else press("Canvas/PhotoButton", 180, [] { return PreviewOpen(); });
                break;
            case 1:  // the preview over the frozen game; a second press of the (locked) camera does nothing
                if (stageFrame == 30) {
                    const bool frozen = TimeManager::IsTimeFreeze();
                    const bool ignored = !Manager()->GetScreenshot(rule->maincamera, rule->cameraButton.Get());
                    report += std::string("frozen ") + (frozen ? "yes" : "no") + ", second press " +
                              (ignored ? "ignored" : "taken") + ", files " + std::to_string(PhotoFiles()) + "; ";
                }
                if (stageFrame > 40 && shoot(c, "preview.png"))
                    press("MobileScreenshotManager/Preview/SaveButton", 41, [] { return !PreviewOpen(); });
                break;
            case 2:  // saved: the badge shows 1; the second photo is discarded
                if (stageFrame > 60 && shoot(c, "saved.png")) {
                    if (stageFrame == 62)
                        report += "badge " + std::to_string(MobileScreenshotBrowerButton::elementCount) + "; ";
                    press("Canvas/PhotoButton", 62, [] { return PreviewOpen(); });
                }
                break;
            case 3:
                press("MobileScreenshotManager/Preview/DiscardButton", 40, [] { return !PreviewOpen(); });
                break;
            case 4:  // the third photo is saved
                if (stageFrame == 30) report += "after discard files " + std::to_string(PhotoFiles()) + "; ";
                press("Canvas/PhotoButton", 40, [] { return PreviewOpen(); });
                break;
            case 5:
                press("MobileScreenshotManager/Preview/SaveButton", 40, [] { return !PreviewOpen(); });
                break;
            case 6:  // PHOTOS opens the browser; it shows the newest photo once decoded
                if (stageFrame == 60)
                    report += "badge " + std::to_string(MobileScreenshotBrowerButton::elementCount) + ", files " +
                              std::to_string(PhotoFiles()) + "; ";
                press("Canvas/PhotoBrowserButton", 70, [] { return BrowserOpen(); });
                break;
            case 7: {
                auto* view = Manager()->scrollViewCanvas.Get();
                auto* el = view->currentElement();
                const bool decoded = el && el->image && el->image->sprite;
                if (!decoded || stageFrame < 40) break;
                if (!shoot(c, "browser.png")) {
                    report += "browser page \"" + view->pageIndexText->text() + "\", badge " +
                              std::to_string(MobileScreenshotBrowerButton::elementCount) + ", frozen " +
                              (TimeManager::IsTimeFreeze() ? "yes" : "no") + "; ";
                    break;
                }
                press("MobileScreenshotManager/Browser/RightButton", 42, [] { return true; });
                break;
            }
            case 8: {  // the older photo, after the move and its decode
                auto* view = Manager()->scrollViewCanvas.Get();
                auto* el = view->currentElement();
                if (stageFrame < 90 || !el || !el->image || !el->image->sprite) break;
                if (!shoot(c, "browser_page2.png")) {
                    report += "browser page \"" + view->pageIndexText->text() + "\"; ";
                    break;
                }
                // A drag to the right, most of a page long, brings the newer photo back.
                const long f = stageFrame - 92;
                if (f == 0) {
                    mouse.x = 400;
                    mouse.y = 350;
                    mouse.Event(SDL_MOUSEMOTION);
                    mouse.Event(SDL_MOUSEBUTTONDOWN);
                } else if (f >= 1 && f <= 10) {
                    mouse.x = 400 + 60 * static_cast<int>(f);
                    mouse.Event(SDL_MOUSEMOTION);
                } else if (f == 11) {
                    mouse.Event(SDL_MOUSEBUTTONUP);
                } else if (f == 90) {
                    report += "after drag \"" + view->pageIndexText->text() + "\"; ";
                    next();
                }
                break;
            }
            case 9:
                press("MobileScreenshotManager/Browser/CloseButton", 10, [] { return !BrowserOpen(); });
                break;
            case 10:  // closed: the game runs again
                if (stageFrame == 30) {
                    report += std::string("after close frozen ") + (TimeManager::IsTimeFreeze() ? "yes" : "no");
                    c.quit = true;
                    next();
                }
                break;
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    const bool done = stage >= 11;
    std::fprintf(stderr, "photo host: %s; %s\n", done ? "played" : ("stopped at " + stoppedAt).c_str(), report.c_str());
    if (code != 0) return code;
    return done ? 0 : 3;
}
