/*
 * Enabling adds this object to the lock list in TimeManager and disabling removes it; this class
 * keeps no record of the lock itself. The two directions have separate conditions, so a freeze
 * caused by alwaysFreeze ends on disable only if alwaysUnFreeze is set or the scene name matches
 * at that moment.
 */
#include "core/time_freezer.h"

#include "core/time_manager.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"

ENGINE_COMPONENT(TimeFreezer, engine::Component)

void TimeFreezer::Describe(engine::TypeBuilder<TimeFreezer>& t) {
    t.Field("alwaysFreeze", &TimeFreezer::alwaysFreeze);
    t.Field("alwaysUnFreeze", &TimeFreezer::alwaysUnFreeze);
    t.Field("freezeTimeSceneKeywords", &TimeFreezer::freezeTimeSceneKeywords);
    // The cast picks the overload without parameters, since a static one shares the name.
    t.Method("FreezeTime", static_cast<void (TimeFreezer::*)()>(&TimeFreezer::FreezeTime));
    t.Method("UnFreezeTime", static_cast<void (TimeFreezer::*)()>(&TimeFreezer::UnFreezeTime));
}

void TimeFreezer::OnEnable() {
    if (alwaysFreeze || SceneKeywordMatches()) FreezeTime();
}

void TimeFreezer::OnDisable() {
    if (alwaysUnFreeze || SceneKeywordMatches()) UnFreezeTime();
}

void TimeFreezer::FreezeTime() { TimeManager::FreezeTime(gameObject()); }
void TimeFreezer::UnFreezeTime() { TimeManager::UnFreezeTime(gameObject()); }
void TimeFreezer::FreezeTime(engine::GameObject* item) { TimeManager::FreezeTime(item); }
void TimeFreezer::UnFreezeTime(engine::GameObject* item) { TimeManager::UnFreezeTime(item); }

bool TimeFreezer::SceneKeywordMatches() const {
    if (freezeTimeSceneKeywords.empty()) return false;
    engine::Engine* e = engine::Engine::Current();
    engine::Scene* scene = e ? e->ActiveScene() : nullptr;
    // With no engine or no active scene the name stays empty instead of failing.
    const std::string name = engine::text::ToUpperInvariant(scene ? scene->name() : std::string());
    for (const std::string& k : freezeTimeSceneKeywords)
        if (engine::text::Contains(name, engine::text::ToUpperInvariant(k))) return true;
    return false;
}
