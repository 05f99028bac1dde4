#pragma once
// The mode selection screen: one button per mode (ModeSelectBaseButton and its kinds) shows the mode's name,
// whether it is unlocked and, for a locked mode, the unlock widget. ModeSelect keeps one button selected and
// plays it: the parking mode opens its level list, the crane mode loads the level scene the first time and
// opens the pipe level list later, the truck mode and the free ride load the level scene. ModeSelectUISetter shows the objects of
// the current mode (on "SetModeUI"), ModeUnlockStateItems shows objects by the unlock state of every mode.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/scene/event_binding.h"
#include "metagame/mode_info.h"

namespace engine::ui {
class Text;
}
class UnlockTypePanel;

class ModeSelectBaseButton : public engine::Component {
    ENGINE_TYPE(ModeSelectBaseButton)

    std::string modeName;  // display name and usage-event name
    std::vector<engine::Ref<engine::ui::Text>> modeNameTexts;
    bool autoEnterModeAfterUnlock = false;
    engine::Ref<engine::ui::Text> unlockStateDescribleText;  // may be absent
    std::string lockDescribleFormat = "Unlock {0} Now?";
    std::string hasUnLockDescribleFormat = "{0} Unlocked";
    engine::Ref<UnlockTypePanel> unLockType;
    std::string unLockItemPrice;  // key of the "UnLockItem" row the unlock costs
    std::vector<engine::Ref<engine::GameObject>> lockStateItems;
    std::vector<engine::Ref<engine::GameObject>> hasUnLockStateItems;
    std::vector<engine::Ref<engine::GameObject>> selectFlags;
    std::vector<engine::Ref<engine::GameObject>> unSelectFlags;

    virtual bool isUnlock() const { return false; }
    virtual void SetIsUnlock(bool) {}
    // Whether the mode has something to play; a mode without stays locked and offers no unlock.
    virtual bool HasContent() const { return true; }
    virtual bool IsCurrentMode() const { return false; }
    // Ends with the usage event modeName + " Enter".
    virtual void PlayMode();
    // Posts "SetModeUI" with this button as sender.
    virtual void SaveChangeMode();

    // A locked mode's unlock widget offers the mode's price from the start, selected or not.
    void Start() override {
        FreshModeNameText();
        if (!isUnlock() && HasContent()) OfferUnlock();
    }
    void FreshModeNameText();
    void FreshModeInfo();
    void FreshSelectState(bool flag);
    void UnlockSuccess();
    // Gives the unlock widget the "UnLockItem" row unLockItemPrice (price and routes) and this button's
    // success operation (then PlayMode with autoEnterModeAfterUnlock).
    void OfferUnlock();
    static void LoadGameScene(const std::string& sceneName);
};

// A button of a mode kept in ModeInfo: saving the mode stores it as the current one.
class ModeSelectStoredButton : public ModeSelectBaseButton {
    ENGINE_TYPE(ModeSelectStoredButton)
    ModeTypes modeType = ModeTypes::Mission;
    bool IsCurrentMode() const override;
    void SaveChangeMode() override;
};

class ModeSelect_Level : public ModeSelectStoredButton {
    ENGINE_TYPE(ModeSelect_Level)
    ModeSelect_Level() { modeType = ModeTypes::Mission; }
    bool isUnlock() const override { return true; }
    // Saves the mode, closes the mode screen and opens the level list.
    void PlayMode() override;
};

class ModeSelect_Crane : public ModeSelectStoredButton {
    ENGINE_TYPE(ModeSelect_Crane)
    ModeSelect_Crane() { modeType = ModeTypes::Crane; }
    std::string levelTemplate = "Level/PipeMissionLevel";  // what the level scene plays in this mode
    // Unlocked when stored so and levelTemplate exists.
    bool isUnlock() const override;
    bool HasContent() const override;
    void SetIsUnlock(bool on) override;
    // First time ("HasEnter " + modeName is 0): stores 1 there and loads "ingame"; later the pipe level list.
    void PlayMode() override;
};

