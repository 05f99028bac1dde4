// The first parking level played end to end on the shipped content: the level scene "ingame" loads the city
// "scene1" beside it and the level template, the clock runs from 1, the car driven by the virtual axes stops in
// the bay, the bay parks it and the success step wins the level (stars, reward, next level
// unlocked); the city's edge crashes the car; the stand-in garage starts level 1 of the parking mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "../support/shipped_content.h"
#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/level_select.h"
#include "core/main.h"
#include "core/park_area.h"
#include "core/smooth_follow.h"
#include "core/time_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/base/log.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/data/data_tables.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/garage.h"
#include "metagame/mode_info.h"
#include "metagame/scene_item.h"
#include "vehicles/vehicle_type.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Scenes;

constexpr float kBayZ = 20.0f;  // Level/Level1: the bay's centre on the avenue's right lane (x = 3)

class LevelE2ETest : public ::testing::Test {
protected:
    LevelE2ETest() {
        parksim::testing::UseShippedContent();
    }
    ~LevelE2ETest() override {
        parksim::testing::ClearLoadedContent();
        engine::Input::ClearAxis("Vertical");
        engine::Input::ClearAxis("Horizontal");
    }

    CarParkGameRule* Rule() { return CarParkGameRule::Instance(); }
    std::string ActiveName() const { return Scenes::ActiveScene() ? Scenes::ActiveScene()->name() : ""; }

    // The level content is in once the clock has been set from its construction value to 1.
    bool LevelReady() {
        CarParkGameRule* r = Rule();
        return r && r->time < 50 && GameObject::Find("Level1") != nullptr;
    }
    void LoadLevelScene() {
        ASSERT_TRUE(Scenes::Load("ingame"));
        ASSERT_TRUE(world.RunUntil([&] { return LevelReady(); }, 5));
    }
    engine::CarController* Car() { return Rule() ? Rule()->userCar.Get() : nullptr; }

    // Drives along the avenue with the virtual "Vertical" axis until the car stands still with its centre at z.
    bool DriveTo(float z) {
        engine::CarController* car = Car();
        if (!car) return false;
        const bool arrived = world.RunUntil(
            [&] {
                const float dz = z - car->transform()->position().z;
                const float v = car->forwardSpeed();
                const float wanted = std::clamp(0.8f * dz, -3.0f, 10.0f);
                const float throttle = v < wanted - 0.3f ? 1.0f : (v > wanted + 0.3f ? -1.0f : 0.0f);
                engine::Input::SetAxis("Vertical", throttle);
                return std::fabs(dz) < 0.4f && std::fabs(v) < 0.05f;
            },
            40);
        engine::Input::SetAxis("Vertical", 0);
        return arrived;
    }

    engine::testing::World world;
};

TEST_F(LevelE2ETest, LevelSceneLoadsTheCityAndTheLevelAndTheClockRunsFromOne) {
    ASSERT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission);
    LoadLevelScene();
    EXPECT_EQ(ActiveName(), "ingame");
    // The city came in beside the level scene, once, with its light and root.
    ASSERT_NE(Scenes::GetSceneByName("scene1"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<SceneItem>().size(), 1u);
    EXPECT_NE(GameObject::Find("Directional light"), nullptr);

    CarParkGameRule* rule = Rule();
    CarParkUICtrl* ui = rule->uiCtrl.Get();
    ASSERT_NE(ui, nullptr);
    EXPECT_LE(rule->time, 1.0f + 1.0f / 30);
    world.Step();
    EXPECT_EQ(ui->gameTimeText->text(), "00:01");
    // The level template's mission places the car, hands it control and waits at the bay.
    world.RunFor(2.0);
    EXPECT_NE(GameObject::Find("ParkCarNode--Running..."), nullptr);
    EXPECT_NE(engine::FindObjectOfType<ParkArea>(), nullptr);  // shown once its step runs
    EXPECT_TRUE(rule->userCar->playerInput());
    EXPECT_EQ(ui->gameTimeText->text(), "00:03");
    EXPECT_NEAR(rule->time, 3.0f, 0.05f);
    // The next star limit of level 1 (g3st 40 s) is shown beside the stars.
    EXPECT_EQ(ui->bestTime->text(), "00:40");
    // The chase camera follows the player's car in its first view.
    EXPECT_EQ(rule->followCamera->currentCameraName(), "Camera1");
    EXPECT_EQ(rule->followCamera->target.Get(), rule->userCar->transform());
    // The key hint stays for the level's first 12 s of game time, then leaves the screen.
    EXPECT_NE(GameObject::Find("Canvas/Hint"), nullptr);
    world.RunFor(7.0);  // 3 s have passed
    EXPECT_NE(GameObject::Find("Canvas/Hint"), nullptr);
    world.RunFor(3.0);
    EXPECT_EQ(GameObject::Find("Canvas/Hint"), nullptr);
}

