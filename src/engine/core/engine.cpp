/*
 * Runs the game loop and owns the scenes, routines, timed calls and destroy queue. Frame sets the
 * clocks, then goes through input, starts, fixed steps, Update, waiting routines, timed calls,
 * tween, animation, LateUpdate, render, GUI, end of frame and the queued destroys. Code called on
 * the way may add, stop or destroy things, so stopping is done by flag, destroyed components leave
 * null slots, and loops go by index or over a copied or moved list. Component hooks and systems
 * run through SafeCall, while errors in routines are caught in ResumeOne.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}
std::string NameOf(const Object* o) { return o ? o->DebugName() : std::string(); }
}  // namespace

// ---- routine awaiters ----

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<>) const {
    if (!state) return;
    // Records what the routine waits for: 1 next frame, 2 game seconds, 3 real seconds, 4
    // predicate, 5 end of frame, 6 fixed step. The frame and step counts let ResumeRoutines tell a
    // wait that has just begun from an older one.
    state->kind = kind;
    state->frame = Time::frameCount;
    Engine* e = Engine::Current();
    state->fixedStep = e ? e->fixedStepCount() : 0;
    state->suspendedInEndOfFrame = false;
    // Deadlines are absolute: a 2 second wait begun at game time 10 is due at 12. Stopping game
    // time holds back kind 2 but not kind 3.
    if (kind == 2) state->until = Time::time + amount;
    if (kind == 3) state->until = Time::realtimeSinceStartup + amount;
}

void Routine::promise_type::SetPredicate(std::function<bool()> p, bool negate) {
    if (!state) return;
    if (negate) state->predicate = [p = std::move(p)] { return !p(); };
    else state->predicate = std::move(p);
}

// Ownership of the child's frame passes to the awaiter and then to the state's stack, from which
// ResumeOne or UnwindRoutine destroys it.
Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return NestedAwaiter{state, child.Release()};
}

// Returning the child's handle starts it at once, inside the same resume() call. It shares the
// parent's state, so a wait in the child holds up the whole stack, whose innermost frame is at the
// back.
std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(std::coroutine_handle<>) const {
    child.promise().state = state;
    state->stack.push_back(child);
    state->kind = 0;
    return child;
}

// ---- engine ----

namespace {
// Allocated on first use and never freed, so registrars in different source files can add to it
// during static initialisation, whatever order they run in.
std::vector<EngineModule>& Modules() {
    static auto* modules = new std::vector<EngineModule>();
    return *modules;
}
}  // namespace

// The sort is stable, so modules of equal order keep their registration order. It moves the
// entries, and installed_ points at them, so registration belongs before an engine is built.
EngineModuleRegistrar::EngineModuleRegistrar(EngineModule m) {
    auto& mods = Modules();
    mods.push_back(std::move(m));
    std::stable_sort(mods.begin(), mods.end(), [](const EngineModule& a, const EngineModule& b) { return a.order < b.order; });
}

Engine::Engine() : Engine(false) {}

Engine::Engine(bool testWorld) : testWorld_(testWorld) {
    // Engines nest: the destructor puts the previous one back, so they must be destroyed in
    // reverse order of creation. This one becomes current before the first scene and the modules,
    // which may ask for Engine::Current().
    previous_ = CurrentEngine();
    CurrentEngine() = this;
    Time::Reset();
    SetLogContextNamer([](const Object* o) { return o->DebugName(); });
    active_ = CreateScene("Untitled", -1);
    for (const EngineModule& m : Modules()) {
        if (m.install) SafeCall(nullptr, m.name.c_str(), [&] { m.install(*this); });
        installed_.push_back(&m);
    }
}

// Objects and their hooks go first, then coroutine frames, then modules in reverse order of
// installation. The engine stays current until the end, so hooks and uninstallers can still reach
// it.
Engine::~Engine() {
    // Everything still loaded is destroyed with its hooks, kept objects last.
    while (!scenes_.empty()) UnloadSceneNow(scenes_.back().get());
    if (kept_) {
        ++unloadingDepth_;
        auto roots = kept_->roots();
        for (GameObject* r : roots)
            if (r->IsAlive()) DestroyObjectTree(r);
        kept_.reset();
        --unloadingDepth_;
    }
    for (auto& st : routines_) UnwindRoutine(*st);
    routines_.clear();
    for (auto it = installed_.rbegin(); it != installed_.rend(); ++it)
        if ((*it)->uninstall) SafeCall(nullptr, (*it)->name.c_str(), [&] { (*it)->uninstall(*this); });
    CurrentEngine() = previous_;
}

Engine* Engine::Current() { return CurrentEngine(); }

void Engine::ReportException(const Object* ctx, const char* hook, const char* what) {
    LogError(std::string("Exception in ") + hook + " of " + NameOf(ctx) + ": " + what, ctx);
}

// Keeps systems_ sorted by phase, then by order; equal entries stay in the order they were added.
// The id returned is the key for RemoveSystem.
int Engine::AddSystem(Phase phase, std::function<void()> fn, int order) {
    const int id = nextSystemId_++;
    systems_.push_back({id, phase, order, std::move(fn)});
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void Engine::RemoveSystem(int id) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; }),
                   systems_.end());
}

void Engine::RunSystems(Phase p) {
    // The functions are copied out first, so a system may add or remove systems while it runs. A
    // system removed during the pass still runs in it.
    std::vector<std::function<void()>> run;
    for (auto& s : systems_)
        if (s.phase == p) run.push_back(s.fn);
    for (auto& fn : run) SafeCall(nullptr, "system", fn);
}

Scene* Engine::CreateScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex, nextSceneHandle_++));
    return scenes_.back().get();
}

void Engine::SetActiveScene(Scene* s) {
    if (s) active_ = s;
}

Scene* Engine::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Made on first use and held outside scenes_, so FindScene does not find it and the destructor
// handles it separately.
Scene* Engine::KeptScene() {
    if (!kept_) kept_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, nextSceneHandle_++);
    return kept_.get();
}

void Engine::KeepAcrossLoads(GameObject* go) {
    if (!go) return;
    // The whole tree moves, whichever of its objects was passed, because scenes list roots only. A
    // root that is already kept returns early and is not listed twice.
    GameObject* root = go->transform()->root()->gameObject();
    Scene* kept = KeptScene();
    if (root->rootScene() == kept) return;
    if (Scene* old = root->rootScene()) {
        auto& roots = old->mutableRoots();
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    root->SetSceneInternal(kept);
    root->keptAcrossLoads = true;
    kept->mutableRoots().push_back(root);
}

void Engine::UnloadSceneNow(Scene* s) {
    if (!s) return;
    ++unloadingDepth_;
    // A copy, because DestroyObjectTree edits the root list. The scene is checked again for each
    // root because a hook may have moved it to the kept scene meanwhile.
    auto roots = s->roots();
    for (GameObject* r : roots)
        if (r->IsAlive() && r->rootScene() == s) DestroyObjectTree(r);
    s->SetLoaded(false);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
    if (it != scenes_.end()) {
        // Keeps the scene alive until active_ has been compared with it. The first remaining scene
        // then becomes active, or none.
        std::unique_ptr<Scene> hold = std::move(*it);
        scenes_.erase(it);
        if (active_ == s) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
    --unloadingDepth_;
}

void Engine::BeginConstruction() { ++constructionDepth_; }

// Only the outermost End activates what was created in between, so hooks meet a finished set of
// objects. Begin, Begin, End, End takes the depth through 1, 2, 1, 0, and the list runs at 0.
void Engine::EndConstruction() {
    if (constructionDepth_ <= 0) return;
    if (--constructionDepth_ > 0) return;
    auto list = std::move(constructed_);
    constructed_.clear();
    for (auto& r : list) {
        GameObject* go = r.Get();
        if (!go || !go->activeInHierarchy()) continue;
        for (size_t i = 0; i < go->components().size(); ++i) {
            ActivateComponent(go->components()[i].get());
            if (!go->IsAlive() || !go->activeInHierarchy()) break;
        }
    }
}

void Engine::OnObjectCreated(GameObject* go) {
    if (constructionDepth_ > 0) constructed_.emplace_back(go);
}

// The slot lets removal null the entry without a search; CompactComponents rewrites it when
// entries move.
void Engine::OnComponentAdded(Component* c) {
    c->updateSlot_ = static_cast<int>(components_.size());
    components_.push_back(c);
}

// Takes a component as far as its state allows, and repeated calls do not repeat a step. Awake
// runs once, even when disabled; OnEnable and the Start queue need enabled_. Each flag is set
// before its hook, so a hook that leads back here does not run again.
void Engine::ActivateComponent(Component* c) {
    if (!c || !c->IsAlive() || c->IsDestroyPending()) return;
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, "Awake", [c] { c->Awake(); });
        if (!c->IsAlive() || !go->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall(c, "OnEnable", [c] { c->OnEnable(); });
    }
    if (c->enabled_ && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStarts_.emplace_back(c);
    }
}

// Clearing enableCalled_ first ties OnDisable to an earlier OnEnable and keeps a nested call from
// running it twice.
void Engine::DeactivateComponent(Component* c) {
    if (!c || !c->enableCalled_) return;
    c->enableCalled_ = false;
    SafeCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::RunPendingStarts() {
    // Start may queue more starts, so rounds go on until the queue is empty. After 64 rounds the
    // rest waits for the next call, so an endless chain cannot block the frame.
    for (int guard = 0; guard < 64 && !pendingStarts_.empty(); ++guard) {
        auto list = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& r : list) {
            Component* c = r.Get();
            if (!c) continue;
            // Cleared before the test below, so that ActivateComponent can queue the component
            // again if it is skipped now.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            SafeCall(c, "Start", [c] { c->Start(); });
        }
    }
}

template <class F>
void Engine::ForEachLiveComponent(F&& f) {
    // Goes by index and reads the size each time, since hooks may append and reallocate the
    // vector. Requiring started_ keeps Update from running before Start.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->enabled_ || c->IsDestroyPending()) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;
        f(c);
    }
}

// Frame asks each hold once; a single true stops game time for that frame while unscaled time goes
// on.
void Engine::AddGameClockHold(std::function<bool()> held) { clockHolds_.push_back(std::move(held)); }

void Engine::RunFixedSteps() {
    const double dt = Time::fixedDeltaTime;
    if (dt <= 0) return;
    // Saves up game time and spends it in steps of dt. With dt 0.02 and frames of 0.05, the first
    // frame runs 2 steps and keeps 0.01; the second has 0.06 and runs 3. The 1e-9 absorbs rounding
    // that would leave a full step just short.
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    const double saved = Time::deltaTime;
    while (fixedAccumulator_ + 1e-9 >= dt && steps < 20) {
        fixedAccumulator_ -= dt;
        ++steps;
        ++fixedStepCount_;
        Time::fixedTime += dt;
        Time::inFixedTimeStep = true;
        // Code that reads deltaTime sees the step length during a step; the frame's own value is
        // back before pending starts run.
        Time::deltaTime = dt;
        ForEachLiveComponent([](Component* c) { SafeCall(c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
        RunSystems(Phase::Physics);
        ResumeRoutines(6);
        Time::inFixedTimeStep = false;
        Time::deltaTime = saved;
        RunPendingStarts();
    }
    if (steps == 20) fixedAccumulator_ = 0;  // far behind: drop the backlog instead of spiralling
}

void Engine::Frame(double realDt) {
    if (realDt < 0 || !std::isfinite(realDt)) realDt = 0;
    Time::unscaledDeltaTime = realDt;
    Time::realtimeSinceStartup += realDt;
    Time::unscaledTime += realDt;
    clockHeld_ = false;
    for (const auto& held : clockHolds_)
        if (held && held()) clockHeld_ = true;
    const double scale = clockHeld_ ? 0.0 : (Time::timeScale > 0 ? Time::timeScale : 0.0);
    // The cap applies before scaling: with a cap of 0.1 and a scale of 2, a 0.5 second stall moves
    // game time by 0.2.
    Time::deltaTime = std::min(realDt, Time::maximumDeltaTime) * scale;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    RunSystems(Phase::Input);
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    // A component whose Start is queued from here on waits for the next frame, since Frame does
    // not call RunPendingStarts again.
    ForEachLiveComponent([](Component* c) { SafeCall(c, "Update", [c] { c->Update(); }); });
    ResumeRoutines(1);
    RunInvocations();
    RunSystems(Phase::Tween);
    RunSystems(Phase::Animation);
    ForEachLiveComponent([](Component* c) { SafeCall(c, "LateUpdate", [c] { c->LateUpdate(); }); });
    RunSystems(Phase::Render);
    ForEachLiveComponent([](Component* c) { SafeCall(c, "OnGui", [c] { c->OnGui(); }); });
    RunSystems(Phase::Gui);
    inEndOfFrame_ = true;
    ResumeRoutines(5);
    inEndOfFrame_ = false;
    RunDeferredDestroys();
    RunSystems(Phase::EndOfFrame);
    // The second pass takes objects that end-of-frame systems destroyed. Cleanup follows because
    // destruction stops routines and empties component slots.
    RunDeferredDestroys();
    CleanupRoutines();
    CompactComponents();
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!owner || !routine.valid()) return {};
    GameObject* go = owner->gameObject();
    // Only the object must be active; a disabled component can still start routines.
    if (!go || !go->activeInHierarchy() || owner->IsDestroyPending()) {
        LogError("Routine couldn't be started because the game object '" + NameOf(go) + "' is inactive!", owner);
        return {};
    }
    auto st = std::make_unique<detail::RoutineState>();
    st->id = nextRoutineId_++;
    st->owner = owner;
    Routine::Handle h = routine.Release();
    h.promise().state = st.get();
    st->stack.push_back(h);
    detail::RoutineState* raw = st.get();
    // Listed before the first resume, so the body can already be stopped by calls it makes. The
    // unique_ptr keeps raw valid if the body starts more routines and the vector grows. The body
    // runs to its first wait before this method returns.
    routines_.push_back(std::move(st));
    const uint64_t id = raw->id;
    ResumeOne(*raw);
    return RoutineHandle{id};
}

// Resumes the innermost frame, then looks at the back of the stack again, because awaiting a child
// pushes onto it. A finished child is popped and its parent resumed in the same loop; a frame that
// is still waiting ends the loop.
void Engine::ResumeOne(detail::RoutineState& st) {
    st.running = true;
    bool resume = true;
    while (!st.stopped && !st.stack.empty()) {
        if (resume) {
            st.kind = 0;
            st.stack.back().resume();
            resume = false;
        }
        Routine::Handle cur = st.stack.back();
        // An error in a child stops the whole routine; it is logged here and not passed to the
        // awaiting parent.
        if (cur.promise().error) {
            try {
                std::rethrow_exception(cur.promise().error);
            } catch (const std::exception& ex) {
                LogError(std::string("Exception in routine of ") + NameOf(st.owner.Get()) + ": " + ex.what(),
                         st.owner.Get());
            } catch (...) {
                LogError("Exception in routine of " + NameOf(st.owner.Get()), st.owner.Get());
            }
            st.stopped = true;
            break;
        }
        if (cur.done()) {
            st.stack.pop_back();
            cur.destroy();
            resume = true;  // the awaiting parent goes on
            continue;
        }
        break;  // waiting
    }
    if (st.stack.empty()) st.stopped = true;
    st.running = false;
}

void Engine::ResumeRoutines(int kind) {
    // Routines started during the pass lie past n and are not visited; StartRoutine has already
    // run them to their first wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        detail::RoutineState* st = routines_[i].get();
        if (st->stopped || st->running || st->kind != kind) continue;
        Component* owner = st->owner.Get();
        // A missing owner or inactive object ends the routine for good; activating the object
        // later does not resume it.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            st->stopped = true;
            continue;
        }
        bool due = false;
        switch (kind) {
            case 1: due = st->frame < Time::frameCount; break;
            case 5: due = !(st->frame == Time::frameCount && st->suspendedInEndOfFrame); break;
            // A wait begun during fixed step 7 stores 7, so it is due in step 8 and not again in
            // step 7.
            case 6: due = st->fixedStep < fixedStepCount_; break;
            default: break;
        }
        if (due) ResumeOne(*st);
    }
    // Game and real second waits and predicates resume in the same phase as NextFrame.
    if (kind == 1) {
        for (size_t i = 0; i < n && i < routines_.size(); ++i) {
            detail::RoutineState* st = routines_[i].get();
            if (st->stopped || st->running) continue;
            Component* owner = st->owner.Get();
            if (!owner || !owner->gameObject()->activeInHierarchy()) {
                st->stopped = true;
                continue;
            }
            bool due = false;
            // The frame test makes even a zero-second wait last until the next frame, and keeps a
            // routine resumed by the first loop from running twice in this pass.
            if (st->kind == 2) due = Time::time >= st->until && st->frame < Time::frameCount;
            else if (st->kind == 3) due = Time::realtimeSinceStartup >= st->until && st->frame < Time::frameCount;
            else if (st->kind == 4) {
                if (st->frame < Time::frameCount) {
                    bool ok = false;
                    SafeCall(owner, "WaitUntil", [&] { ok = st->predicate && st->predicate(); });
                    due = ok;
                }
            }
            if (due) ResumeOne(*st);
        }
    }
    if (kind == 5) {
        // Marks waits this phase has passed over. The mark counts only while the frame number
        // matches, so they come due next frame.
        for (auto& st : routines_)
            if (st->kind == 5 && !st->stopped) st->suspendedInEndOfFrame = true;
    }
}

void Engine::UnwindRoutine(detail::RoutineState& st) {
    // Innermost first; a suspended frame is destroyed where it waits.
    while (!st.stack.empty()) {
        Routine::Handle h = st.stack.back();
        st.stack.pop_back();
        h.destroy();
    }
}

void Engine::CleanupRoutines() {
    for (auto& st : routines_) {
        // A coroutine frame cannot be destroyed while it executes, so a running routine is left
        // for a later cleanup.
        if (!st->stopped || st->running) continue;
        UnwindRoutine(*st);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](auto& st) { return st->stopped && !st->running && st->stack.empty(); }),
                    routines_.end());
}

// Sets a flag only: a routine that stops itself runs on to its next wait, and CleanupRoutines
// frees its frames.
void Engine::StopRoutine(uint64_t id) {
    for (auto& st : routines_)
        if (st->id == id) st->stopped = true;
}

void Engine::StopRoutinesOf(const GameObject* go) {
    for (auto& st : routines_) {
        Component* c = st->owner.Get();
        if (!c || c->gameObject() == go) st->stopped = true;
    }
}

void Engine::StopRoutinesOf(const Component* comp) {
    for (auto& st : routines_) {
        Component* c = st->owner.Get();
        if (!c || c == comp) st->stopped = true;
    }
}

size_t Engine::RoutineCount() const {
    size_t n = 0;
    for (auto& st : routines_)
        if (!st->stopped) ++n;
    return n;
}

// ---- timed invocations ----

void Engine::AddInvoke(Component* owner, std::function<void()> fn, std::string name, double first, double period,
                       bool repeating) {
    Invocation inv;
    inv.owner = owner;
    inv.name = std::move(name);
    inv.fn = std::move(fn);
    // A negative delay counts as 0. Because of frameAdded, even a zero delay does not fire in the
    // frame that queued it.
    inv.due = Time::time + std::max(0.0, first);
    inv.period = period;
    inv.repeating = repeating;
    inv.frameAdded = Time::frameCount;
    invocations_.push_back(std::move(inv));
}

void Engine::RunInvocations() {
    const size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.cancelled) continue;
        Component* owner = inv.owner.Get();
        if (!owner) {
            inv.cancelled = true;
            continue;
        }
        if (Time::time < inv.due || inv.frameAdded >= Time::frameCount) continue;
        // The function is copied and the entry updated before the call, because the callback may
        // queue more calls and reallocate the vector.
        auto fn = inv.fn;
        if (invocations_[i].repeating) {
            const double p = invocations_[i].period;
            // Counts from the last due time, so lateness does not add up: due 1.0, period 0.5, run
            // at 1.2 gives 1.5. A period of 0 or less fires once per frame.
            invocations_[i].due = p > 0 ? invocations_[i].due + p : Time::time;
            invocations_[i].frameAdded = Time::frameCount;
        } else {
            invocations_[i].cancelled = true;
        }
        SafeCall(owner, "Invoke", fn);
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& v) { return v.cancelled; }),
                       invocations_.end());
}

// Entries are only flagged, so a callback can cancel calls while RunInvocations is walking the
// list.
void Engine::CancelInvokes(const Component* owner, std::string_view name, bool all) {
    for (auto& inv : invocations_)
        if (inv.owner.Get() == owner && (all || inv.name == name)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view name, bool any) const {
    for (auto& inv : invocations_)
        if (!inv.cancelled && inv.owner.Get() == owner && (any || inv.name == name)) return true;
    return false;
}

// ---- destroy ----

void Engine::QueueDestroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    // Minus infinity is due whatever the clock says. Only an immediate destroy marks the object
    // pending; a delayed one keeps receiving hooks until its time comes.
    double due = -std::numeric_limits<double>::infinity();
    if (delay > 0) due = Time::time + delay;
    else obj->destroyPending_ = true;
    pendingDestroys_.push_back({Ref<Object>(obj), due});
}

void Engine::RunDeferredDestroys() {
    // Destroy hooks may queue more objects, so rounds repeat while something was destroyed, 16 at
    // most. Entries not yet due go back into the queue.
    for (int guard = 0; guard < 16; ++guard) {
        bool any = false;
        std::vector<PendingDestroy> keep;
        auto list = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& pd : list) {
            Object* o = pd.obj.Get();
            if (!o) continue;
            if (pd.due > Time::time) {
                keep.push_back(pd);
                continue;
            }
            any = true;
            DestroyNow(o);
        }
        for (auto& k : keep) pendingDestroys_.push_back(k);
        if (!any) break;
    }
}

void Engine::DestroyNow(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyObjectTree(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) DestroyComponentNow(c);
}

namespace {
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform()->children()) CollectTree(t->gameObject(), out);
}
}  // namespace

void Engine::DestroyObjectTree(GameObject* go) {
    if (!go || !go->IsAlive() || go->destroyed_) return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    // Hooks may destroy parts of the tree, so the passes below go through Refs instead of the raw
    // pointers. Parents precede their children.
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (GameObject* g : tree) g->destroyPending_ = true;
    // Disable hooks, then destroy hooks, while the whole tree is still intact.
    for (auto& r : refs) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) DeactivateComponent(g->components_[i].get());
        StopRoutinesOf(g);
    }
    for (auto& r : refs) {
        GameObject* g = r.Get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroyPending_ = true;
            if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    if (!go->IsAlive()) return;
    // Detach from the parent or the scene's root list.
    if (Transform* p = go->transform()->parent()) {
        p->RemoveChild(go->transform());
        go->transform()->parent_ = nullptr;
    } else if (Scene* s = go->rootScene()) {
        auto& roots = s->mutableRoots();
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    DeleteGameObject(go);
}

void Engine::DeleteGameObject(GameObject* go) {
    // Children are deleted before their parent. The recursion does not detach them, so the list is
    // cleared afterwards.
    auto kids = go->transform()->children();
    for (Transform* t : kids) DeleteGameObject(t->gameObject());
    go->transform()->children_.clear();
    for (auto& c : go->components_) {
        if (c->updateSlot_ >= 0 && static_cast<size_t>(c->updateSlot_) < components_.size() &&
            components_[static_cast<size_t>(c->updateSlot_)] == c.get()) {
            // Nulled, not erased, so that a loop over components_ in progress keeps its place.
            components_[static_cast<size_t>(c->updateSlot_)] = nullptr;
            ++removedComponents_;
        }
        c->MarkDestroyed();
    }
    // Components go in reverse order (the transform last), then the object.
    while (!go->components_.empty()) go->components_.pop_back();
    go->MarkDestroyed();
    delete go;
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (dynamic_cast<Transform*>(c)) {
        LogError("Cannot destroy a transform; destroy its object instead: " + NameOf(go), c);
        return;
    }
    c->destroyPending_ = true;
    DeactivateComponent(c);
    StopRoutinesOf(c);
    if (c->awoken_) SafeCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!c->IsAlive() || !go) return;
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    // Puts off deletion to the end of the method, after the slot is emptied and the component
    // marked destroyed.
    std::unique_ptr<Component> hold = std::move(*it);
    list.erase(it);
    if (c->updateSlot_ >= 0 && static_cast<size_t>(c->updateSlot_) < components_.size() &&
        components_[static_cast<size_t>(c->updateSlot_)] == c) {
        components_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        ++removedComponents_;
    }
    c->MarkDestroyed();
}

void Engine::CompactComponents() {
    // Compacts only with at least 64 holes that make up a quarter of the slots or more: 100 of 500
    // stay, 100 of 400 are closed up. The order of components, and so of their hooks, is kept.
    if (removedComponents_ < 64 || removedComponents_ * 4 < components_.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[w] = components_[r];
        components_[w]->updateSlot_ = static_cast<int>(w);
        ++w;
    }
    components_.resize(w);
    removedComponents_ = 0;
}

// ---- application events ----

void Engine::SendApplicationPause(bool paused) {
    ForEachLiveComponent([paused](Component* c) { SafeCall(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component* c) { SafeCall(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}

void Engine::SendApplicationQuit() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Awake is enough here: disabled components and those on inactive objects are told too,
        // unlike for pause and focus.
        if (!c || !c->awoken_ || c->IsDestroyPending()) continue;
        SafeCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
}

}  // namespace engine
