#pragma once
// The rules of one running level (scene "ingame"), for every mode: it loads the city and the mode's content,
// runs the level clock, listens on the bus for the level's events, decides win and fail, computes the stars,
// hands the reward to the level screen, unlocks the next level and leads out of the level.
//
// One outcome per level: the first accepted "MissionComplete" wins and later ones are ignored, as is one after a
// crash or load loss; after a win, "OutSide" and "GoodChange" still move the camera and the vehicle but schedule
// no fail.
#include <memory>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "engine/core/component.h"
#include "engine/core/value.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "services/interstitial_ad_position.h"

class CameraCullByDistanceWithLayer;
class CarLightsCtrl;
class LevelDataRecord;
class MiniMap;
class ToggleFlare;
class TrafficNavigation;
class CarParkUICtrl;
class CraneControl;
class PipeSimulateFluidNode;
class PartyBus;
class PipeMissionManager;
class SmoothFollow;
class TruckMissionManager;
class VehicleType;
class VehicleTypeCameraList;
namespace engine {
class Camera;
class CarController;
class GameObject;
class Rigidbody;
class Transform;
namespace ui {
class Button;
class Image;
class Toggle;
}
}  // namespace engine

class CarParkGameRule : public engine::Component {
    ENGINE_TYPE(CarParkGameRule)
    using Notification = NotificationCenter::Notification;

    engine::Ref<VehicleType> currentVehicleType;     // the vehicle the player drives now
    engine::Ref<SmoothFollow> followCamera;          // the chase camera
    engine::Ref<VehicleTypeCameraList> cameraList;   // the view lists per vehicle role
    engine::Ref<engine::CarController> userCar;      // the player's road vehicle
    engine::Ref<VehicleType> craneTruckVehicleType;
    engine::Ref<CraneControl> userCraneTruckCrane;    // the crane of the player's crane truck
    engine::Ref<PipeSimulateFluidNode> pipeSimulateNode;  // the water step waiting for the start button
    engine::Ref<CarParkUICtrl> uiCtrl;               // the level screen
    float time = 100;                                // the level clock in seconds; 1 once the content is loaded
    engine::Ref<TruckMissionManager> truckMissionManager;
    engine::Ref<engine::GameObject> exitMissionButton;  // the truck and free modes' finish button (ExitMission)
    engine::Ref<PipeMissionManager> pipeMissionManager;
    bool isFail = false;
    bool iswin = false;
    bool isPause = false;
    int missionCount = 0;                            // bus stops left before the final point shows
    engine::Ref<engine::GameObject> finalPoint;
    bool EditorLevel = false;                        // a level edited in place, no template to load
    int nowGoods = 0;                                // loads still on the truck
    float s1Time = 0, s2Time = 0, s3Time = 0;        // the star limits g1st, g2st, g3st
    engine::Ref<engine::ui::Image> startBlackImage;  // covers the screen at start
    engine::Ref<engine::GameObject> missionArrow;    // the arrow object (its MissionArrow is here or above)
    float minDistance = 10;
    float minTimePercentChangePosition = 0;
    // Vehicle switching and the level screen's tools.
    engine::Ref<CameraCullByDistanceWithLayer> followCameraCull;  // the chase camera's, found once
    engine::Ref<engine::ui::Toggle> changeVehicleButton;          // free ride: car or crane truck
    engine::Ref<engine::GameObject> navigationGroup;              // the guidance display
    engine::Ref<TrafficNavigation> trafficNavigation;             // taken from its instance when first needed
    engine::Ref<MiniMap> miniMap;
    engine::Ref<engine::GameObject> onButton, offButton;          // the guidance button's two looks
    std::vector<engine::Ref<engine::Camera>> maincamera;          // the cameras of a photo
    engine::Ref<engine::ui::Button> cameraButton;                 // the photo button
    engine::Ref<engine::GameObject> lightRoot, lightWorking, lightBreaking;  // the beacon button and its looks
    engine::Ref<::ToggleFlare> toggleFlare;                       // the current vehicle's beacon
    float minClickNextLevelInterval = 1;             // seconds of real time between accepted next-level clicks
    float preClickNextLevelTime = -1;                // real time of the last accepted click
    int nowCameraIndex = 0;                          // index of the view in use in the current camera set
    engine::Ref<engine::Transform> navigationTarget; // where route guidance points now (none: no guidance)

    static inline engine::Ref<CarParkGameRule> instnce;
    static constexpr const char* isOpenMenue = "IsOpenMenue";

    // The current rules object; when unset or destroyed, the first one found in the loaded scenes.
    static CarParkGameRule* Instance();
    // The current level number of the current mode.
    int level() const;

    // Cached components of userCar (none without one).
    engine::Rigidbody* userCarRigidbody();
    PartyBus* userCarPartyBus();
    CarLightsCtrl* userCarLightsCtrl();

    // Creation: interstitial at GamePlay, the start cover fading out, the city loaded additively.
    void Awake() override;
    // Starts the level load, registers on the bus, schedules the music, stores 0 under "IsOpenMenue".
    void Start() override;
    // The level clock.
    void Update() override;

