/*
 * Runs a level from loading to leaving: it places the car, brings in the mode's content, counts
 * the time, reacts to mission events, shows the outcome and changes the scene. Awake and Start set
 * things up, and the LevelLoad routine waits for the scenes and then starts the clock. Events
 * posted to the NotificationCenter arrive at the methods of the same name. winAccepted_, iswin and
 * isFail hold the outcome, and the handlers that decide it ask them first, so a decided level is
 * not decided again. Scene changes go through LeaveTo, which first settles a reward still open.
 */
#include "core/car_park_game_rule.h"

#include <memory>
#include <vector>

#include "core/car_park_ui_ctrl.h"
#include "core/free_mode_check_point_manager.h"
#include "core/game_data_extensions.h"
#include "core/level_select.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/mission_arrow.h"
#include "core/mission_handle.h"
#include "core/smooth_follow.h"
#include "core/time_manager.h"
#include "core/truck_mission_manager.h"
#include "core/truck_mission_point.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/render/camera.h"
#include "world/mini_map.h"
#include "engine/input/input.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "metagame/multi_scene_manage.h"
#include "services/analytics_event.h"
#include "services/mobile_screenshot_manager.h"
#include "services/rateme_level_handler.h"
#include "services/sdk_manager.h"
#include "ui/sound_setting.h"
#include "ui/ui_tween.h"
#include "vehicles/car_lights_ctrl.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"
#include "world/traffic_navigation.h"
#include "vehicles/good_triger.h"
#include "vehicles/party_bus.h"
#include "vehicles/pipe_mission_manager.h"
#include "vehicles/crane_control.h"
#include "core/staging_nodes.h"
#include "vehicles/vehicle_type.h"
#include "vehicles/vehicle_type_camera_list.h"

using Varnel::Widget::UITween;

ENGINE_COMPONENT(CarParkGameRule, engine::Component)
void CarParkGameRule::Describe(engine::TypeBuilder<CarParkGameRule>& t) {
    t.Field("currentVehicleType", &CarParkGameRule::currentVehicleType);
    t.Field("followCamera", &CarParkGameRule::followCamera);
    t.Field("cameraList", &CarParkGameRule::cameraList);
    t.Field("userCar", &CarParkGameRule::userCar);
    t.Field("craneTruckVehicleType", &CarParkGameRule::craneTruckVehicleType);
    t.Field("userCraneTruckCrane", &CarParkGameRule::userCraneTruckCrane);
    t.Field("pipeSimulateNode", &CarParkGameRule::pipeSimulateNode);
    t.Field("uiCtrl", &CarParkGameRule::uiCtrl);
    t.Field("time", &CarParkGameRule::time);
    t.Field("truckMissionManager", &CarParkGameRule::truckMissionManager);
    t.Field("exitMissionButton", &CarParkGameRule::exitMissionButton);
    t.Field("pipeMissionManager", &CarParkGameRule::pipeMissionManager);
    t.Field("isFail", &CarParkGameRule::isFail);
    t.Field("iswin", &CarParkGameRule::iswin);
    t.Field("isPause", &CarParkGameRule::isPause);
    t.Field("missionCount", &CarParkGameRule::missionCount);
    t.Field("finalPoint", &CarParkGameRule::finalPoint);
    t.Field("EditorLevel", &CarParkGameRule::EditorLevel);
    t.Field("nowGoods", &CarParkGameRule::nowGoods);
    t.Field("s1Time", &CarParkGameRule::s1Time);
    t.Field("s2Time", &CarParkGameRule::s2Time);
    t.Field("s3Time", &CarParkGameRule::s3Time);
    t.Field("startBlackImage", &CarParkGameRule::startBlackImage);
    t.Field("missionArrow", &CarParkGameRule::missionArrow);
    t.Field("minDistance", &CarParkGameRule::minDistance);
    t.Field("minTimePercentChangePosition", &CarParkGameRule::minTimePercentChangePosition);
    t.Field("minClickNextLevelInterval", &CarParkGameRule::minClickNextLevelInterval);
    t.Field("preClickNextLevelTime", &CarParkGameRule::preClickNextLevelTime);
    t.Field("nowCameraIndex", &CarParkGameRule::nowCameraIndex);
    t.Field("navigationTarget", &CarParkGameRule::navigationTarget);
    t.Field("followCameraCull", &CarParkGameRule::followCameraCull);
    t.Field("changeVehicleButton", &CarParkGameRule::changeVehicleButton);
    t.Field("navigationGroup", &CarParkGameRule::navigationGroup);
    t.Field("trafficNavigation", &CarParkGameRule::trafficNavigation);
    t.Field("miniMap", &CarParkGameRule::miniMap);
    t.Field("onButton", &CarParkGameRule::onButton);
    t.Field("offButton", &CarParkGameRule::offButton);
    t.Field("maincamera", &CarParkGameRule::maincamera);
    t.Field("cameraButton", &CarParkGameRule::cameraButton);
    t.Field("lightRoot", &CarParkGameRule::lightRoot);
    t.Field("lightWorking", &CarParkGameRule::lightWorking);
    t.Field("lightBreaking", &CarParkGameRule::lightBreaking);
    t.Field("toggleFlare", &CarParkGameRule::toggleFlare);
    // Invoke and AddObserver below name methods by these texts, so a text changed here has to
    // change there as well.
    t.Method("ChangeFreeModeVehicle", &CarParkGameRule::ChangeFreeModeVehicle);
    t.Method("CameraNextChange", &CarParkGameRule::CameraNextChange);
    t.Method("ToggleTrafficNavigation", &CarParkGameRule::ToggleTrafficNavigation);
    t.Method("AddNavigation", &CarParkGameRule::AddNavigation);
    t.Method("ClearNavigations", &CarParkGameRule::ClearNavigations);
    t.Method("TakePhoto", &CarParkGameRule::TakePhoto);
    t.Method("ToggleFlare", &CarParkGameRule::ToggleFlare);
    t.Method("ToggleWorkLight", &CarParkGameRule::ToggleWorkLight);
    t.Method("ChangeCarPosiiton", &CarParkGameRule::ChangeCarPosiiton);
    t.Method("ParkComplete", &CarParkGameRule::ParkComplete);
    t.Method("OutSide", &CarParkGameRule::OutSide);
    t.Method("GoodChange", &CarParkGameRule::GoodChange);
    t.Method("ForceReleaseWaterPipe", &CarParkGameRule::ForceReleaseWaterPipe);
    t.Method("StartSimulateFluid", &CarParkGameRule::StartSimulateFluid);
    t.Method("BusPeopleGoInOver", &CarParkGameRule::BusPeopleGoInOver);
    t.Method("MissionComplete", &CarParkGameRule::MissionComplete);
    t.Method("HitSomeThing", &CarParkGameRule::HitSomeThing);
    t.Method("ShowOutSideOver", &CarParkGameRule::ShowOutSideOver);
    t.Method("ShowGoodLoseOver", &CarParkGameRule::ShowGoodLoseOver);
    t.Method("ShowFail", &CarParkGameRule::ShowFail);
    t.Method("ShowWinUI", &CarParkGameRule::ShowWinUI);
    t.Method("ShowComplete", &CarParkGameRule::ShowComplete);
    t.Method("ShowRateOver", &CarParkGameRule::ShowRateOver);
    t.Method("SetNextButton", &CarParkGameRule::SetNextButton);
    t.Method("ExitMission", &CarParkGameRule::ExitMission);
    t.Method("ShowPause", &CarParkGameRule::ShowPause);
    t.Method("HidePause", &CarParkGameRule::HidePause);
    t.Method("OnMenu", &CarParkGameRule::OnMenu);
    t.Method("OnGarage", &CarParkGameRule::OnGarage);
    t.Method("OnLevelSelect", &CarParkGameRule::OnLevelSelect);
    t.Method("OpenMenue", &CarParkGameRule::OpenMenue);
    t.Method("OnReset", &CarParkGameRule::OnReset);
    t.Method("OnBackGarage", &CarParkGameRule::OnBackGarage);
    t.Method("OnNextLevelPlay", &CarParkGameRule::OnNextLevelPlay);
    t.Method("OnNextLevel", &CarParkGameRule::OnNextLevel);
    t.Method("PlayMusic", &CarParkGameRule::PlayMusic);
    t.Method("ShowFreeModeTip", &CarParkGameRule::ShowFreeModeTip);
    t.Method("HideFreeModeTip", &CarParkGameRule::HideFreeModeTip);
}

