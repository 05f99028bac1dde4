/*
 * Keeps a wanted scale and a list of lock holders, and derives the engine's time scale from the
 * two. SetScale writes to the engine at once when nothing is locked, while a freeze or a release
 * only edits the list and takes effect in the next Update. Most entry points reach the manager
 * through GetInstance, which finds or creates it under a mutex; UnFreezeTime uses only an existing
 * one.
 */
#include "core/time_manager.h"

#include <algorithm>
#include <string>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(TimeManager, engine::Component)

void TimeManager::Describe(engine::TypeBuilder<TimeManager>& t) {
    t.Field("preTimeScale", &TimeManager::preTimeScale);
    t.Field("lockTimeFreezeItems", &TimeManager::lockTimeFreezeItems);
    t.Method("Init", &TimeManager::Init);
}

std::recursive_mutex TimeManager::instanceLock;

float TimeManager::scale() {
    TimeManager* tm = GetInstance();
    if (!tm) return static_cast<float>(engine::Time::timeScale);
    return tm->lockTimeFreezeItems.empty() ? tm->preTimeScale : 0.0f;
}

void TimeManager::SetScale(float value) {
    TimeManager* tm = GetInstance();
    if (!tm) return;
    tm->preTimeScale = value;
    // Under a lock only the wanted value changes: SetScale(0.5) leaves the engine at 0, and Update
    // applies 0.5 after the last release.
    if (tm->lockTimeFreezeItems.empty() && engine::Time::timeScale != static_cast<double>(value))
        engine::Time::timeScale = value;
}

bool TimeManager::IsTimeFreeze() { return scale() <= 0.001f; }

void TimeManager::FreezeTime(engine::GameObject* item) {
    TimeManager* tm = GetInstance();
    if (!tm || !item) return;
    auto& items = tm->lockTimeFreezeItems;
    if (std::find(items.begin(), items.end(), item) == items.end()) items.emplace_back(item);
}

void TimeManager::UnFreezeTime(engine::GameObject* item) {
    TimeManager* tm = UnSafeInstance();
    if (!tm || !item) return;
    auto& items = tm->lockTimeFreezeItems;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

TimeManager* TimeManager::GetInstance() {
    std::lock_guard<std::recursive_mutex> guard(instanceLock);
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    for (TimeManager* found : engine::FindObjectsOfType<TimeManager>()) {
        // A manager already marked for destruction can still be found, so it must not be chosen.
        if (found->willDestroy || found->IsDestroyPending()) continue;
        if (!instance) {
            instance = found;
            found->Init();
        } else {
            engine::Destroy(found->gameObject());
        }
    }
    if (!instance) {
        engine::GameObject* go = engine::GameObject::Create("TimeManager");
        TimeManager* tm = go->AddComponent<TimeManager>();
        instance = tm;
        // Adding the component may have run Awake and Init already; the initialised flag turns
        // this call into a no-op then.
        tm->Init();
        if (dontDestroyOnLoad) engine::Engine::Current()->KeepAcrossLoads(go);
    }
    return instance.Get();
}

void TimeManager::Awake() {
    {
        std::lock_guard<std::recursive_mutex> guard(instanceLock);
        // GetInstance may have picked this object before its Awake ran, so only a different
        // instance makes it a duplicate.
        if (instance && instance.Get() != this) {
            willDestroy = true;
            engine::Destroy(gameObject());
            return;
        }
        if (!instance) instance = this;
        Init();
    }
    if (dontDestroyOnLoad && instance)
        if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(instance->gameObject());
}

void TimeManager::Init() {
    if (initialised) return;
    initialised = true;
    preTimeScale = static_cast<float>(engine::Time::timeScale);
    gameObject()->SetName("TimeManager");
}

void TimeManager::Update() {
    if (willDestroy) return;
    if (lockTimeFreezeItems.empty()) {
        const float s = preTimeScale;
        if (engine::Time::timeScale != static_cast<double>(s)) {
            engine::Time::timeScale = s;
            engine::Log("Fix TimeSale :" + engine::text::FormatFloat(s), this);
        }
        return;
    }
    engine::Time::timeScale = 0.0;
    // If this drops the last holder, time stays at 0 until the next Update.
    MorvelMethod::ClearNullItem(lockTimeFreezeItems);
}