TEST_F(LevelE2ETest, DrivingIntoTheBayParksTheCarAndWinsTheLevel) {
    LoadLevelScene();
    Main* main = Main::Sington();
    const int moneyBefore = main->GetUserData()->money.Get();
    const int starMoney = main->GetNowLevelData(1)->money.Get();
    engine::CarController* car = Car();
    ASSERT_NE(car, nullptr);
    world.RunFor(0.5);  // the car settles on its wheels
    // Nothing but parking finishes the level: a press of A (the old finishing key) does nothing.
    engine::Input::InjectKey(engine::KeyCode::A, true);
    world.Step();
    engine::Input::InjectKey(engine::KeyCode::A, false);
    world.RunFor(2.5);
    EXPECT_FALSE(Rule()->winAccepted());

    ASSERT_TRUE(DriveTo(kBayZ)) << "car at z " << car->transform()->position().z;
    EXPECT_NEAR(car->transform()->position().x, 3.0f, 0.5f);  // still in its lane

    ParkArea* bay = engine::FindObjectOfType<ParkArea>();
    ASSERT_NE(bay, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return bay->succeed; }, 4));
    world.Step();
    // The bay's "ParkComplete": the overview camera and no more driving.
    CarParkGameRule* rule = Rule();
    EXPECT_FALSE(car->playerInput());
    EXPECT_EQ(rule->followCamera->currentCameraName(), "Camera2");
    ASSERT_TRUE(world.RunUntil([&] { return rule->iswin; }, 4));
    EXPECT_TRUE(world.log().Contains("MissionComplete :"));
    EXPECT_TRUE(rule->uiCtrl->win->activeSelf());
    EXPECT_EQ(TimeManager::scale(), 0.0f);

    // Well inside 40 s: three stars, paid at the level's money per new star; level 2 opens.
    ASSERT_LT(rule->time, 40.0f);
    auto data = main->GetNowLevelData(1);
    EXPECT_EQ(data->nowStars.Get(), 3);
    EXPECT_TRUE(data->isCompleted.Get());
    EXPECT_TRUE(main->GetNowLevelData(2)->isunlock.Get());
    EXPECT_EQ(main->GetUserData()->money.Get(), moneyBefore + 3 * starMoney);
    for (const auto& l : world.log().lines()) EXPECT_LT(l.level, engine::LogLevel::Warning) << l.text;
}

// The sound device as the app opens it (SDL's dummy driver here), with the names of what starts kept aside.
class DeviceWithNames : public engine::audio::AudioBackend {
public:
    explicit DeviceWithNames(std::unique_ptr<engine::audio::SdlAudioBackend> device) : device_(std::move(device)) {}
    std::size_t FramesToMix(double dt) override { return device_->FramesToMix(dt); }
    void Submit(const float* stereo, std::size_t frames) override {
        device_->Submit(stereo, frames);
        submitted += frames;
    }
    void OnVoiceEvent(const engine::audio::VoiceEvent& e) override {
        if (e.kind == engine::audio::VoiceEvent::Kind::Start) started.push_back(e.group);
    }
    bool Started(const std::string& name) const {
        return std::find(started.begin(), started.end(), name) != started.end();
    }
    std::vector<std::string> started;
    std::size_t submitted = 0;

private:
    std::unique_ptr<engine::audio::SdlAudioBackend> device_;
};