namespace {

ModeTypes NowMode() { return ModeInfo::GetSington()->nowModeType(); }

std::string TimeText() { return engine::text::FormatFloat(engine::Time::time); }

// Looks a component of the driven car up once and keeps it until the car changes. Comparing the
// owner notices a new userCar, such as the one PlaceChosenCar sets, without a reset of the cache.
// A car that lacks the component is searched again at each call.
template <class T>
T* CachedOf(engine::Ref<T>& cache, engine::CarController* car) {
    if (!car) return nullptr;
    T* c = cache.Get();
    if (!c || c->gameObject() != car->gameObject()) {
        c = car->gameObject()->template GetComponent<T>();
        cache = c;
    }
    return c;
}

}  // namespace

// Searches the scene while Awake has not run yet or the stored rule is gone. The search result is
// not stored, so until Awake sets instnce each call searches again.
CarParkGameRule* CarParkGameRule::Instance() {
    if (CarParkGameRule* r = instnce.Get()) return r;
    return engine::FindObjectOfType<CarParkGameRule>();
}

int CarParkGameRule::level() const { return Main::Sington()->nowlevel(); }

engine::Rigidbody* CarParkGameRule::userCarRigidbody() { return CachedOf(userCarRigidbody_, userCar.Get()); }
PartyBus* CarParkGameRule::userCarPartyBus() { return CachedOf(userCarPartyBus_, userCar.Get()); }
CarLightsCtrl* CarParkGameRule::userCarLightsCtrl() { return CachedOf(userCarLightsCtrl_, userCar.Get()); }

// ---- creation, start, clock

void CarParkGameRule::Awake() {
    instnce = this;
    ShowAD(InterstitialAdPosition::GamePlay);
    if (engine::ui::Image* cover = startBlackImage.Get()) {
        cover->gameObject()->SetActive(true);
        engine::Ref<engine::ui::Image> ref(cover);
        // The cover fades to clear over 3 s and is then switched off, since an invisible image
        // left active could still lie over the screen.
        auto tween = engine::tween::Prop(
            cover, [](const engine::ui::Image& i) { return i.color; },
            [](engine::ui::Image& i, engine::Color c) { i.color = c; }, engine::Color::Clear(), 3.0f);
        tween.OnComplete([ref] {
            if (engine::ui::Image* i = ref.Get()) i->gameObject()->SetActive(false);
        });
    }
    // Leaving for missing data does not end Awake. The code below still runs, which is why
    // PlaceChosenCar asks for the user data again.
    if (Main::Sington()->GetUserData()) MultiSceneManage::GetSingle()->LoadScene(Main::Sington()->LevelCity());
    else LeaveForMissingData("the user data");
    const ModeTypes mode = NowMode();
    // A level edited in place into its scene keeps the car it was laid out around.
    if (!EditorLevel && (mode == ModeTypes::Mission || mode == ModeTypes::Free)) PlaceChosenCar();
}

// Swaps the car the scene was laid out with for the one named in the user data. The reasons not to
// swap are checked before the old car is touched, so after a failure the level still has a car to
// drive.
void CarParkGameRule::PlaceChosenCar() {
    engine::CarController* sceneCar = userCar.Get();
    auto user = Main::Sington()->GetUserData();
    if (sceneCar == nullptr || !user) return;
    const std::string key = user->nowLoader.Get();
    std::shared_ptr<CarRecord> row;
    // The loop runs to the end, so if two rows had the same key the last one would count.
    for (const auto& car : Main::Sington()->GetAllCars())
        if (car && car->Key == key) row = car;
    if (!row) {
        engine::LogError("The chosen car \"" + key + "\" is not in the table Car; the level's own car is driven", this);
        return;
    }
    if (!row->isunlock.Get()) {
        engine::LogError("The chosen car \"" + key + "\" is locked; the level's own car is driven", this);
        return;
    }
    engine::GameObject* old = sceneCar->gameObject();
    const VehicleType* oldType = old->GetComponent<VehicleType>();
    // The scene already holds the chosen car, so nothing is created or handed over.
    if (oldType != nullptr && oldType->vehicleTypeId == key) return;
    const std::string path = "Bus/" + key;
    auto tpl = engine::Resources::Load<engine::Template>(path);
    if (!tpl) {
        engine::LogError("Vehicle template missing: " + path + "; the level's own car is driven", this);
        return;
    }
    engine::Transform* from = old->transform();
    engine::GameObject* chosen = engine::Instantiate(tpl, from->position(), from->rotation());
    engine::CarController* car = chosen ? chosen->GetComponent<engine::CarController>() : nullptr;
    VehicleType* type = chosen ? chosen->GetComponent<VehicleType>() : nullptr;
    if (car == nullptr || type == nullptr) {
        engine::LogError("Vehicle template " + path + " has no CarController and VehicleType; the level's own car is driven", this);
        // The copy already stands in the scene at this point and has to go again, or it would
        // block the level's own car.
        if (chosen) engine::Destroy(chosen);
        return;
    }
    engine::Transform* oldTransform = from;
    // Vehicle type, camera target and arrow target move to the new car only where they pointed at
    // the old one, or where no vehicle type was set. A camera or arrow aimed at something else
    // keeps its target. The handover has to be complete before the old car is destroyed.
    userCar = car;
    if (currentVehicleType.Get() == oldType || !currentVehicleType) currentVehicleType = type;
    if (SmoothFollow* cam = followCamera.Get(); cam && cam->target.Get() == oldTransform) cam->target = chosen->transform();
    if (MissionArrow* arrow = missionArrow ? missionArrow->GetComponentInParent<MissionArrow>() : nullptr;
        arrow && arrow->target.Get() == oldTransform)
        arrow->target = chosen->transform();
    // Switched off first, so the old car is out of the way at once even if its removal takes
    // effect later.
    old->SetActive(false);
    engine::Destroy(old);
}

