/*
 * Writes a mode and a level into the shared game state and then loads "ingame", so the choice
 * travels through that state and not as an argument of the load. The mode is set before a stored
 * level, level count or level data is used, because these belong to the current mode. For that
 * reason the const queries PlayTarget and IsUnlocked can also change the shared mode.
 */
#include "metagame/placeholder_menu.h"

#include <algorithm>

#include "core/level_select.h"
#include "core/loading.h"
#include "core/main.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"

ENGINE_COMPONENT(PlaceholderMenu, engine::Component)
void PlaceholderMenu::Describe(engine::TypeBuilder<PlaceholderMenu>& t) {
    t.Field("modeType", &PlaceholderMenu::modeType);
    t.Field("level", &PlaceholderMenu::level);
    t.Field("playLabel", &PlaceholderMenu::playLabel);
    t.Field("levelButtons", &PlaceholderMenu::levelButtons);
    t.Method("PlayLevel", &PlaceholderMenu::PlayLevel);
    t.Method("PlayLevelNumber", &PlaceholderMenu::PlayLevelNumber);
    t.Method("OpenScene", &PlaceholderMenu::OpenScene);
}

void PlaceholderMenu::Start() {
    // The current level is stored per mode (nowlevel or nowPipeLevel): the mode first.
    ModeInfo::GetSington()->SetNowModeType(modeType);
    if (engine::ui::Text* label = playLabel.Get())
        label->SetText("PLAY LEVEL " + engine::text::FormatInt(PlayTarget()));
    for (size_t i = 0; i < levelButtons.size(); ++i)
        UnlockTypePanel::ToggleOjectActive(levelButtons[i], IsUnlocked(static_cast<int>(i) + 1));
}

int PlaceholderMenu::PlayTarget() const {
    int n = level;
    if (n <= 0) {
        ModeInfo::GetSington()->SetNowModeType(modeType);
        n = Main::Sington()->nowlevel();
        const int count = LevelSelect::GetNowModeLevelCount();
        // With 10 levels and a stored level of 11 this gives 10; a count of 0 sets no upper bound.
        if (count > 0) n = std::min(n, count);
    }
    return std::max(1, n);
}

bool PlaceholderMenu::IsUnlocked(int n) const {
    // Level 1 returns before the mode is set and needs no level data.
    if (n == 1) return true;
    ModeInfo::GetSington()->SetNowModeType(modeType);
    if (n < 1 || n > LevelSelect::GetNowModeLevelCount()) return false;
    auto data = Main::Sington()->GetNowLevelData(n);
    return data && data->isunlock.Get();
}

void PlaceholderMenu::PlayLevel() {
    // PlayTarget sets the mode only when `level` is 0 or less, so it is set below before the level
    // is stored.
    const int n = PlayTarget();
    ModeInfo::GetSington()->SetNowModeType(modeType);
    Main::Sington()->SetNowlevel(n);
    Loading::LoadScene("ingame", "Loading");
}

void PlaceholderMenu::PlayLevelNumber(int n) {
    // Start sets the buttons' visibility only once, so the lock is checked again at the press.
    if (!IsUnlocked(n)) {
        engine::Log("Level " + engine::text::FormatInt(n) + " is locked", this);
        return;
    }
    ModeInfo::GetSington()->SetNowModeType(modeType);
    Main::Sington()->SetNowlevel(n);
    Loading::LoadScene("ingame", "Loading");
}

void PlaceholderMenu::OpenScene(std::string sceneName) { Loading::LoadScene(sceneName, "Loading"); }