TEST_F(LevelE2ETest, TheLevelPlaysItsMusicAndTheWinSoundOnTheSoundDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = engine::audio::SdlAudioBackend::Open(&error);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr) << error;
    auto owned = std::make_unique<DeviceWithNames>(std::move(device));
    DeviceWithNames* out = owned.get();
    engine::audio::AudioSystem::Instance().SetBackend(std::move(owned));

    LoadLevelScene();
    world.RunFor(0.5);
    const auto& music = engine::audio::AudioSystem::Instance().playlists();
    EXPECT_EQ(music.currentPlaylistName(), "mission");
    EXPECT_EQ(music.state(), engine::audio::PlaylistState::Playing);
    EXPECT_TRUE(out->Started("mission"));

    ASSERT_TRUE(DriveTo(kBayZ));
    ParkArea* bay = engine::FindObjectOfType<ParkArea>();
    ASSERT_NE(bay, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return bay->succeed; }, 4));
    ASSERT_TRUE(world.RunUntil([&] { return Rule()->iswin; }, 4));
    world.Step();
    EXPECT_TRUE(out->Started("LevelComplete"));
    EXPECT_NE(music.state(), engine::audio::PlaylistState::Playing);  // the win stops the music
    EXPECT_GT(out->submitted, 0u);  // the mix reached the device
}

// Whether its level has rewards to collect or not, every win panel offers the same three ways on: NEXT plays the
// next level, REPLAY plays this one again, GARAGE leaves for the garage.
TEST_F(LevelE2ETest, EveryLevelsWinPanelOffersNextReplayAndGarage) {
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        Main::Sington()->GetNowLevelData(n)->isunlock = true;
        Main::Sington()->SetNowlevel(n);
        ASSERT_TRUE(Scenes::Load("ingame"));
        ASSERT_TRUE(world.RunUntil([&] { return Rule() && Rule()->time < 50 && GameObject::Find("Level" + std::to_string(n)); }, 5));
        if (n == 2) {
            ASSERT_FALSE(Main::Sington()->GetNowLevelData(2)->levelRewardItems.Get().empty()) << "a level with rewards";
        }
        Rule()->SetNextButton();
        const struct {
            const char* button;
            const char* method;
        } wanted[] = {{"NextButton", "OnNextLevelPlay"}, {"ReplayButton", "OnReset"}, {"GarageButton", "OnBackGarage"}};
        for (const auto& w : wanted) {
            engine::Transform* t = Rule()->uiCtrl->win->transform()->Find(std::string("Card/Buttons/") + w.button);
            ASSERT_NE(t, nullptr) << w.button;
            GameObject* go = t->gameObject();
            EXPECT_TRUE(go->activeSelf()) << w.button;
            const auto binding = go->GetComponent<engine::ui::Button>()->onClickBinding();
            ASSERT_EQ(binding.calls.size(), 1u) << w.button;
            EXPECT_EQ(binding.calls[0].method, w.method) << w.button;
        }
        EXPECT_EQ(Rule()->uiCtrl->win->transform()->Find("Card/Buttons")->childCount(), 3);
    }
}

TEST_F(LevelE2ETest, ReachingTheCityEdgeCrashesTheCarAndFailsTheLevel) {
    LoadLevelScene();
    CarParkGameRule* rule = Rule();
    engine::CarController* car = Car();
    ASSERT_NE(car, nullptr);
    // Put the car into the northern edge volume.
    car->rigidbody()->SetVelocity(engine::Vector3(0));
    car->transform()->SetPosition(engine::Vector3(3, 0.6f, 185));
    ASSERT_TRUE(world.RunUntil([&] { return rule->isFail; }, 1));
    EXPECT_EQ(rule->followCamera->currentCameraName(), "Dead");
    EXPECT_FALSE(car->playerInput());
    ASSERT_TRUE(world.RunUntil([&] { return rule->uiCtrl->fail->activeSelf(); }, 8));
    EXPECT_EQ(rule->uiCtrl->infoText2->text(), "Your vehicle crashed!");
    EXPECT_FALSE(rule->iswin);
}

