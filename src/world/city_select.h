#pragma once
// The city screen ("SceneSelect"): one SceneButton per "SceneData" row. A button selects its city (the choice is
// stored in the user's nowScene, a locked city too), a second click on the selected unlocked city opens the
// garage, and a locked city is unlocked for cash (after a Yes/No question) or by a rewarded video.
#include <memory>
#include <string>

#include "core/notification_center.h"
#include "core/scene_data_record.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "services/sdk_component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class LevelListMaker;

class SceneButton : public SDKComponent {
    ENGINE_TYPE(SceneButton)

    static constexpr const char* kUnlockQuestion = "Do you wanna unlock this MAP?";
    static constexpr const char* kNotEnoughCash = "Not enough cash!";
    static constexpr const char* kNoAd = "No Ad Available PLEASE CHECK YOUR INTERNET CONNECTION.";
    static constexpr const char* kBuyPosition = "BuyPosition1";

    engine::Ref<engine::ui::Text> sceneName;  // the city's display name
    engine::Ref<engine::ui::Text> needCoin;   // the unlock price
    engine::Ref<engine::ui::Image> view;      // the city's icon
    engine::Ref<engine::ui::Image> lockImage; // shown while locked
    engine::Ref<engine::ui::Image> outLine;   // shown while selected
    engine::Ref<engine::GameObject> buyButton;  // the cash unlock button, shown while locked
    std::shared_ptr<SceneDataRecord> data;    // the city shown; none until LoadData

    // Registers for "FreashSceneChoose".
    void Awake() override;
    // Shows the city of that "SceneData" key (an unknown key logs and leaves the button empty).
    void LoadData(const std::string& key);
    // Bus handler: the selection frame, the buy button's place and the map preview follow nowScene.
    void FreashSceneChoose(const NotificationCenter::Notification& notification);
    // Selects this city; a click on the selected unlocked city opens the garage.
    void OnClick();
    // Asks whether to unlock for cash; Yes calls BuyYes.
    void OnBuy();
    // Pays the price (with "Not enough cash!" when short) and unlocks.
    void BuyYes();
    // Starts a rewarded video for this city, or tells that none is ready.
    void WatchAd();
    void WhyNoAd();
    // The video was watched: unlocks without payment.
    void OnRewardAdCompleted() override;

    bool IsSelected() const;

private:
    void Unlock();
};

class SceneSelect : public engine::Component {
    ENGINE_TYPE(SceneSelect)

    engine::Ref<LevelListMaker> sceneCreator;
    engine::Ref<SceneButton> nowButton;     // the selected city's button
    engine::Ref<engine::ui::Text> info;     // the selected city's description

    // Builds the buttons, registers for "FreashInfo" and refreshes the selection.
    void Start() override;
    // Bus handler: the sender is the selected city's button.
    void FreashInfo(const NotificationCenter::Notification& notification);
    // Pops the selected button's lock.
    void Sake();
    void OnBack();
    // Opens the garage; does nothing while the selected city is locked.
    void OnNext();
};
