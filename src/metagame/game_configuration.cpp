/*
 * Keeps the unlock flags in the preferences store as integers, where a missing key reads as
 * locked, and adds up level stars. The two modes live in static memory, so they return to their
 * starting values with each launch.
 */
#include "metagame/game_configuration.h"

#include "core/level_data_record.h"
#include "core/main.h"
#include "engine/data/prefs.h"

using engine::Prefs;

GameMode GameConfiguration::gameMode = GameMode::Normal;
FreeModeClasee GameConfiguration::freeMode = FreeModeClasee::Free_Plane;

ENGINE_COMPONENT_NO_FIELDS(GameConfiguration, engine::Component)

int GameConfiguration::GetNowUnLockStar() {
    int stars = 0;
    // Stars on locked rows do not count: unlocked rows with 3 and 2 and a locked one with 1 give
    // 5.
    for (const auto& level : Main::Sington()->GetAnyData<LevelDataRecord>(LevelDataRecord::kTable))
        if (level && level->isunlock.Get()) stars += level->nowStars.Get();
    return stars;
}

bool GameConfiguration::GetScene1FreeUnlockState() { return Prefs::GetInt(Scene1FreeUnlock, 0) == 1; }
bool GameConfiguration::GetScene2FreeUnlockState() { return Prefs::GetInt(Scene2FreeUnlock, 0) == 1; }
bool GameConfiguration::GetScene2LevelUnlockState() { return Prefs::GetInt(Scene2LevelUnlock, 0) == 1; }
void GameConfiguration::SetScene1FreeUnlockMode() { Prefs::SetInt(Scene1FreeUnlock, 1); }
void GameConfiguration::SetScene2FreeUnlockMode() { Prefs::SetInt(Scene2FreeUnlock, 1); }
void GameConfiguration::SetScene2LevelUnlockMode() { Prefs::SetInt(Scene2LevelUnlock, 1); }
