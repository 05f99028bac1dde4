#pragma once
// The title screen: plays its entrance tween "Cover", shows the stored sound and music switches on its two
// toggles and stores the player's changes through SoundSetting, opens and closes the settings panel (tween
// "Setting"), and leads to the help screen or, through the loading screen, to the garage.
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

    // Plays "Cover", turns a toggle off when its stored volume is 0, then follows the toggles' changes.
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
    // Loads the garage through the loading screen.
    void OnPlay();
};
