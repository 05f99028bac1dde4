#pragma once
// Static game settings: the game and free-ride sub-modes, reward amounts and three city unlock keys.
// Nothing in the game reads them yet; they are kept for content that may.
#include "engine/core/component.h"

enum class GameMode { Normal = 0, Treasure_hunt = 1 };
enum class FreeModeClasee { Free_Car = 0, Free_Plane = 1 };

class GameConfiguration : public engine::Component {
    ENGINE_TYPE(GameConfiguration)
    static GameMode gameMode;
    static FreeModeClasee freeMode;
    static constexpr int TreasureRewardMoney = 2000;
    static constexpr int CheckPointRewardMoney = 500;
    static constexpr int OilConsume = 10;
    static constexpr int NeedUnlockStar = 36;
    static constexpr const char* Scene1FreeUnlock = "scene1Freeunlock";
    static constexpr const char* Scene2FreeUnlock = "scene2Freeunlock";
    static constexpr const char* Scene2LevelUnlock = "scene2Levelunlock";

    static GameMode GetGameMode() { return gameMode; }
    static FreeModeClasee GetFreeMode() { return freeMode; }
    static void ChangeGameMode(GameMode mode) { gameMode = mode; }
    static void ChangeFreeMode(FreeModeClasee mode) { freeMode = mode; }
    static bool isNormalMode() { return gameMode == GameMode::Normal; }
    // The sum of nowStars over every unlocked row of "LevelData".
    static int GetNowUnLockStar();
    // Whether the key holds 1 (default 0).
    static bool GetScene1FreeUnlockState();
    static bool GetScene2FreeUnlockState();
    static bool GetScene2LevelUnlockState();
    // Writes 1 under the key.
    static void SetScene1FreeUnlockMode();
    static void SetScene2FreeUnlockMode();
    static void SetScene2LevelUnlockMode();
};