void CarParkGameRule::Start() {
    // LevelLoad switches this manager on once the scenes are loaded. One that is already active
    // would start too early, so it is put back to sleep here.
    if (TruckMissionManager* truck = truckMissionManager.Get(); truck && truck->gameObject()->activeSelf()) {
        engine::Log("truckMissionManager should Init With disactive", this);
        truck->gameObject()->SetActive(false);
    }
    StartRoutine(LevelLoad());
    NotificationCenter* bus = NotificationCenter::DefaultCenter();
    for (const char* name : {"ParkComplete", "BusPeopleGoInOver", "MissionComplete", "OutSide", "GoodChange"})
        bus->AddObserver(this, name);
    // These two handlers act on the crane and the pipe puzzle, so they listen in crane mode only.
    if (NowMode() == ModeTypes::Crane) {
        bus->AddObserver(this, "StartSimulateFluid");
        bus->AddObserver(this, "ForceReleaseWaterPipe");
    }
    Invoke("PlayMusic", 0.1f);
    // Clears the wish that OpenMenue stores, so that it does not outlast the start of a level.
    engine::Prefs::SetInt(isOpenMenue, 0);
}

// A missing template is logged and the level goes on without that content. With handToArrow the
// MissionHandle found in the content goes to the arrow; content without one hands it null, which
// replaces any earlier handle.
void CarParkGameRule::LoadLevelTemplate(const std::string& path, bool handToArrow) {
    auto tpl = engine::Resources::Load<engine::Template>(path);
    if (!tpl) {
        engine::LogError("Level content missing: " + path, this);
        return;
    }
    engine::GameObject* content = engine::Instantiate(tpl);
    if (!content || !handToArrow) return;
    MissionHandle* handle = content->GetComponentInChildren<MissionHandle>(true);
    MissionArrow* arrow = missionArrow ? missionArrow->GetComponentInParent<MissionArrow>() : nullptr;
    if (arrow) arrow->SetMissionHandle(handle);
}

// Waits frame by frame until the scene loading is over, because the content and the vehicle
// searches below need the loaded scenes. Then it brings in what the mode needs, registers the
// vehicles and starts the star display.
engine::Routine CarParkGameRule::LevelLoad() {
    while (engine::Scenes::IsLoading()) {
        engine::Log("game start waiting...", this);
        co_await engine::NextFrame{};
    }
    const ModeTypes mode = NowMode();
    if (EditorLevel) {
        time = 1;
    } else if (mode == ModeTypes::Crane) {
        LoadLevelTemplate("Level/PipeMissionLevel", false);
        time = 1;
    } else if (mode == ModeTypes::Mission) {
        LoadLevelTemplate(Main::Sington()->GetLevelTemplate(level()), true);
        // In Mission mode Update adds to time only while it is above 0, so this 1 is what sets the
        // clock going.
        time = 1;
    } else if (mode == ModeTypes::Free) {
        // The free ride has content of its own: spawn points, check points and the crane truck to switch to.
        LoadLevelTemplate("Level/FreeRide", true);
        // A crane truck already set in the scene is kept; otherwise the first vehicle found that
        // has a crane becomes the one to switch to.
        if (!craneTruckVehicleType)
            for (VehicleType* v : engine::FindObjectsOfType<VehicleType>(true))
                if (v->targetCrane) {
                    craneTruckVehicleType = v;
                    break;
                }
        time = 1;
    } else if (mode == ModeTypes::Truck) {
        // A manager that belongs to the scene is woken up, and only without one is the template
        // used. The arrow is given the manager's handle in either case.
        if (TruckMissionManager* truck = truckMissionManager.Get()) {
            truck->gameObject()->SetActive(true);
        } else if (auto tpl = engine::Resources::Load<engine::Template>("Level/TruckMissionManager")) {
            if (engine::GameObject* go = engine::Instantiate(tpl))
                truckMissionManager = go->GetComponentInChildren<TruckMissionManager>(true);
        }
        if (TruckMissionManager* truck = truckMissionManager.Get())
            if (MissionArrow* arrow = missionArrow ? missionArrow->GetComponentInParent<MissionArrow>() : nullptr)
                arrow->SetMissionHandle(truck->missionHandle.Get());
    }
    // The truck and free modes end when the player says so: their finish button shows there only.
    if (engine::GameObject* finish = exitMissionButton.Get())
        finish->SetActive(mode == ModeTypes::Truck || mode == ModeTypes::Free);
    // The vehicles of the level (the player's car and those the content brought) join the vehicle registry, so a
    // win can take control from all of them.
    VehicleType::GetVehicle(currentVehicleType.Get(), true);
    StartRoutine(StarDisplay());
    if (mode == ModeTypes::Free) Invoke("ShowFreeModeTip", 2.0f);
    if (mode == ModeTypes::Free) {
        AnalyticsEvent::LogEventName(std::vector<std::string>{Main::Sington()->LevelCity(), " Free Mode"});
    } else {
        AnalyticsEvent::LogEventName(std::vector<std::string>{mode == ModeTypes::Crane ? "Pipe Level" : "Normal Level :",
                                                              engine::text::FormatInt(level())});
    }
}

void CarParkGameRule::SetBestTime(float t) {
    if (CarParkUICtrl* ui = uiCtrl.Get())
        if (engine::ui::Text* text = ui->bestTime.Get()) text->SetText(CarParkUICtrl::GetTimeString(t));
}