class ModeSelect_Truck : public ModeSelectStoredButton {
    ENGINE_TYPE(ModeSelect_Truck)
    ModeSelect_Truck() { modeType = ModeTypes::Truck; }
    std::string levelTemplate = "Level/TruckMissionManager";  // what the level scene plays in this mode
    // Unlocked when stored so and levelTemplate exists.
    bool isUnlock() const override;
    bool HasContent() const override;
    void SetIsUnlock(bool on) override;
    // Saves the mode, closes the mode screen and loads "ingame".
    void PlayMode() override;
};

class ModeSelect_Career : public ModeSelectBaseButton {
    ENGINE_TYPE(ModeSelect_Career)
};

// The free ride: always open; playing it loads the level scene, which drives the city without a mission.
class ModeSelect_FreeRide : public ModeSelectStoredButton {
    ENGINE_TYPE(ModeSelect_FreeRide)
    ModeSelect_FreeRide() { modeType = ModeTypes::Free; }
    bool isUnlock() const override { return true; }
    // Saves the mode, closes the mode screen and loads "ingame".
    void PlayMode() override;
};

class ModeSelect : public engine::Component {
    ENGINE_TYPE(ModeSelect)

    static constexpr const char* LastChooseModeIndexPrefKey = "LastChooseModeIndex";
    static inline bool isFirstShowUp = true;  // no mode screen has made its first selection in this run

    bool autoHideInStart = true;
    bool initWithLockMode = false;
    bool onlyFirstShowInitWithLockMode = false;
    bool initWithLastMode = false;
    engine::Ref<ModeSelectBaseButton> currentModeButton;
    std::vector<engine::Ref<ModeSelectBaseButton>> modeList;  // left to right

    static int LastChooseModeIndex();
    static void SetLastChooseModeIndex(int index);

    void Start() override;
    void TogglePanel(bool flag, bool init);
    void TogglePanel(bool flag) { TogglePanel(flag, false); }
    // Preselects a button (see the file note of the source) and selects it with a full refresh.
    void InitSelect();
    void OnModeSelect(ModeSelectBaseButton* button, bool forceFresh);
    void OnModeSelect(ModeSelectBaseButton* button) { OnModeSelect(button, false); }
    void OnPlayCurrentSeelctMode();
    // Every mode button below this object, inactive ones too, by world x ascending.
    void GetModeList();
};

struct ModeItems {
    engine::Ref<ModeSelectBaseButton> modeType;  // the button whose current state decides
    engine::EventBinding initAction;
    std::vector<engine::Ref<engine::GameObject>> items;
    std::string showTweenName = "ModeShow_";
    void InvokeInit() const { initAction.Invoke(); }
    static void Describe(engine::RecordBuilder<ModeItems>& r);
};

class ModeSelectUISetter : public engine::Component {
    ENGINE_TYPE(ModeSelectUISetter)

    bool setInAwake = false;
    std::vector<bool> flags;
    std::vector<ModeItems> modeItems;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SetModeUI();
    void SetModeUI(const std::vector<bool>& flags, bool all);

private:
    int m_sceneListener = -1;
};

class ModeUnlockStateItems : public engine::Component {
    ENGINE_TYPE(ModeUnlockStateItems)

    std::vector<engine::Ref<ModeSelectBaseButton>> modeList;
    std::vector<engine::Ref<engine::GameObject>> showItems, hideItems;

    void Start() override { CheckShowItems(); }
    void Update() override { CheckShowItems(); }
    void CheckShowItems();
    static void AddItem(std::vector<engine::Ref<engine::GameObject>>& show,
                        std::vector<engine::Ref<engine::GameObject>>& hide, bool flag,
                        const std::vector<engine::Ref<engine::GameObject>>& items);
    void GetModeList();
};
