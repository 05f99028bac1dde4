#pragma once
// The buttons of the stand-in garage and city selection screens: start a level of a mode, or change to another
// scene, always through the loading screen. Replaced by the real garage, mode and level lists.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "metagame/mode_info.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class PlaceholderMenu : public engine::Component {
    ENGINE_TYPE(PlaceholderMenu)
    ModeTypes modeType = ModeTypes::Mission;  // the mode PlayLevel selects
    int level = 1;                            // the level PlayLevel selects; 0: the mode's current level
    engine::Ref<engine::ui::Text> playLabel;  // shows "PLAY LEVEL " and the level PlayLevel starts
    std::vector<engine::Ref<engine::GameObject>> levelButtons;  // entry i plays level i + 1; shown when unlocked

    // Makes modeType the current mode, labels the play button and shows the buttons of the unlocked levels.
    void Start() override;
    // The level PlayLevel starts: `level`, or with 0 the mode's current level, within 1 and the level count.
    int PlayTarget() const;
    // Stores modeType and PlayTarget as the current mode and level, then loads "ingame" through "Loading".
    void PlayLevel();
    // Plays the given level of modeType when it is unlocked (level 1 always is).
    void PlayLevelNumber(int n);
    // Whether level n of modeType can be played.
    bool IsUnlocked(int n) const;
    // Loads the named scene through "Loading" (a name outside the build list is refused by the loader).
    void OpenScene(std::string sceneName);
};