// When the result is null, leaving has already begun, so a caller only has to stop.
std::shared_ptr<LevelDataRecord> CarParkGameRule::LevelDataOrLeave() {
    auto data = Main::Sington()->GetNowLevelData(level());
    if (!data) LeaveForMissingData(Main::Sington()->GetLevelKey(level()));
    return data;
}

void CarParkGameRule::LeaveForMissingData(const std::string& what) {
    // Without its data (the data tables failed to load) the level cannot be played or scored.
    engine::LogError("No level data for " + what + ": back to the title screen", this);
    // Awake, StarDisplay and ShowWinUI can each run into missing data. Each case is logged, but
    // only the first one changes the scene.
    if (leaving_) return;
    leaving_ = true;
    LeaveTo("Cover");
}

// Shows the next limit to beat and plays a tween as each limit passes. With s1Time 90, s2Time 60
// and s3Time 40, the panel shows 40 until time reaches 40, then 60, then 90. The order expects
// s3Time to be the smallest; a limit that has already passed ends its wait at once.
engine::Routine CarParkGameRule::StarDisplay() {
    // The truck and free modes have no level rows of their own: without one there are no stars to show.
    const ModeTypes mode = NowMode();
    if ((mode == ModeTypes::Truck || mode == ModeTypes::Free) && !Main::Sington()->GetNowLevelData(level())) co_return;
    auto data = LevelDataOrLeave();
    if (!data) co_return;
    s1Time = data->g1st.Get();
    s2Time = data->g2st.Get();
    s3Time = data->g3st.Get();
    SetBestTime(s3Time);
    co_await engine::WaitUntil{[this] { return time >= s3Time; }};
    UITween::ShowTween("BestStar1", true);
    SetBestTime(s2Time);
    co_await engine::WaitUntil{[this] { return time >= s2Time; }};
    UITween::ShowTween("BestStar2", true);
    SetBestTime(s1Time);
    co_await engine::WaitUntil{[this] { return time >= s1Time; }};
    UITween::ShowTween("BestStar3", true);
    SetBestTime(s1Time);
}

void CarParkGameRule::Update() {
    const float dt = static_cast<float>(engine::Time::deltaTime);
    const ModeTypes mode = NowMode();
    // The free ride and an edited level count on without asking the outcome flags or isPause. The
    // modes further down stand still once one of those is set.
    if (mode == ModeTypes::Free) {
        time += dt;
        return;
    }
    if (EditorLevel) {
        time += dt;
        return;
    }
    if (iswin || isFail || isPause) return;
    switch (mode) {
        case ModeTypes::Mission:
            if (time > 0) time += dt;
            break;
        case ModeTypes::Crane:
            // The clock runs until the pipe puzzle is finished, and without a pipe manager it does
            // not run.
            if (PipeMissionManager* pipe = pipeMissionManager.Get(); pipe && !pipe->CheckFinish()) time += dt;
            break;
        case ModeTypes::Truck:
            // Time counts only during a truck mission, but the reposition button is refreshed
            // between missions too, so that call stands outside the condition.
            if (TruckMissionManager* truck = truckMissionManager.Get(); truck && truck->currentTruckMission) time += dt;
            UpdateTruckChangePosition();
            break;
        default:
            break;
    }
}

void CarParkGameRule::OnDestroy() {
    // The flow sound is a loop and could otherwise go on after the level is gone.
    SoundSetting::StopSound("Slime_Flow_Loop");
    // The level's routes start at its car, which goes with it: the city's guidance keeps none of them.
    if (TrafficNavigation* nav = trafficNavigation.Get()) nav->ClearNavigations();
}

// ---- events

void CarParkGameRule::SwitchToOutsideView() {
    if (CarLightsCtrl* lights = userCarLightsCtrl()) lights->ChangeOtherView();
}

// Takes control away from the vehicle. BusPeopleGoInOver is the event that gives it back and
// returns to the first view.
void CarParkGameRule::ParkComplete(const Notification&) {
    if (SmoothFollow* cam = followCamera.Get()) cam->ChangeCameraByName("Camera2", true);
    if (VehicleType* v = currentVehicleType.Get()) v->ToggleVehicleControl(false);
    SwitchToOutsideView();
}

void CarParkGameRule::OutSide(const Notification&) {
    if (SmoothFollow* cam = followCamera.Get()) cam->ChangeCameraByName("Dead", true);
    SwitchToOutsideView();
    VehicleType* v = currentVehicleType.Get();
    if (v) v->ToggleVehicleControl(false);
    // After a win the crash is only shown: no fail, and the result panel keeps its frozen time.
    if (!winAccepted_) {
        // isFail is set only at the end of this method, so the first crash schedules the message
        // and later ones find the flag set. At half speed the 1.5 s of game time last 3 s.
        if (!isFail) Invoke("ShowOutSideOver", 1.5f);
        TimeManager::SetScale(0.5f);
    }
    // A centre of mass 5 units above the origin makes the vehicle top-heavy, so it tends to
    // topple.
    if (v)
        if (engine::Rigidbody* body = v->Rigid()) body->SetCenterOfMass(engine::Vector3(0, 5, 0));
    if (!winAccepted_) isFail = true;
}

// Shared end of a lost level: the message appears at once and the fail panel follows 2 s later.
// The callers set isFail themselves.
void CarParkGameRule::FailWithMessage(const std::string& message) {
    if (CarParkUICtrl* ui = uiCtrl.Get()) {
        ui->ShowInfo(message);
        if (engine::ui::Text* t = ui->infoText2.Get()) t->SetText(message);
    }
    engine::Ref<CarParkGameRule> self(this);
    engine::tween::DelayedCall(2.0f, [self] {
        if (CarParkGameRule* r = self.Get()) r->ShowFail();
    }, true, this);
    SoundSetting::PlaySound("TimeOut");
}

void CarParkGameRule::ShowOutSideOver() {
    TimeManager::SetScale(0.5f);
    FailWithMessage("Your vehicle crashed!");
}

void CarParkGameRule::GoodChange(const Notification& n) {
    // The event carries no count of its own, so the number is read from the goods counter that
    // sent it.
    GoodTriger* goods = dynamic_cast<GoodTriger*>(n.sender.Get());
    if (!goods) {
        engine::LogWarning("GoodChange without a goods counter as sender", this);
        return;
    }
    nowGoods = goods->totleGoods;
    if (CarParkUICtrl* ui = uiCtrl.Get())
        ui->FreashGoodData(engine::text::FormatInt(nowGoods) + "/" +
                           engine::text::FormatInt(static_cast<long long>(goods->goods.size())));
    // Losing the last load does not fail the level yet. ShowGoodLoseOver looks again a second
    // later, and a load that is back by then saves the level.
    if (nowGoods == 0 && !isFail && !winAccepted_) Invoke("ShowGoodLoseOver", 1.0f);
}