TEST_F(LevelE2ETest, GarageLeadsThroughTheModeScreenToTheOpenLevelsAndAReplayKeepsOneCity) {
    // Level 2 is open and current, level 3 still locked; another mode was chosen before.
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
    Main::Sington()->GetNowLevelData(2)->isunlock = true;
    Main::Sington()->SetNowlevel(2);
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Crane);
    GameDataExtensions::TryGetCustom<CarRecord>("car3")->isunlock.Set(true);
    Main::Sington()->GetUserData()->nowLoader.Set("car3");
    ASSERT_TRUE(Scenes::Load("Garage"));
    world.Step();
    world.Step();
    // The garage's play button (the shown car is owned) opens the mode screen; its PLAY with the parking mode
    // chosen opens the level list, where level 2 is open and level 3 locked.
    auto press = [](const std::string& path) {
        GameObject* go = GameObject::Find(path);
        if (!go || !go->activeInHierarchy()) return false;
        go->GetComponent<engine::ui::Button>()->Press();
        return true;
    };
    // The showroom shows the player's chosen car, the third; PLAY keeps it and the level drives it.
    ASSERT_NE(Garage::garage.Get(), nullptr);
    EXPECT_EQ(Garage::garage->GetNowCar()->Key, "car3");
    ASSERT_TRUE(press("Canvas/OverviewPanel/PlayButton"));
    world.RunFor(0.5);
    EXPECT_EQ(Main::Sington()->GetUserData()->nowLoader.Get(), "car3");
    ASSERT_TRUE(press("Canvas/ModesSelectPanel/Modes/PARKING"));
    ASSERT_TRUE(press("Canvas/ModesSelectPanel/PlayButton"));
    world.RunFor(0.5);
    auto* list = engine::FindObjectOfType<LevelSelect>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->levelList.size(), 3u);
    for (int n : {1, 2, 3}) EXPECT_EQ(list->levelList[n - 1]->GetComponent<LevelIcon>()->islock, n == 3) << n;
    list->levelList[1]->GetComponent<engine::ui::Button>()->Press();
    ASSERT_TRUE(world.RunUntil([&] { return ActiveName() == "ingame" && Rule() && Rule()->time < 50; }, 10));
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission);
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    ASSERT_TRUE(world.RunUntil([&] { return GameObject::Find("Level2") != nullptr; }, 2));
    auto drivenId = [&] {
        const VehicleType* v = Rule()->currentVehicleType.Get();
        return v ? v->vehicleTypeId : std::string();
    };
    EXPECT_EQ(drivenId(), "car3");

    // A handle, not an address: the new rules object may be built where the old one was.
    engine::Ref<CarParkGameRule> first(Rule());
    first->OnReset();
    ASSERT_TRUE(world.RunUntil([&] { return !first && Rule() && Rule()->time < 50; }, 10));
    EXPECT_EQ(engine::FindObjectsOfType<SceneItem>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<ParkArea>(true).size(), 1u);  // hidden until its step runs
    EXPECT_EQ(Main::Sington()->nowlevel(), 2);
    EXPECT_EQ(drivenId(), "car3");  // the replay too
}

// Leaving a running level for the garage: the route to the step goes with the level, and nothing keeps guiding
// from the car that is gone.
TEST_F(LevelE2ETest, LeavingALevelLeavesNoRouteWithoutItsEnds) {
    LoadLevelScene();
    world.RunFor(2.0);
    ASSERT_NE(GameObject::Find("ParkCarNode--Running..."), nullptr);
    engine::LogCapture log;
    Rule()->OnGarage();
    ASSERT_TRUE(world.RunUntil([&] { return ActiveName() == "Garage"; }, 10));
    world.RunFor(1.0);
    EXPECT_EQ(log.Count("Null Navigation Point"), 0);
}

}  // namespace
