// Every screen a player passes from the title to a won level, played with pointer clicks through the event system
// at the buttons' screen positions (never by calling handlers). On each screen: every visible, interactable button
// of the screen is what the pointer cast hits at its centre (nothing lies over it), and nothing invisible takes a
// hit anywhere on the screen unless it is a touch area of its own (a pointer handler on the very object: the
// garage's turntable pad, a list's drag area).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/game_data_extensions.h"
#include "core/level_select.h"
#include "core/park_area.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_select.h"
#include "vehicles/vehicle_type.h"
#include "ui/widget.h"
#include "ui/widget_manager.h"

namespace {

using engine::GameObject;
using engine::Scenes;
using engine::Vector2;
namespace ui = engine::ui;

std::string PathOf(const GameObject* go) {
    std::string path;
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = "/" + t->gameObject()->name() + path;
    return path;
}

bool IsUnder(const GameObject* go, const GameObject* root) {
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// The first object from `go` up with an enabled click handler.
GameObject* ClickTargetFrom(GameObject* go) {
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<ui::IPointerClickHandler*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

bool HasOwnPointerHandler(const GameObject* go) {
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && (dynamic_cast<ui::IPointerDownHandler*>(c.get()) ||
                                        dynamic_cast<ui::IPointerClickHandler*>(c.get()) ||
                                        dynamic_cast<ui::IBeginDragHandler*>(c.get()) ||
                                        dynamic_cast<ui::IDragHandler*>(c.get())))
            return true;
    return false;
}

Vector2 Centre(const GameObject* go) {
    const auto* rt = dynamic_cast<const ui::RectTransform*>(go->transform());
    const engine::Rect r = rt ? rt->ScreenRect() : engine::Rect{};
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

class PointerReachTest : public ::testing::Test {
protected:
    PointerReachTest() {
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        ModeSelect::isFirstShowUp = true;
        engine::Input::ResetForTests();
        ui::Screen::SetSize(1280, 720);
    }
    ~PointerReachTest() override {
        engine::Input::ResetForTests();
        engine::Resources::ClearCache();
        engine::DataTables::ResetForTests();
        GameDataExtensions::ResetForTests();
        ModeSelect::isFirstShowUp = true;
    }

    std::string ActiveName() const { return Scenes::ActiveScene() ? Scenes::ActiveScene()->name() : ""; }
    CarParkGameRule* Rule() { return CarParkGameRule::Instance(); }

    // A tap at the screen point: press, one frame, release, two frames.
    void TapAt(Vector2 at) {
        engine::Input::InjectMousePosition(at);
        engine::Input::InjectMouseButton(0, true);
        world.Step();
        engine::Input::InjectMouseButton(0, false);
        world.Step();
        world.Step();
    }
    // A tap at the centre of the named object, which must be shown.
    bool Tap(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        if (!go || !go->activeInHierarchy()) {
            ADD_FAILURE() << "not on screen: " << path;
            return false;
        }
        TapAt(Centre(go));
        return true;
    }
    bool Tap(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        TapAt(Centre(go));
        return true;
    }

    // The check of one screen: the buttons under `root` that a player sees, and the invisible hits anywhere.
    void CheckScreen(const std::string& state, GameObject* root, bool hasButtons = true) {
        SCOPED_TRACE(state);
        ASSERT_NE(root, nullptr);
        auto* events = ui::EventSystem::current();
        ASSERT_NE(events, nullptr);
        const auto items = ui::CollectCanvasItems(true);
        const float w = static_cast<float>(ui::Screen::width()), h = static_cast<float>(ui::Screen::height());
        std::ostringstream covered;
        int reachable = 0;
        for (const ui::CanvasItem& it : items) {
            GameObject* go = it.graphic->gameObject();
            auto* button = go->GetComponent<ui::Button>();
            if (!button || !button->isActiveAndEnabled() || !button->IsInteractable() || !it.interactable) continue;
            if (!IsUnder(go, root) || !it.drawn || !(it.alpha * it.graphic->DrawColor().a > 0)) continue;
            const Vector2 c = Centre(go);
            const auto* rt = dynamic_cast<const ui::RectTransform*>(go->transform());
            if (!rt || rt->ScreenRect().width < 1 || rt->ScreenRect().height < 1) continue;  // shrunk away
            if (c.x < 0 || c.y < 0 || c.x > w || c.y > h) continue;            // off the screen
            if (it.clipped && !it.clip.Contains(c)) continue;                  // scrolled out of its list
            ++reachable;
            GameObject* hit = events->RaycastTop(c, false);
            if (ClickTargetFrom(hit) != go)
                covered << "  " << PathOf(go) << " is covered by " << (hit ? PathOf(hit) : std::string("nothing"))
                        << "\n";
        }
        if (hasButtons) {
            EXPECT_GT(reachable, 0) << "no button to press on " << PathOf(root);
        }
        EXPECT_TRUE(covered.str().empty()) << "buttons a click does not reach:\n" << covered.str();

        std::set<std::string> invisible;
        for (float y = 4; y < h; y += 24)
            for (float x = 4; x < w; x += 24) {
                const auto hits = events->RaycastAll({x, y}, false);
                if (hits.empty()) continue;
                GameObject* hit = hits.front().gameObject.Get();
                for (const ui::CanvasItem& it : items) {
                    if (it.graphic->gameObject() != hit) continue;
                    const bool seen = it.drawn && it.alpha * it.graphic->DrawColor().a > 0;
                    if (!seen && !HasOwnPointerHandler(hit)) invisible.insert(PathOf(hit));
                    break;
                }
            }
        std::string list;
        for (const auto& p : invisible) list += "  " + p + "\n";
        EXPECT_TRUE(invisible.empty()) << "invisible elements taking pointer hits:\n" << list;
    }

    GameObject* TopPanel() {
        auto* manager = Varnel::Widget::WidgetManager::Instance();
        Varnel::Widget::Widget* top = manager ? manager->GetTopWidget() : nullptr;
        return top ? top->gameObject() : nullptr;
    }

    engine::testing::World world;
};

TEST_F(PointerReachTest, EveryScreenFromTheTitleToAWonLevelTakesItsButtonsClicksAndNoInvisibleHit) {
    ASSERT_TRUE(Scenes::Load("Cover"));
    world.RunFor(1.5);
    CheckScreen("title", GameObject::Find("Canvas"));
    ASSERT_TRUE(Tap("Canvas/Menu/PlayButton"));
    ASSERT_TRUE(world.RunUntil([&] { return ActiveName() == "SceneSelect"; }, 15));
    world.RunFor(1.5);
    CheckScreen("city screen", GameObject::Find("Canvas"));
    ASSERT_TRUE(Tap("Canvas/Cities/CityButton_1"));  // the locked harbour town: its unlock buttons and the locked NEXT
    world.RunFor(1);
    CheckScreen("city screen, a locked city", GameObject::Find("Canvas"));
    ASSERT_TRUE(Tap("Canvas/Cities/CityButton_0"));
    world.RunFor(1);
    ASSERT_TRUE(Tap("Canvas/NextButton"));
    ASSERT_TRUE(world.RunUntil([&] { return ActiveName() == "Garage"; }, 15));
    world.RunFor(1.5);
    CheckScreen("garage", GameObject::Find("Canvas"));

    // The customise states, each tab in turn, and back to the overview.
    ASSERT_TRUE(Tap("Canvas/OverviewPanel/CustomButton"));
    world.RunFor(1);
    CheckScreen("customise menu", GameObject::Find("Canvas"));
    for (const char* tab : {"PaintTab", "WheelTab", "UpgradeTab"}) {
        ASSERT_TRUE(Tap(std::string("Canvas/TabBar/") + tab));
        world.RunFor(1);
        CheckScreen(tab, GameObject::Find("Canvas"));
    }
    ASSERT_TRUE(Tap("Canvas/UpgradePanel/Done"));
    world.RunFor(1);
    ASSERT_TRUE(Tap("Canvas/CustomMenuPanel/Done"));
    world.RunFor(1);
    CheckScreen("garage again", GameObject::Find("Canvas"));

    // Every panel of the top bar, opened with its button and closed again.
    for (const char* name : {"DailyButton", "SpinButton", "PhotosButton", "NewsButton", "InfoButton", "SettingButton",
                             "GoldButton"}) {
        ASSERT_TRUE(Tap(std::string("Canvas/TopBar/Bar/") + name));
        world.RunFor(1.2);
        GameObject* panel = TopPanel();
        ASSERT_NE(panel, nullptr) << name << " opened nothing";
        CheckScreen(std::string("top bar ") + name, panel, false);
        // Its own close button, else a second tap on the top bar's.
        GameObject* close = nullptr;
        for (auto* b : panel->GetComponentsInChildren<ui::Button>())
            if (b->gameObject()->name() == "CloseButton") close = b->gameObject();
        ASSERT_TRUE(close ? Tap(close) : Tap(std::string("Canvas/TopBar/Bar/") + name));
        world.RunFor(1.2);
        ASSERT_EQ(TopPanel(), nullptr) << name;
    }

    // The mode screen and the level list.
    ASSERT_TRUE(Tap("Canvas/OverviewPanel/PlayButton"));
    world.RunFor(1.2);
    CheckScreen("mode screen", TopPanel());
    ASSERT_TRUE(Tap("Canvas/ModesSelectPanel/PlayButton"));
    world.RunFor(1.2);
    CheckScreen("level list", TopPanel());
    auto* list = engine::FindObjectOfType<LevelSelect>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->levelList.empty());
    ASSERT_TRUE(Tap(list->levelList[0].Get()));

    // Level 1: the screen while driving, the pause panel, a crash's fail panel, and a win.
    auto levelReady = [&] {
        return world.RunUntil(
            [&] {
                return ActiveName() == "ingame" && Rule() && Rule()->time < 50 && Rule()->userCar.Get() &&
                       Rule()->currentVehicleType.Get() && Rule()->currentVehicleType->canControl();
            },
            20);
    };
    ASSERT_TRUE(levelReady());
    world.RunFor(0.5);
    CheckScreen("level", GameObject::Find("Canvas"));
    ASSERT_TRUE(Tap("Canvas/PauseButton"));
    world.RunFor(0.5);
    ASSERT_TRUE(Rule()->isPause);
    CheckScreen("pause", GameObject::Find("Canvas/PausePanel"));
    ASSERT_TRUE(Tap("Canvas/PausePanel/Card/ResumeButton"));
    world.RunFor(0.5);
    ASSERT_FALSE(Rule()->isPause);

    engine::CarController* car = Rule()->userCar.Get();
    ASSERT_NE(car, nullptr);
    car->rigidbody()->SetVelocity(engine::Vector3(0));
    car->transform()->SetPosition(engine::Vector3(3, 0.6f, 185));  // into the city's edge
    ASSERT_TRUE(world.RunUntil([&] { return Rule()->uiCtrl->fail->activeSelf(); }, 10));
    world.RunFor(1.5);
    CheckScreen("fail", GameObject::Find("Canvas/FailPanel"));
    engine::Ref<CarParkGameRule> failed(Rule());
    ASSERT_TRUE(Tap("Canvas/FailPanel/Card/RetryButton"));
    ASSERT_TRUE(world.RunUntil([&] { return !failed; }, 10));
    ASSERT_TRUE(levelReady());

    // Put the car in its bay and let it stand there until the bay is done.
    ParkArea* bay = nullptr;
    ASSERT_TRUE(world.RunUntil([&] { return (bay = engine::FindObjectOfType<ParkArea>()) != nullptr; }, 10));
    car = Rule()->userCar.Get();
    car->rigidbody()->SetVelocity(engine::Vector3(0));
    car->transform()->SetPosition(bay->transform()->position() + engine::Vector3(0, 0.6f, 0));
    car->transform()->SetRotation(bay->transform()->rotation());
    ASSERT_TRUE(world.RunUntil([&] { return Rule()->iswin; }, 15));
    GameObject* next = Rule()->uiCtrl->nextlevelButton.Get();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return next->activeInHierarchy(); }, 10));
    world.RunFor(3);
    CheckScreen("win", GameObject::Find("Canvas/WinPanel"));
    ASSERT_TRUE(Tap(next));
    ASSERT_TRUE(world.RunUntil([&] { return Rule() && GameObject::Find("Level2") != nullptr; }, 15));
}

}  // namespace