void CarParkGameRule::ShowGoodLoseOver() {
    // Also a second pending check (loads lost, regained and lost again) finds the level already failed.
    if (nowGoods != 0 || isFail || winAccepted_ || iswin) return;
    // Set now and not when the panel opens, so a win posted during the 2 s in between is refused
    // by MissionComplete.
    isFail = true;
    FailWithMessage("All the goods lost!");
}

void CarParkGameRule::BusPeopleGoInOver(const Notification&) {
    if (VehicleType* v = currentVehicleType.Get()) v->ToggleVehicleControl(true);
    if (VehicleTypeCameraList* list = cameraList.Get()) {
        const std::string view = list->GetCameraName(0);
        if (SmoothFollow* cam = followCamera.Get()) cam->ChangeCameraByName(view, true);
    }
    // The test uses the count before the subtraction, so the final point appears exactly on the
    // step from 1 to 0. Starting at 2, the first post leaves 1 and the second one shows the point.
    // Later posts go below zero and do not trigger it again.
    const int before = missionCount;
    missionCount -= 1;
    if (before == 1)
        if (engine::GameObject* fp = finalPoint.Get()) fp->SetActive(true);
}

void CarParkGameRule::MissionComplete(const Notification&) {
    // The first win counts; later posts are ignored so a pending reward choice is not lost, and a crashed or
    // failed level cannot be won any more.
    if (winAccepted_ || isFail) {
        engine::Log("MissionComplete ignored: the level already has its outcome", this);
        return;
    }
    // Set here, while iswin follows only when the panel opens. In the 2 s between them OutSide,
    // ShowGoodLoseOver and ShowPause already treat the level as won.
    winAccepted_ = true;
    engine::Log("MissionComplete :" + TimeText(), this);
    TimeManager::SetScale(0.5f);
    SoundSetting::StopMusic();
    SoundSetting::PlaySound("LevelComplete");
    engine::Ref<CarParkGameRule> self(this);
    engine::tween::DelayedCall(2.0f, [self] {
        if (CarParkGameRule* r = self.Get()) r->ShowWinUI();
    }, true, this);
    if (NowMode() != ModeTypes::Crane) {
        // An empty registry (every entry gone) is refilled from the loaded scenes first.
        VehicleType::GetVehicle(currentVehicleType.Get(), false);
        VehicleType::ClosedAllVehicle();
    }
}

// ---- outcome

void CarParkGameRule::ShowFail() {
    engine::Log("ShowFail :" + TimeText(), this);
    ShowAD(InterstitialAdPosition::GameFail);
    TimeManager::SetScale(0);
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->OpenFail();
}

void CarParkGameRule::ShowWinUI() {
    auto data = LevelDataOrLeave();
    if (!data) return;
    engine::Log("ShowWinUI :" + TimeText(), this);
    // Set here as well, because ShowComplete reaches this method without passing through
    // MissionComplete.
    iswin = true;
    winAccepted_ = true;
    ShowAD(InterstitialAdPosition::GameComplete);
    TimeManager::SetScale(0);
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->OpenWin();
    // Everything is hidden first, so that afterwards only the earned stars and, later, the button
    // come into view.
    for (const char* name : {"winOver", "winOverButton", "Star1", "Star2", "Star3"}) UITween::SetTweenHide(name);

    Main* main = Main::Sington();
    const int n = level();
    int stars = 0;
    const float limits[3] = {data->g1st.Get(), data->g2st.Get(), data->g3st.Get()};
    const char* starTweens[3] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        // A time equal to the limit earns nothing. With limits 90, 60 and 40, a time of 50 gives
        // two stars and a time of 60 only one.
        if (time < limits[i]) {
            ++stars;
            UITween::ShowTween(starTweens[i], true);
        }
    }
    // More stars mean a longer wait before the button: two stars give 1 + 0.3 * 2 = 1.6 s.
    const float delay = 1.0f + 0.3f * static_cast<float>(stars);

    int newStars = 0;
    // A level edited in place is not the stored level: its win shows the stars it earned and records nothing.
    if (!EditorLevel) {
        // Only an improvement is stored and rewarded. With 1 star stored and 3 earned, newStars is
        // 2; with 3 stored and 2 earned, it stays 0 and the row keeps its 3.
        if (data->nowStars.Get() < stars) {
            newStars = stars - data->nowStars.Get();
            data->nowStars = stars;
        }
        // Nothing is written to a row the data file does not hold (the last level has no next one).
        if (GameDataExtensions::ExistKey(main->GetLevelKey(n + 1))) main->GetNowLevelData(n + 1)->isunlock = true;
        data->isCompleted = true;
    }

    if (CarParkUICtrl* ui = uiCtrl.Get())
        ui->SetRewardInfo(newStars > 0, data->money.Get(), newStars, 0, engine::text::TruncToInt(time), delay);

    UITween::HideTween("winOverButton", true);
    // The time scale is 0 by now, so this delay has to run on real time or the button would not
    // appear.
    engine::tween::DelayedCall(delay, [] { UITween::ShowTween("winOverButton", true); }, true, this);
}

void CarParkGameRule::ShowComplete() {
    auto data = LevelDataOrLeave();
    if (!data) return;
    // The time is replaced by a random one between 10 and the row's Time, so the star count that
    // ShowWinUI works out is left to chance.
    time = engine::Random::Range(10.0f, data->Time.Get());
    ShowWinUI();
}

void CarParkGameRule::ShowRateOver() {
    RatemeLevelHandler::GetInstance()->CompleteLevel(engine::text::FormatInt(level()),
                                                     [] { UITween::SetTweenTarget("RateOver"); });
    SetNextButton();
}

void CarParkGameRule::SetNextButton() {
    CarParkUICtrl* ui = uiCtrl.Get();
    if (!ui) return;
    // Every level's win panel offers the same ways on, rewards to collect or not: NEXT, REPLAY and GARAGE (the
    // rewards wait in the level list).
    if (ui->nextlevelButton) ui->nextlevelButton->SetActive(true);
    if (ui->garageButton) ui->garageButton->SetActive(true);
    if (ui->levelSelectButton) ui->levelSelectButton->SetActive(false);
}

