#pragma once
// The title screen: plays its entrance tween "Cover", shows the stored sound and music switches on its two
// toggles and stores the player's changes through SoundSetting, opens and closes the settings panel (tween
// "Setting"), and leads to the help screen or, through the loading screen, to the garage. When the store
// cannot be saved in this run it says so once in a message box.
#include "engine/core/component.h"
#include "services/sdk_component.h"

namespace engine::ui {
class Toggle;
}

class Cover : public SDKComponent {
    ENGINE_TYPE(Cover)

    engine::Ref<engine::ui::Toggle> sound;
    engine::Ref<engine::ui::Toggle> music;
    bool isSettingOpen = false;
    // Set once the player was told that progress cannot be saved in this run (told once per run).
    static inline bool savingNoticeShown = false;

    // Plays "Cover", turns a toggle off when its stored volume is 0, then follows the toggles' changes; tells
    // the player once per run when progress cannot be saved (the store is in memory only).
    void Start() override;
    // Sound effects on (true) or muted.
    void OnSound(bool on);
    // Music on (true) or muted.
    void OnMusic(bool on);
    // Opens or closes the settings panel.
    void OnSetting();
    // Closes the settings panel.
    void OnCloseSetting();
    // Changes to the help screen.
    void OnHelp();
    // Loads the city screen through the loading screen.
    void OnPlay();
};
