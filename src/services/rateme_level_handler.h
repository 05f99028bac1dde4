#pragma once
// The rate-me flow: won levels are reported here with the action that continues the win flow; after enough
// new distinct levels the player may be asked to rate the game, and the continuation runs once the question
// is closed, or at once when no question is asked. The handler is persistent, one per run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

class RatemeLevelHandler : public engine::Component {
    ENGINE_TYPE(RatemeLevelHandler)

    static inline engine::Ref<RatemeLevelHandler> instance;

    // New distinct completed levels needed since the last question.
    int showRatemeLevelInterval = 3;
    // At creation, count only levels completed from now on.
    bool countLevelOnlyCurrentPlay = false;
    // Questions allowed (per launch with countLimitOnlyCurrentPlay).
    int showRatemeCountLimit = 2;
    bool countLimitOnlyCurrentPlay = true;
    std::vector<std::string> nowLevelIds;
    std::vector<std::string> preLevelIds;
    bool hasTwoLevel = true;
    // Ask only at a level completion; otherwise after the next scene load.
    bool onlyShowDiaglogAfterGameCompleteMenu = true;
    bool canShowDialgoNow = false;
    bool sceneChangeFlagWhileDelay = false;
    // The continuation run once when the question closes.
    std::function<void()> onCloseCallBack;

    static constexpr const char* nowLevelPrefsKey = "Rateme_nowLevel";
    static constexpr const char* preLevelPrefsKey = "Rateme_preLevel";
    static constexpr const char* nowShowRatemeCountPrefsKey = "Rateme_nowShowRateme";

    // The live handler, creating an object "RatemeLevelHandler" with it when there is none.
    static RatemeLevelHandler* GetInstance();
    static RatemeLevelHandler* Instance() { return GetInstance(); }
    // The live handler or null, never creating one.
    static RatemeLevelHandler* UnSafeInstance() { return instance.Get(); }

    // Creation: a second handler destroys its own object; the first becomes the instance and is kept.
    void Awake() override;
    void OnDestroy() override;
    // After every scene load: marks it, and asks now when questions wait for a scene load.
    void OnSceneLoaded();

    // Records the level and keeps the continuation; asks now when allowed, else runs it at once.
    void CompleteLevel(const std::string& levelId, std::function<void()> callBack);
    // Records a new distinct level id (a repeated one only logs) and re-evaluates the rule.
    void CompleteLevelWithoutDialog(const std::string& levelId);
    // canShowDialgoNow = enough new levels, questions left, and rate-me not disabled.
    void CheckLevelTrigger();
    // Asks when no scene was loaded since the completion and the rule allows it; else closes at once.
    void ShowRatemeDialogWithCheck();
    // Shows the question in the message box: two steps (enjoying? then the stars) or one (rate us?).
    void ShowRatemeDialog();
    // Takes the continuation, clears it and runs it when present.
    void OnRatemeDialogClose();
    void UpdatePreLevel();
    void AddShowRateMe();
    void OnShowRateMe();
    void ResetPlayerPrefs();

    // Number of ids stored under "Rateme_nowLevel".
    static int PlayedLevelCount();
    // The ids joined by ","; empty for no ids.
    static std::string List2String(const std::vector<std::string>& list);
    // Replaces the list by the text split at ","; an empty first piece is dropped.
    static void String2List(std::vector<std::string>& list, std::string_view text);

private:
    bool willDestroy_ = false;
    int loadedListener_ = -1;
};
