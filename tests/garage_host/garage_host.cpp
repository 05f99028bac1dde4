// The garage in the game's own window, played with the mouse: the top bar's DAILY opens the daily bonus, its CLAIM
// pays the first day, X closes it; the top bar's GIFT opens the gift, its CLAIM pays and the reward tip follows.
// Every click is a real SDL mouse press and release at the button's centre. One picture per screen (garage, daily,
// daily_claimed, gift, gift_tip) and a line with what was paid.
//
//   parksim_garage_host OUT_DIR DATA_DIR     exit 0 when both panels opened and paid, 3 when it stopped on the way
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/scene/scenes.h"
#include "engine/ui/rect_transform.h"
#include "metagame/daily_bonus_control.h"
#include "metagame/gift_panel.h"
#include "ui/widget_manager.h"

namespace {

constexpr int kHeight = 720;

std::string Active() { return engine::Scenes::ActiveScene() ? engine::Scenes::ActiveScene()->name() : ""; }

void Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.which = 0;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
}

// Where a live UI object is on the window (SDL's rows count from the top).
bool Centre(engine::GameObject* go, float& x, float& y) {
    auto* rect = go && go->activeInHierarchy() ? dynamic_cast<engine::ui::RectTransform*>(go->transform()) : nullptr;
    if (!rect) return false;
    const engine::Vector2 c = rect->ScreenRect().center();
    x = c.x;
    y = static_cast<float>(kHeight) - c.y;
    return true;
}

// The first object of that name below root (root included).
engine::GameObject* Below(engine::Component* root, const char* name) {
    if (!root) return nullptr;
    for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: parksim_garage_host OUT_DIR DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::string error;
    auto options = app::ParseOptions({"--scene", "Garage", "--width", "1280", "--height", "720", "--data-dir", argv[2]},
                                     &error);
    if (!options) return 2;
    int stage = 0;
    double since = 0;
    bool shot = false, pressed = false;
    int startMoney = 0, dailyPaid = 0, giftPaid = 0;
    std::string stoppedAt;
    auto now = [] { return engine::Time::unscaledTime; };
    auto money = [] { return Main::Sington()->GetUserData()->money.Get(); };
    auto next = [&] {
        ++stage;
        since = now();
        shot = pressed = false;
    };
    // The picture in one frame, the press and release in the next two, then the next stage.
    auto shootAndClick = [&](app::FrameControl& c, const char* picture, engine::GameObject* target) {
        float x = 0, y = 0;
        if (!Centre(target, x, y)) return;
        if (picture && !shot) {
            c.savePicture = (out / picture).string();
            shot = true;
            return;
        }
        if (!pressed) {
            Mouse(SDL_MOUSEMOTION, x, y);
            Mouse(SDL_MOUSEBUTTONDOWN, x, y);
            pressed = true;
            return;
        }
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        next();
    };
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    app::SetFrameHook([&](long, app::FrameControl& c) {
        const double settled = now() - since;
        if (now() > 120) {
            stoppedAt = "stage " + std::to_string(stage);
            c.quit = true;
            return;
        }
        auto* stack = Varnel::Widget::WidgetManager::Instance();
        auto* top = stack && stack->nowStackSize() > 0 ? stack->GetTopWidget() : nullptr;
        switch (stage) {
            case 0:  // the garage with its top bar: DAILY
                if (Active() != "Garage") since = now();
                else if (settled > 2.0) {
                    startMoney = money();
                    shootAndClick(c, "garage.png", find("Canvas/TopBar/Bar/DailyButton"));
                }
                break;
            case 1:  // the daily bonus: CLAIM
                if (!top || !top->GetComponent<DailyBonusControl>()) since = now();
                else if (settled > 1.0) shootAndClick(c, "daily.png", Below(top, "ClaimButton"));
                break;
            case 2:  // the day paid, the cell taken: X
                if (settled > 3.0) {
                    dailyPaid = money() - startMoney;
                    shootAndClick(c, "daily_claimed.png", Below(top, "CloseButton"));
                }
                break;
            case 3:  // back on the garage: GIFT
                if (top) since = now();
                else if (settled > 1.0) shootAndClick(c, nullptr, find("Canvas/TopBar/Bar/GiftButton"));
                break;
            case 4:  // the gift: CLAIM
                if (!top || !top->GetComponent<GiftPanel>()) since = now();
                else if (settled > 1.0) {
                    startMoney = money();
                    shootAndClick(c, "gift.png", Below(top, "ClaimButton"));
                }
                break;
            case 5:  // the reward tip with the amount
                if (!top || top->Id() != Varnel::Widget::WidgetName::OutletsTipPanel) since = now();
                else if (settled > 1.0) {
                    giftPaid = money() - startMoney;
                    c.savePicture = (out / "gift_tip.png").string();
                    next();
                }
                break;
            case 6:  // the tip closes by itself and the garage is back
                if (top) since = now();
                else if (settled > 0.5) {
                    c.savePicture = (out / "garage_after.png").string();
                    c.quit = true;
                    next();
                }
                break;
            default:
                break;
        }
    });
    const int code = app::Run(*options);
    std::fprintf(stderr, "garage host: %s, daily paid %d, gift paid %d\n",
                 stage >= 7 ? "played" : ("stopped at " + stoppedAt).c_str(), dailyPaid, giftPaid);
    if (code != 0) return code;
    return stage >= 7 && dailyPaid > 0 && giftPaid > 0 ? 0 : 3;
}
