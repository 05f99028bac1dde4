#pragma once
// The buttons of the stand-in garage and city selection screens: start a level of a mode, or change to another
// scene, always through the loading screen. Replaced by the real garage, mode and level lists.
#include <string>

#include "engine/core/component.h"
#include "metagame/mode_info.h"

class PlaceholderMenu : public engine::Component {
    ENGINE_TYPE(PlaceholderMenu)
    ModeTypes modeType = ModeTypes::Mission;  // the mode PlayLevel selects
    int level = 1;                            // the level PlayLevel selects (clamped to >= 1)

    // Stores modeType and level as the current mode and level, then loads "ingame" through "Loading".
    void PlayLevel();
    // Loads the named scene through "Loading" (a name outside the build list is refused by the loader).
    void OpenScene(std::string sceneName);
};
