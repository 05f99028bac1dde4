#pragma once
// Takes a time-freeze lock for its own object while enabled (open tips, the big map, promotion panels) and
// releases it when disabled, either always or only in scenes whose name contains one of its keywords.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class TimeFreezer : public engine::Component {
    ENGINE_TYPE(TimeFreezer)

    bool alwaysFreeze = false;
    bool alwaysUnFreeze = false;
    // Upper-cased, matched against the upper-cased active scene name; an empty keyword matches every scene.
    std::vector<std::string> freezeTimeSceneKeywords;

    void OnEnable() override;
    void OnDisable() override;

    // Takes / releases the lock of this component's object (bound to UI events).
    void FreezeTime();
    void UnFreezeTime();
    // Takes / releases the lock of any object.
    static void FreezeTime(engine::GameObject* item);
    static void UnFreezeTime(engine::GameObject* item);

    // Whether the active scene's name contains one of the keywords (case-insensitive).
    bool SceneKeywordMatches() const;
};