// Ends a truck or free ride with the result panel, which is filled from the managers' counters
// instead of star limits. It does not set an outcome flag and stores nothing in a level row.
void CarParkGameRule::ExitMission() {
    ShowAD(InterstitialAdPosition::GameComplete);
    CarParkUICtrl* ui = uiCtrl.Get();
    if (ui) ui->OpenResult();
    SoundSetting::StopMusic();
    SoundSetting::PlaySound("LevelComplete");
    // The mode has only one of the two managers; the other one counts as zero.
    const TruckMissionManager* truck = truckMissionManager.Get();
    const FreeModeCheckPointManager* free = FreeModeCheckPointManager::single.Get();
    if (ui)
        ui->SetCareerRewardInfo(truck ? truck->currentFinishCount : 0, truck ? truck->totalReward : 0,
                                free ? free->triggerInCount : 0, free ? free->totalReward : 0, 0);
}

// ---- pause

void CarParkGameRule::ShowPause() {
    const VehicleType* v = currentVehicleType.Get();
    // Once the level has its outcome (a win on its way to the panel, a crash, a fail) there is nothing to pause.
    if (isPause || !v || !v->canControl() || winAccepted_ || iswin || isFail) return;
    ShowAD(InterstitialAdPosition::GamePause);
    TimeManager::SetScale(0);
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->OpenPause();
    isPause = true;
}

void CarParkGameRule::HidePause() {
    // Without this test a stray call would set the time scale to 1 in the middle of the slow
    // motion after a crash or under a frozen result panel.
    if (!isPause) return;
    TimeManager::SetScale(1);
    isPause = false;
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->ClosePause();
}

// ---- leaving

void CarParkGameRule::LeaveTo(const std::string& scene, bool setScaleOne) {
    // Leaving the win panel before choosing a reward takes the base reward.
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->SettlePendingReward();
    // The pause, win and fail panels leave the scale at 0, and the next scene could begin frozen
    // without this.
    if (setScaleOne) TimeManager::SetScale(1);
    Loading::LoadScene(scene, "Loading");
}

void CarParkGameRule::OnGarage() { LeaveTo("Garage"); }
void CarParkGameRule::OnLevelSelect() { LeaveTo("Garage"); }
void CarParkGameRule::OnMenu() { OnGarage(); }

void CarParkGameRule::OpenMenue() {
    // Stored in the preferences because this object does not outlive the scene change.
    engine::Prefs::SetInt(isOpenMenue, 1);
    LeaveTo("Garage");
}

// Loads the active scene again. The level number lives in Main, so after OnNextLevelPlay has
// raised it, the same scene comes up with the next level's content.
void CarParkGameRule::OnReset() {
    engine::Scene* active = engine::Scenes::ActiveScene();
    LeaveTo(active ? active->name() : std::string("ingame"));
}

void CarParkGameRule::OnBackGarage() {
    ShowAD(InterstitialAdPosition::GameComplete);
    LeaveTo("Garage");
}

void CarParkGameRule::OnNextLevelPlay() {
    if (CheckIgnoreDoubleClick()) return;
    TimeManager::SetScale(1);
    Main* main = Main::Sington();
    // With ten levels in the mode, level 9 moves on to 10, while level 10 leads to the garage with
    // the number unchanged.
    if (main->nowlevel() < LevelSelect::GetNowModeLevelCount()) {
        main->SetNowlevel(main->nowlevel() + 1);
        OnReset();
    } else {
        LeaveTo("Garage");
    }
}

// Chooses between three ways on. Without a row for the next level it goes to the title screen. A
// next level that belongs to another scene than the user's leads to the scene selection, with the
// level number left as it is. Otherwise the number is raised and the garage opens.
void CarParkGameRule::OnNextLevel() {
    if (CheckIgnoreDoubleClick()) return;
    Main* main = Main::Sington();
    const int next = main->nowlevel() + 1;
    if (!GameDataExtensions::ExistKey(main->GetLevelKey(next))) {
        LeaveTo("Cover");
        return;
    }
    auto nextData = main->GetNowLevelData(next);
    auto user = main->GetUserData();
    if (!nextData || !user) {
        LeaveForMissingData(main->GetLevelKey(next));
        return;
    }
    if (nextData->belongscene.Get() != user->nowScene.Get()) {
        LeaveTo("SceneSelect");
        return;
    }
    main->SetNowlevel(next);
    LeaveTo("Garage");
}

bool CarParkGameRule::CheckIgnoreDoubleClick() {
    // Real time is used because the win panel stands at time scale 0, where game time would not
    // advance between two clicks.
    const double now = engine::Time::realtimeSinceStartup;
    if (now - preClickNextLevelTime < minClickNextLevelInterval) {
        engine::Log("Ignore Quick Double Click", this);
        return true;
    }
    // Only an accepted click stores its time, so refused ones do not lengthen the wait. With an
    // interval of 1 s, clicks at 5.0, 5.6 and 6.1 are accepted, refused and accepted.
    preClickNextLevelTime = static_cast<float>(now);
    return false;
}

// ---- services and timed calls

void CarParkGameRule::ShowAD(InterstitialAdPosition position) {
    SDKManager::ShowInterstitialAdByCheckAllAdTypes(position, false);
}

void CarParkGameRule::PlayMusic() {
    switch (NowMode()) {
        case ModeTypes::Crane: SoundSetting::PlayMusic("pipe"); break;
        case ModeTypes::Mission: SoundSetting::PlayMusic("mission"); break;
        case ModeTypes::Truck: SoundSetting::PlayMusic("truck"); break;
        default: break;
    }
}

void CarParkGameRule::ShowFreeModeTip() {
    UITween::ShowTween("FreeModeTip", true);
    Invoke("HideFreeModeTip", 4.0f);
}

void CarParkGameRule::HideFreeModeTip() { UITween::HideTween("FreeModeTip", true); }

