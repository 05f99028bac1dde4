#pragma once
// The engine runtime: loaded scenes, the frame loop, lifecycle plumbing, routines, timed invocations and
// deferred destroys. One instance is current at a time (the app's or a test world's).
//
// One frame, in order: Input systems (input, queued platform answers) -> pending Starts -> fixed steps
// (per accumulated game-time step, at most 20, none at time scale 0: FixedUpdate, Physics systems with the
// simulation and its contact callbacks, then routines waiting for the fixed step, then pending Starts) ->
// pending Starts -> Update -> routines -> timed invocations -> Tween systems -> Animation systems -> LateUpdate
// -> Render systems -> OnGui and Gui systems -> end-of-frame routines -> deferred destroys -> EndOfFrame
// systems (scene loads) -> deferred destroys made by them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

enum class Phase { Input, Physics, Tween, Animation, Render, Gui, EndOfFrame, Count };

class Engine;

// An engine module that installs itself into every engine (its systems, its per-engine state). Modules
// register once from their own .cpp with a static EngineModuleRegistrar.
struct EngineModule {
    std::string name;
    int order = 0;  // lower installs first, uninstalls last
    std::function<void(Engine&)> install;
    std::function<void(Engine&)> uninstall;
};
struct EngineModuleRegistrar {
    explicit EngineModuleRegistrar(EngineModule m);
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine, or nullptr.
    static Engine* Current();
    // True for an engine made by a test world (modules install their test stand-ins then).
    bool isTestWorld() const { return testWorld_; }
    explicit Engine(bool testWorld);

    // Runs one frame of `realDeltaSeconds` of real time.
    void Frame(double realDeltaSeconds);

    // Systems: engine modules (physics, tweens, rendering, scene loads...) hook into the frame here.
    int AddSystem(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveSystem(int id);

    // Holds of the game clock (a full-screen presentation over play): while any returns true at the start of a
    // frame, that frame runs with no game time (deltaTime 0, time, fixed steps and physics stand; routines and
    // invocations waiting on game seconds wait), as at time scale 0 but without touching Time::timeScale.
    // Real time, unscaled tweens and the frame's systems go on.
    void AddGameClockHold(std::function<bool()> held);
    bool gameClockHeld() const { return clockHeld_; }

    // Scenes.
    Scene* CreateScene(std::string name, int buildIndex = -1);
    Scene* ActiveScene() const { return active_; }
    void SetActiveScene(Scene* s);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(std::string_view name) const;
    // Destroys every root of the scene at once and removes the scene.
    void UnloadSceneNow(Scene* s);
    bool isUnloadingScene() const { return unloadingDepth_ > 0; }
    // The scene objects go to when kept across loads (made on first use; enumerated after all others).
    Scene* KeptScene();
    Scene* KeptSceneIfAny() const { return kept_.get(); }
    // Moves a root object (or the root of an object) into the kept scene.
    void KeepAcrossLoads(GameObject* go);
    long fixedStepCount() const { return fixedStepCount_; }

    // Construction batches: while one is open, new components are not awoken; closing the outermost
    // batch awakes and enables every object made in it, in creation order.
    void BeginConstruction();
    void EndConstruction();
    bool inConstruction() const { return constructionDepth_ > 0; }

    // Application events to every component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // Asks the host to quit (the app loop reads it).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Exception boundary around one hook call: logs "<what> in <hook> of <object>" and returns false.
    template <class F>
    static bool SafeCall(const Object* ctx, const char* hook, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& ex) {
            ReportException(ctx, hook, ex.what());
        } catch (...) {
            ReportException(ctx, hook, "unknown exception");
        }
        return false;
    }
    static void ReportException(const Object* ctx, const char* hook, const char* what);

    // Internal plumbing used by GameObject / Component.
    void OnComponentAdded(Component* c);
    void OnObjectCreated(GameObject* go);
    void ActivateComponent(Component* c);    // Awake if needed, OnEnable if enabled, queue Start
    void DeactivateComponent(Component* c);  // OnDisable if enabled
    void StopRoutinesOf(const GameObject* go);
    void StopRoutinesOf(const Component* c);
    void QueueDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void AddInvoke(Component* owner, std::function<void()> fn, std::string name, double first, double period,
                   bool repeating);
    void CancelInvokes(const Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name, bool any) const;
    size_t RoutineCount() const;

private:
    struct System { int id; Phase phase; int order; std::function<void()> fn; };
    struct Invocation {
        Ref<Component> owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double period;
        bool repeating;
        bool cancelled = false;
        long frameAdded = 0;
    };
    struct PendingDestroy { Ref<Object> obj; double due; };

    void RunSystems(Phase p);
    void RunPendingStarts();
    void RunFixedSteps();
    template <class F> void ForEachLiveComponent(F&& f);
    void ResumeRoutines(int kind);
    void ResumeOne(detail::RoutineState& st);
    void CleanupRoutines();
    static void UnwindRoutine(detail::RoutineState& st);
    void RunInvocations();
    void RunDeferredDestroys();
    void CompactComponents();
    void DestroyObjectTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DeleteGameObject(GameObject* go);

    std::vector<System> systems_;
    int nextSystemId_ = 1;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> kept_;
    long fixedStepCount_ = 0;
    int nextSceneHandle_ = 1;
    std::vector<Component*> components_;  // every live component, creation order (nullptr = removed)
    size_t removedComponents_ = 0;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<std::unique_ptr<detail::RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<Invocation> invocations_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<Ref<GameObject>> constructed_;
    int constructionDepth_ = 0;
    int unloadingDepth_ = 0;
    double fixedAccumulator_ = 0;
    std::vector<std::function<bool()>> clockHolds_;
    bool clockHeld_ = false;
    bool quitRequested_ = false;
    bool inEndOfFrame_ = false;
    Engine* previous_ = nullptr;
    bool testWorld_ = false;
    std::vector<const EngineModule*> installed_;
};

namespace detail {
struct RoutineState {
    uint64_t id = 0;
    Ref<Component> owner;
    std::vector<Routine::Handle> stack;  // innermost last
    int kind = 0;                        // 0 running/ready, 1 next frame, 2 game seconds, 3 real seconds,
                                         // 4 until, 5 end of frame, 6 fixed step
    double until = 0;
    long frame = 0;
    long fixedStep = 0;
    std::function<bool()> predicate;
    bool stopped = false;
    bool running = false;
    bool suspendedInEndOfFrame = false;
};
}  // namespace detail

}  // namespace engine
