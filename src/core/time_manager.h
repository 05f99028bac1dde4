#pragma once
// The one owner of the engine's time scale. Callers set a wanted scale (1 normal, 0.5 slow motion, 0 pause);
// independently any scene object may hold a freeze lock, and while one is held the engine scale is forced to
// 0 every frame. When the last lock goes, the wanted scale comes back on the next frame.
#include <mutex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class TimeManager : public engine::Component {
    ENGINE_TYPE(TimeManager)

    // The wanted scale (replaced by the engine's current scale when the manager initialises).
    float preTimeScale = 1.0f;
    // Scene objects holding a freeze lock, without duplicates; destroyed holders are dropped every frame.
    std::vector<engine::Ref<engine::GameObject>> lockTimeFreezeItems;
    bool initialised = false;
    bool willDestroy = false;

    static inline engine::Ref<TimeManager> instance;
    static inline bool dontDestroyOnLoad = true;
    // Guards creation of the singleton (recursive: creating one runs its creation hook inside).
    static std::recursive_mutex instanceLock;

    // 0 while any lock is held, else the wanted scale.
    static float scale();
    // Sets the wanted scale; applied to the engine at once unless a lock is held.
    static void SetScale(float value);
    // True when scale() <= 0.001 (a pause counts).
    static bool IsTimeFreeze();
    // Adds a lock held by the object (once), creating the manager if needed.
    static void FreezeTime(engine::GameObject* item);
    // Removes the object's lock; never creates the manager.
    static void UnFreezeTime(engine::GameObject* item);

    // The singleton: the live one, else the first found in the loaded scenes (others destroyed), else a new one.
    static TimeManager* GetInstance();
    static TimeManager* Instance() { return GetInstance(); }
    // The current singleton, possibly null; never creates one.
    static TimeManager* UnSafeInstance() { return instance.Get(); }

    int lockTimeFreezeItemsCount() const { return static_cast<int>(lockTimeFreezeItems.size()); }
    bool WillBeDestroyed() const { return willDestroy; }

    // Creation hook: a second manager destroys its own object; the first becomes the singleton and is kept.
    void Awake() override;
    // Runs once: takes the engine's current scale as the wanted one and names the object after the type.
    virtual void Init();
    // Enforces the scale: 0 under a lock (then drops destroyed holders), else the wanted scale.
    void Update() override;
};