// Hands control from the current vehicle to the target, or only takes it away when the target is
// null. For a vehicle with a crane, isCraneControl chooses between driving it and working the
// crane; a vehicle without one is put under driving control whatever the flag says.
void CarParkGameRule::ChangeVehicle(VehicleType* target, bool isCraneControl, float cameraDelay) {
    VehicleType* current = currentVehicleType.Get();
    VehicleTypeCameraList* views = cameraList.Get();
    if (target == nullptr) {
        if (current != nullptr) {
            current->ToggleVehicleType(false, false);
            // The call above has switched both kinds of control off. In crane mode the crane's own
            // flag is then set again, so this has to come second.
            if (NowMode() == ModeTypes::Crane) {
                if (CraneControl* crane = current->targetCrane.Get()) crane->canControl = true;
                else engine::Log("ChangeVehicle: the current vehicle has no crane to keep controllable", this);
            }
        }
        if (views != nullptr) {
            if (VehicleTypeCameraData* set = views->GetCurrentVehicleCameraData()) set->isCurrentVehicle = false;
            views->ToggleTargetControl();
        }
        return;
    }
    VehicleType* found = VehicleType::GetVehicle(target, true);
    if (found == nullptr) {
        engine::LogError("Can not find Target Vehicle", this);
        return;
    }
    // For the vehicle already in use only the kind of control can change. The work light, the car
    // controllers and currentVehicleType stay as they are.
    if (found == current) {
        if (!found->targetCrane) {
            // Already driven: nothing changes, the camera included.
            if (found->canControl()) return;
            found->ToggleVehicleType(true, false);
        } else {
            found->ToggleVehicleType(!isCraneControl, isCraneControl);
        }
        FreshPlayerTarget(found, isCraneControl, cameraDelay);
        return;
    }
    // The old vehicle loses control before the new one receives it, so the two do not both answer
    // the player.
    if (current != nullptr) current->ToggleVehicleType(false, false);
    if (!found->targetCrane) found->ToggleVehicleType(true, false);
    else found->ToggleVehicleType(!isCraneControl, isCraneControl);
    if (current != nullptr)
        if (engine::CarController* old = current->targetVehicle.Get()) old->SetEnabled(false);
    if (engine::CarController* now = found->targetVehicle.Get()) now->SetEnabled(true);
    currentVehicleType = found;
    // Reads currentVehicleType, so it has to follow the assignment above.
    ToggleWorkLight();
    FreshPlayerTarget(found, isCraneControl, cameraDelay);
    // A button still held during the switch would act on the new vehicle at once, so both the
    // pressed state and the axis are reset.
    engine::Input::SetButton("Jump", false);
    engine::Input::ClearAxis("Jump");
}

CraneControl* CarParkGameRule::CurrentCraneControl() const { return userCraneTruckCrane.Get(); }

void CarParkGameRule::ForceReleaseWaterPipe(const engine::Value&) {
    if (NowMode() != ModeTypes::Crane) return;
    VehicleType* current = currentVehicleType.Get();
    CraneControl* crane = current != nullptr ? current->targetCrane.Get() : nullptr;
    if (crane == nullptr) return;
    DiscControl* d = crane->disc.Get();
    if (d == nullptr) return;
    Cargocontrol* cargo = d->currentCargo.Get();
    // The piece is noted before the release, since the disc may no longer know its cargo
    // afterwards.
    engine::Ref<WaterPipeSegment> piece(cargo != nullptr ? cargo->GetComponent<WaterPipeSegment>() : nullptr);
    d->ForceReleaseTarget();
    if (!piece) return;
    // The puzzle decides about the piece once it has dropped for a second.
    engine::Ref<CarParkGameRule> self(this);
    // A second later the rule or the piece may be gone, so both are checked again before the
    // puzzle is asked.
    engine::tween::DelayedCall(1.0f, [self, piece] {
        CarParkGameRule* rule = self.Get();
        WaterPipeSegment* p = piece.Get();
        if (rule == nullptr || p == nullptr) return;
        if (PipeMissionManager* m = rule->pipeMissionManager.Get()) m->DealWithWaterPipe(p);
    }, true, this);
}

void CarParkGameRule::StartSimulateFluid(const engine::Value&) {
    PipeSimulateFluidNode* node = pipeSimulateNode.Get();
    if (node == nullptr) return;
    if (CarParkUICtrl* ui = uiCtrl.Get()) ui->ToggleStartFluidButton(false);
    node->StartSimulateFluid();
}

// Points camera, lights and view at the new target. The work sits in one function object, so the
// immediate and the delayed change run the same steps.
void CarParkGameRule::FreshPlayerTarget(VehicleType* target, bool isCraneControl, float delayTime) {
    if (target == nullptr) return;
    VehicleTypeCameraList* views = cameraList.Get();
    // The camera sets are chosen at once; the camera follows now or after the delay.
    const std::string view = views != nullptr ? views->GetCameraName(0, target, isCraneControl) : std::string();
    engine::Ref<VehicleType> next(target);
    // The view name and the crane flag are fixed at the time of the call, while camera, lights and
    // current vehicle are read when this runs. After a delay the target may be gone, and then
    // nothing is changed.
    auto follow = [this, next, view, isCraneControl] {
        VehicleType* v = next.Get();
        SmoothFollow* cam = followCamera.Get();
        if (v == nullptr || cam == nullptr) return;
        cam->ChangeTargetNow(v->CameraTarget(isCraneControl));
        if (!view.empty()) cam->ChangeCameraByName(view, true);
        if (CarLightsCtrl* lights = userCarLightsCtrl()) lights->ChangeOtherView();
        if (!followCameraCull) followCameraCull = cam->GetComponentInChildren<CameraCullByDistanceWithLayer>();
        if (VehicleTypeCameraList* list = cameraList.Get()) list->CheckCameraCullConf(followCameraCull.Get());
        const VehicleType* now = currentVehicleType.Get();
        // Both have to hold: crane control was asked for and the vehicle now in use has a crane.
        // One of the two messages goes out after each change, so listeners hear the state again
        // even when it stayed the same.
        const bool craneWork = isCraneControl && now != nullptr && now->targetCrane;
        if (NotificationCenter* bus = NotificationCenter::DefaultCenter())
            bus->PostNotification(this, craneWork ? "HideCityWaterSroundCollider" : "ShowCityWaterSroundCollider");
    };
    if (delayTime > 0) Invoke(follow, delayTime, "ChangeVehicleCamera");
    else follow();
}

// The player's car is chosen only when craneFlag is set and the toggle is on. Other combinations,
// a missing toggle included, lead to the crane truck, and if none is known ChangeVehicle receives
// null and just takes control away.
void CarParkGameRule::ChangeFreeModeVehicle(bool craneFlag) {
    engine::ui::Toggle* toggle = changeVehicleButton.Get();
    if (craneFlag && toggle != nullptr && toggle->isOn()) {
        VehicleType* car = userCar ? userCar->GetComponent<VehicleType>() : nullptr;
        if (car == nullptr) {
            engine::LogError("ChangeFreeModeVehicle: the player's car has no VehicleType", this);
            return;
        }
        ChangeVehicle(car, false, 0);
    } else {
        ChangeVehicle(craneTruckVehicleType.Get(), false, 0);
    }
}