    // Moves player control to the vehicle whose identity is target (null: takes control from every vehicle):
    // the old vehicle loses control and its controller is disabled (it stands, brakes on), the new one gains
    // them, and the chase camera follows it (at once, or after cameraDelay seconds of game time) in the view its
    // camera set names. An identity without a vehicle logs "Can not find Target Vehicle" and keeps the current.
    void ChangeVehicle(VehicleType* target, bool isCraneControl, float cameraDelay);
    // The chase camera follows the target in its role's view, at once or after delayTime seconds of game time
    // (the camera sets are chosen at once).
    void FreshPlayerTarget(VehicleType* target, bool isCraneControl, float delayTime);
    // Free ride: back to the player's car when craneFlag and the switch is on, else to the crane truck.
    void ChangeFreeModeVehicle(bool craneFlag);
    // The view button: the next view of the current role, while the vehicle can be controlled.
    void CameraNextChange();
    // The guidance button: world arrows, guidance display and the button's looks on or off together.
    void ToggleTrafficNavigation();
    // Route guidance: the level keeps the one target it leads to (a log line without a userCar) and the city's
    // guidance draws one route from the player's car to it, on the world and on the map (others cleared).
    void AddNavigation(engine::Transform* target);
    void ClearNavigations();
    // The photo button.
    void TakePhoto();
    // The beacon button: switches the current vehicle's beacon and shows the matching look.
    void ToggleFlare();
    // Shows the beacon button for a vehicle with a beacon (in its on or off look), hides it otherwise.
    void ToggleWorkLight();
    // Truck mode: the change-position button of the level screen.
    void ChangeCarPosiiton();
    // Whether the player's car is over minDistance from the current delivery point (or the truck manager).
    bool GetCanChangePosition();
    // Stops the sound "Slime_Flow_Loop".
    void OnDestroy() override;

    // Bus handlers.
    void ParkComplete(const Notification& n);
    void OutSide(const Notification& n);
    void GoodChange(const Notification& n);
    void BusPeopleGoInOver(const Notification& n);
    void MissionComplete(const Notification& n);
    // Crane levels: the crane of the current vehicle drops its load / the waiting water step starts its flow.
    // Bus handlers in the crane mode and the level screen's RELEASE and START WATER buttons (the argument is not read).
    void ForceReleaseWaterPipe(const engine::Value& = {});
    void StartSimulateFluid(const engine::Value& = {});
    // The crane of the player's crane truck.
    CraneControl* CurrentCraneControl() const;
    void HitSomeThing(const Notification&) {}

    // Crash message, fail panel 2 s of real time later.
    void ShowOutSideOver();
    // Fails the level when every load is still lost (and neither failed nor won).
    void ShowGoodLoseOver();
    // Interstitial at GameFail, time scale 0, fail panel.
    void ShowFail();
    // The result of a won level: stars, new stars saved and paid, next level unlocked.
    void ShowWinUI();
    // A random clock between 10 and the level's Time, then ShowWinUI.
    void ShowComplete();
    // Reports the level to the rate-me flow, then SetNextButton.
    void ShowRateOver();
    // Shows the win panel's NEXT and GARAGE (and hides a LEVELS button): the same buttons on every level.
    void SetNextButton();
    // The result of a truck or free ride (absent managers count 0).
    void ExitMission();

    // Pause (ignored while paused or while the current vehicle cannot be controlled) and resume.
    void ShowPause();
    void HidePause();

    // Leaving; each sets the time scale to 1 and goes through the loading screen.
    void OnMenu();
    void OnGarage();
    void OnLevelSelect();
    void OpenMenue();
    void OnReset();
    void OnBackGarage();
    void OnNextLevelPlay();
    void OnNextLevel();
    // True (with "Ignore Quick Double Click") within minClickNextLevelInterval of the last accepted click.
    bool CheckIgnoreDoubleClick();

    // Asks for an interstitial at the position.
    void ShowAD(InterstitialAdPosition position);
    // Timed calls.
    void PlayMusic();
    void ShowFreeModeTip();
    void HideFreeModeTip();

    // Whether a win was accepted (the first "MissionComplete").
    bool winAccepted() const { return winAccepted_; }

private:
    engine::Routine LevelLoad();
    engine::Routine StarDisplay();
    void LoadLevelTemplate(const std::string& path, bool handToArrow);
    void LeaveTo(const std::string& scene, bool setScaleOne = true);
    void SetBestTime(float t);
    // Shows the message on the level screen, plays "TimeOut" and opens the fail panel 2 s of real time later.
    void FailWithMessage(const std::string& message);
    void SwitchToOutsideView();
    // The current level's row; without one logs, leaves to the title screen (once) and gives none.
    std::shared_ptr<LevelDataRecord> LevelDataOrLeave();
    // Logs what is missing and leaves to the title screen (once).
    void LeaveForMissingData(const std::string& what);
    // Parking levels and the free ride (not a level edited in place) drive the car chosen in the garage: the
    // scene's car is replaced by a copy of "Bus/" + the chosen key at its pose (named as its template, so it takes a
    // colour paint; painted, wheeled and tuned from its row as it is made), and what followed the scene's car (the
    // rules, the chase camera, the mission arrow) follows the copy. An unknown or locked choice keeps the scene's car.
    void PlaceChosenCar();
    // Every frame in truck mode: the clock display and the change-position button.
    void UpdateTruckChangePosition();
    bool leaving_ = false;

    bool winAccepted_ = false;
    engine::Ref<engine::Rigidbody> userCarRigidbody_;
    engine::Ref<PartyBus> userCarPartyBus_;
    engine::Ref<CarLightsCtrl> userCarLightsCtrl_;
};