void CarParkGameRule::CameraNextChange() {
    VehicleType* current = currentVehicleType.Get();
    if (current == nullptr) return;
    const CraneControl* crane = current->targetCrane.Get();
    // Either kind of control is enough: driving the vehicle or working its crane. With neither,
    // the view cannot be changed.
    if (!current->canControl() && !(crane && crane->canControl)) return;
    VehicleTypeCameraList* views = cameraList.Get();
    SmoothFollow* cam = followCamera.Get();
    if (views == nullptr || cam == nullptr) return;
    // Asks with 1 where FreshPlayerTarget and BusPeopleGoInOver ask with 0: this call is meant to
    // move on to another view, those to show the first one.
    const std::string view = views->GetCameraName(1);
    if (!view.empty()) cam->ChangeCameraByName(view, true);
}

// Brings the light buttons in line with the current vehicle without switching any lamp. A vehicle
// without a flare hides the whole group; otherwise isOpen decides which of the two pictures is
// shown.
void CarParkGameRule::ToggleWorkLight() {
    VehicleType* current = currentVehicleType.Get();
    // The leading colons are needed: inside this class the plain name means the method ToggleFlare
    // and not the component type.
    toggleFlare = current != nullptr ? current->GetComponent<::ToggleFlare>() : nullptr;
    auto show = [](engine::GameObject* go, bool on) {
        if (go != nullptr) go->SetActive(on);
    };
    if (!toggleFlare) {
        show(lightRoot.Get(), false);
        return;
    }
    show(lightRoot.Get(), true);
    show(lightWorking.Get(), toggleFlare->isOpen);
    show(lightBreaking.Get(), !toggleFlare->isOpen);
}

void CarParkGameRule::ToggleFlare() {
    ::ToggleFlare* flare = toggleFlare.Get();
    if (flare == nullptr) return;
    // isOpen is read after the switch, so the two pictures show the new state.
    flare->ToggleLight();
    if (engine::GameObject* on = lightWorking.Get()) on->SetActive(flare->isOpen);
    if (engine::GameObject* off = lightBreaking.Get()) off->SetActive(!flare->isOpen);
}

void CarParkGameRule::ToggleTrafficNavigation() {
    engine::GameObject* group = navigationGroup.Get();
    // The group's own active flag serves as the state of the switch. A missing group reads as off,
    // so each call then turns the guidance on.
    const bool wasOn = group != nullptr && group->activeSelf();
    // The arrow is scaled to nothing instead of being deactivated, so its object stays active
    // while it is out of sight.
    if (engine::GameObject* arrow = missionArrow.Get())
        arrow->transform()->SetLocalScale(wasOn ? engine::Vector3(0) : engine::Vector3(1));
    // The on button is offered while guidance is off and the off button while it is on: turning it
    // off sets wasOn to true and so shows onButton.
    if (engine::GameObject* on = onButton.Get()) on->SetActive(wasOn);
    if (engine::GameObject* off = offButton.Get()) off->SetActive(!wasOn);
    if (!trafficNavigation) trafficNavigation = TrafficNavigation::GetInstance();
    if (TrafficNavigation* nav = trafficNavigation.Get())
        if (engine::Transform* items = nav->worldNavigationPathConfigure.itemParent.Get())
            items->gameObject()->SetActive(!wasOn);
    if (group != nullptr) group->SetActive(!wasOn);
}

// Draws the route from the player's car to the target, replacing an earlier one. The route starts
// at the car, so without a car the call is only logged and navigationTarget keeps its old value.
void CarParkGameRule::AddNavigation(engine::Transform* target) {
    if (!userCar) {
        engine::Log("AddNavigation without a user car", this);
        return;
    }
    navigationTarget = target;
    if (!trafficNavigation) trafficNavigation = TrafficNavigation::GetInstance();
    TrafficNavigation* nav = trafficNavigation.Get();
    if (nav == nullptr) return;  // a city without route guidance: the target is kept, nothing is drawn
    if (!nav->mapNavigationPathConfigure.map) nav->mapNavigationPathConfigure.map = miniMap;
    // Old routes and the list of targets are emptied first, so that one route at a time leads to
    // the newest target.
    nav->ClearNavigations();
    nav->targetNavigationList.clear();
    nav->AddNavigation(userCar->transform(), target, NavigationOption::Both);
}

void CarParkGameRule::ClearNavigations() {
    navigationTarget = nullptr;
    if (!trafficNavigation) trafficNavigation = TrafficNavigation::GetInstance();
    if (TrafficNavigation* nav = trafficNavigation.Get()) nav->ClearNavigations();
}

void CarParkGameRule::TakePhoto() { MobileScreenshotManager::Instance()->GetScreenshot(maincamera, cameraButton.Get()); }

// Tells whether the car is far enough from its goal to be repositioned. The goal is the point of
// the running truck mission or, between missions, the manager's own position. Without a car or a
// manager the answer is no, and a distance of exactly minDistance is not enough.
bool CarParkGameRule::GetCanChangePosition() {
    if (!userCar) return false;
    TruckMissionManager* truck = truckMissionManager.Get();
    engine::Transform* goal = nullptr;
    if (truck != nullptr) {
        if (TruckMissionPoint* point = truck->currentTruckMission.Get()) goal = point->transform();
        else goal = truck->transform();
    }
    if (goal == nullptr) return false;
    return glm::distance(userCar->transform()->position(), goal->position()) > minDistance;
}

void CarParkGameRule::UpdateTruckChangePosition() {
    TruckMissionManager* truck = truckMissionManager.Get();
    CarParkUICtrl* ui = uiCtrl.Get();
    if (truck == nullptr || ui == nullptr) return;
    TruckMissionPoint* mission = truck->currentTruckMission.Get();
    // Between missions the clock is scaled to nothing, which hides it while its object stays
    // active.
    if (engine::GameObject* clock = ui->gameTimeTextParent.Get())
        clock->transform()->SetLocalScale(mission != nullptr ? engine::Vector3(1) : engine::Vector3(0));
    bool available = GetCanChangePosition();
    // During a mission the button also has to wait. With a missionTime of 100 and a factor of 0.3
    // it becomes available once time is above 6 + 30 = 36. Between missions the distance alone
    // decides.
    if (mission != nullptr) available = available && time > 6 + mission->missionTime * minTimePercentChangePosition;
    ui->ToggleChangerCarPositionButton(available, mission != nullptr);
}

void CarParkGameRule::ChangeCarPosiiton() {
    if (TruckMissionManager* truck = truckMissionManager.Get()) truck->ChangeCarPosiiton();
}
