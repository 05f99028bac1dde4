/*
 * Turns scene names into live scenes. A name is looked up in the cached build list, its JSON file
 * goes to an object builder, the objects are built under a staging scene outside the engine's own
 * list, and activation then moves the roots into a newly created scene. Immediate, queued and
 * asynchronous loads share these Job steps and differ in when they run. Waiting work sits in a
 * System per engine, created and removed by the module registrar and drained by Process in the
 * end-of-frame phase. The build list and the per-frame object budget belong to the process, so
 * engines share them.
 */
#include "engine/scene/scenes.h"

#include <algorithm>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/scene/content_json.h"
#include "engine/scene/object_builder.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

using json = nlohmann::json;

// ---- the build list (per process) ----

struct BuildListState {
    std::optional<std::filesystem::path> explicitPath;
    std::optional<std::filesystem::path> extraPath;  // a second list appended after the first (developer builds)
    // Path and write time as of the last read; BuildList compares them with the current ones to
    // decide whether to read again.
    std::filesystem::path readPath;
    std::filesystem::file_time_type readTime{};
    std::filesystem::path readExtraPath;
    std::filesystem::file_time_type readExtraTime{};
    // The path setters reset this instead of reading, so the files are opened at the next
    // BuildList call.
    bool read = false;
    std::vector<std::string> names;
};

// Allocated once and not deleted, so the state stays usable while other statics are destroyed at
// exit.
BuildListState& BL() {
    static auto* s = new BuildListState();
    return *s;
}

// Appends to the names already there, so a second list continues the numbering: ["A", "B"]
// followed by ["B", "C"] gives A, B, C, with C at index 2. A file that fails as a whole adds
// nothing and leaves the earlier names in place.
void ReadOneList(const std::filesystem::path& file) {
    BuildListState& s = BL();
    std::string text;
    if (!ReadFileText(file, text)) {
        LogError("Scene build list not found: " + file.string());
        return;
    }
    json j;
    std::string why;
    if (!ParseJsonBounded(text, j, &why)) {
        LogError("Scene build list " + file.string() + " is not valid JSON: " + why);
        return;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        LogError("Scene build list " + file.string() + " must be {\"scenes\": [\"Name\", ...]}");
        return;
    }
    for (const auto& n : j["scenes"]) {
        // The type test must come first, since get<std::string>() throws on other JSON types. A
        // slash is refused because SceneFile makes a file name from the entry, directly in the
        // list's folder. IsValidPath stays silent here, as the line below does the logging.
        if (!n.is_string() || !Resources::IsValidPath(n.get<std::string>(), false) ||
            n.get<std::string>().find('/') != std::string::npos) {
            LogError("Scene build list " + file.string() + ": bad scene name " + n.dump() + "; skipped");
            continue;
        }
        if (std::find(s.names.begin(), s.names.end(), n.get<std::string>()) != s.names.end()) {
            LogError("Scene build list " + file.string() + ": \"" + n.get<std::string>() + "\" is listed twice");
            continue;
        }
        s.names.push_back(n.get<std::string>());
    }
}

// The file counts as read even when ReadOneList fails, so a missing or broken list is logged once
// and not on each BuildList call until its write time changes. The time is taken before the
// contents, so a write during the read shows up as a change later.
void ReadBuildList(const std::filesystem::path& file) {
    BuildListState& s = BL();
    s.names.clear();
    s.read = true;
    s.readPath = file;
    std::error_code ec;
    s.readTime = std::filesystem::last_write_time(file, ec);
    ReadOneList(file);
    // Left empty when no extra list took part in this read; BuildList relies on that.
    s.readExtraPath.clear();
    if (s.extraPath) {
        s.readExtraPath = *s.extraPath;
        s.readExtraTime = std::filesystem::last_write_time(*s.extraPath, ec);
        ReadOneList(*s.extraPath);
    }
}

// ---- per-engine loading state ----

struct Job {
    std::string name;
    int index = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    // Shared with the caller of LoadAsync, who can go on reading it after the job is gone.
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    bool prepared = false;
    bool failed = false;
    // Also set for a failed job, so that Process can take it out of the queue.
    bool built = false;
    // Planned object count, the divisor for progress, hence at least 1.
    int total = 1;
    std::unique_ptr<Scene> staging;  // holds the roots while they are built (no query sees them)
    std::unique_ptr<detail::ObjectBuilder> builder;
};

// A waiting unload (uses name) or load (uses job). Both go into one vector so that they run in the
// order they were asked for.
struct Request {
    bool unload = false;
    std::string name;
    std::unique_ptr<Job> job;
};

struct System {
    std::vector<Request> requests;
    std::vector<std::unique_ptr<Job>> async;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> listeners;
    // Starts at 1 because AddLoadedListener returns 0 for failure.
    int nextListener = 1;
};

int& PerFrame() {
    static int n = 64;
    return n;
}

std::map<Engine*, std::unique_ptr<System>>& Systems() {
    static auto* m = new std::map<Engine*, std::unique_ptr<System>>();
    return *m;
}

// No current engine and an engine without a System both end up at end(), so one test covers the
// two. The argument names the public call in the log line.
System* Sys(const char* what) {
    Engine* e = Engine::Current();
    auto it = e ? Systems().find(e) : Systems().end();
    if (it == Systems().end()) {
        LogError(std::string("Scenes.") + what + " with no running engine");
        return nullptr;
    }
    return it->second.get();
}

// Reads and checks the file. On failure only the flags are set and staging stays null; prepared is
// set first so that the file is read once per job, whatever the outcome.
void Prepare(Job& job) {
    job.prepared = true;
    const std::filesystem::path file = Scenes::SceneFile(job.name);
    const std::string shown = "scene " + job.name + " (" + file.string() + ")";
    std::string text;
    if (!ReadFileText(file, text)) {
        LogError("Scene file not found: " + file.string());
        job.failed = true;
        return;
    }
    // Held by shared_ptr because the builder may still be building from it frames after this
    // function has returned.
    auto doc = std::make_shared<json>();
    std::string why;
    if (!ParseJsonBounded(text, *doc, &why)) {
        LogError("Scene " + file.string() + " is not valid JSON: " + why);
        job.failed = true;
        return;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        LogError("Scene " + file.string() + " must be an object with an \"objects\" list");
        job.failed = true;
        return;
    }
    // Unknown keys are only reported; the load goes on.
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "objects" && it.key() != "$comment")
            LogError("Scene " + file.string() + ": unknown key \"" + it.key() + "\"; skipped");
    job.builder = std::make_unique<detail::ObjectBuilder>(true);
    job.builder->AddScene(doc, job.name + ".scene.json");
    if (job.builder->RefuseOversized("Scene " + file.string())) {
        job.failed = true;
        return;
    }
    job.total = std::max(1, job.builder->PlannedCount());
    // Constructed directly instead of through CreateScene, which keeps it out of the engine's list
    // of scenes.
    job.staging = std::make_unique<Scene>(job.name, job.index, -1);
}

// Builds up to `budget` objects of the job into its staging scene; returns how many were made.
int BuildSome(Engine& e, Job& job, int budget) {
    // An asynchronous job therefore reads its file when its turn to build comes, not when it is
    // requested.
    if (!job.prepared) Prepare(job);
    if (job.failed) {
        // Returning 0 leaves the frame's whole budget to the next job.
        job.built = true;
        return 0;
    }
    Scene* saved = e.ActiveScene();
    // The staging scene is active only during the build, so there must be a real scene to switch
    // back to; one is created if the engine has none.
    if (!saved) saved = e.scenes().empty() ? e.CreateScene("Untitled") : e.scenes().front().get();
    const int before = job.builder->builtCount();
    e.SetActiveScene(job.staging.get());
    const bool done = job.builder->Build(budget);
    if (done) job.builder->Finish();
    e.SetActiveScene(saved);
    job.built = done;
    // The last tenth is reserved for activation: 32 of 64 objects gives 0.45. The cap holds if
    // more objects are built than were planned.
    job.op->progress = done ? 0.9f : std::min(0.9f, 0.9f * static_cast<float>(job.builder->builtCount()) /
                                                       static_cast<float>(job.total));
    return job.builder->builtCount() - before;
}

// Calls a copy of the list, so listeners may add or remove listeners; one removed during the round
// is still called in it. The handle is read up front because a listener may destroy the scene,
// after which the reference must not be touched.
void Notify(System& sys, Scene& s, LoadSceneMode mode) {
    auto snapshot = sys.listeners;
    const int handle = s.handle();
    for (auto& [id, fn] : snapshot) {
        Engine* e = Engine::Current();
        if (!e || !std::any_of(e->scenes().begin(), e->scenes().end(), [&](auto& p) { return p->handle() == handle; }))
            break;  // an earlier listener unloaded it
        Engine::SafeCall(nullptr, "sceneLoaded", [&] { fn(s, mode); });
    }
}

// A failed job leaves before anything is unloaded, so a failed single load keeps the current
// scenes.
void Activate(Engine& e, System& sys, Job& job) {
    if (job.failed || !job.builder) {
        job.op->isDone = true;
        job.op->failed = true;
        return;
    }
    if (job.mode == LoadSceneMode::Single) {
        // The pointers are collected first because unloading changes the list being walked. This
        // happens before CreateScene, so the new scene is not among those unloaded.
        std::vector<Scene*> old;
        for (auto& s : e.scenes()) old.push_back(s.get());
        for (Scene* s : old) e.UnloadSceneNow(s);
    }
    Scene* s = e.CreateScene(job.name, job.index);
    // A copy, since the staging list is emptied next. Each root then changes both its scene
    // pointer and the list it stands in.
    auto roots = job.staging->roots();
    job.staging->mutableRoots().clear();
    for (GameObject* r : roots) {
        r->SetSceneInternal(s);
        s->mutableRoots().push_back(r);
    }
    // An additive load becomes active only when no scene is.
    if (job.mode == LoadSceneMode::Single || !e.ActiveScene()) e.SetActiveScene(s);
    // Every Awake and OnEnable of the scene runs here, after all its objects exist; Starts follow next frame.
    e.BeginConstruction();
    job.builder->ActivateStaged();
    e.EndConstruction();
    job.op->progress = 1;
    job.op->isDone = true;
    Log("Scene loaded: " + job.name);
    // Comes last: a listener may unload the scene, and listeners already see the operation as
    // done.
    Notify(sys, *s, job.mode);
}

// Runs the steps back to back, with -1 in place of a per-frame budget. A failed job still passes
// through Activate, which sets the flag returned here.
bool RunNow(Engine& e, System& sys, Job& job) {
    BuildSome(e, job, -1);
    Activate(e, sys, job);
    return !job.op->failed;
}

// The name is resolved when the request runs, so LoadAdditive("B") followed by Unload("B") in one
// frame loads B and then removes it.
void DoUnload(Engine& e, const std::string& name) {
    Scene* s = e.FindScene(name);
    if (!s) {
        LogError("Scene to unload is not loaded: \"" + name + "\"");
        return;
    }
    if (e.scenes().size() == 1) {
        LogError("Cannot unload \"" + name + "\": it is the only loaded scene");
        return;
    }
    e.UnloadSceneNow(s);
    Log("Scene unloaded: " + name);
}

void Process(Engine& e) {
    auto it = Systems().find(&e);
    if (it == Systems().end()) return;
    System& sys = *it->second;
    // Moved out first, so requests made by Awake or by listeners during the loop wait for the next
    // end of frame.
    auto requests = std::move(sys.requests);
    sys.requests.clear();
    for (auto& r : requests) {
        if (r.unload) DoUnload(e, r.name);
        else RunNow(e, sys, *r.job);
    }
    // Asynchronous loads build one after another within the frame's budget...
    int budget = PerFrame();
    // With a budget of 64 and jobs of 40 and 100 objects, the first is finished and the second
    // gets the remaining 24 this frame.
    for (size_t i = 0; i < sys.async.size() && budget > 0; ++i) {
        Job& job = *sys.async[i];
        // A finished job can still be queued while its activation is held; later jobs go on
        // building behind it.
        if (job.built) continue;
        budget -= BuildSome(e, job, budget);
        if (!job.built) break;
    }
    // ...and appear in request order: a held load keeps the later ones waiting.
    while (!sys.async.empty() && sys.async.front()->built &&
           (sys.async.front()->failed || sys.async.front()->op->allowActivation)) {
        // Taken out of the queue before activation, because a listener may call LoadAsync and so
        // change the vector.
        std::unique_ptr<Job> job = std::move(sys.async.front());
        sys.async.erase(sys.async.begin());
        Activate(e, sys, *job);
    }
}

std::unique_ptr<Job> MakeJob(std::string_view name, LoadSceneMode mode) {
    const int index = Scenes::BuildIndexOf(name);
    if (index < 0) {
        LogError("Scene \"" + EscapeControl(name) + "\" is not in the build list (" + Scenes::BuildListPath().string() + ")");
        return nullptr;
    }
    auto job = std::make_unique<Job>();
    job->name = std::string(name);
    job->index = index;
    job->mode = mode;
    job->op->sceneName = job->name;
    return job;
}

// True means only that the request was accepted; a missing or malformed scene file shows up in the
// log at the end of the frame.
bool Queue(std::string_view name, LoadSceneMode mode) {
    System* sys = Sys("Load");
    if (!sys) return false;
    auto job = MakeJob(name, mode);
    if (!job) return false;
    Request r;
    r.job = std::move(job);
    sys->requests.push_back(std::move(r));
    return true;
}

std::string NameAt(int index) {
    const auto& list = Scenes::BuildList();
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        LogError("Scene build index out of range: " + std::to_string(index));
        return {};
    }
    return list[static_cast<size_t>(index)];
}

const EngineModuleRegistrar kRegistrar({"scenes", 50,
    [](Engine& e) {
        // Process finds this entry again by engine address each frame, and does nothing once it
        // has been erased.
        Systems()[&e] = std::make_unique<System>();
        Engine* ep = &e;
        e.AddSystem(Phase::EndOfFrame, [ep] { Process(*ep); }, 100);
    },
    [](Engine& e) {
        auto it = Systems().find(&e);
        if (it != Systems().end()) {
            // Objects of loads that never appeared are destroyed with the engine.
            for (auto& job : it->second->async)
                if (job->staging) {
                    // Copied because destroying objects may alter the staging scene's own list.
                    auto roots = job->staging->roots();
                    for (GameObject* r : roots)
                        if (r->IsAlive()) e.DestroyNow(r);
                }
            Systems().erase(it);
        }
        Resources::ClearCache();
    }});

}  // namespace

void Scenes::SetBuildListPath(std::filesystem::path file) {
    BL().explicitPath = std::move(file);
    BL().read = false;
}

void Scenes::ResetBuildListPath() {
    BL().explicitPath.reset();
    BL().extraPath.reset();
    BL().read = false;
}

void Scenes::SetExtraBuildListPath(std::filesystem::path file) {
    BL().extraPath = std::move(file);
    BL().read = false;
}

std::filesystem::path Scenes::BuildListPath() {
    if (BL().explicitPath) return *BL().explicitPath;
    // For a root of assets/resources this gives assets/scenes/build.json.
    return Resources::Root().parent_path() / "scenes" / "build.json";
}

// Checks the write times on disk at each call. The reference is to the shared list, whose contents
// are replaced when a later call finds a change.
const std::vector<std::string>& Scenes::BuildList() {
    const std::filesystem::path p = BuildListPath();
    BuildListState& s = BL();
    std::error_code ec;
    // The error_code overload does not throw; a missing file yields the same minimum time on each
    // call, so it does not count as changed.
    bool stale = !s.read || s.readPath != p || std::filesystem::last_write_time(p, ec) != s.readTime;
    if (!stale && s.extraPath)
        stale = s.readExtraPath != *s.extraPath || std::filesystem::last_write_time(*s.extraPath, ec) != s.readExtraTime;
    // Without an extra list, a recorded extra path means the names still include its scenes.
    if (!stale && !s.extraPath) stale = !s.readExtraPath.empty();
    if (stale) ReadBuildList(p);
    return s.names;
}

int Scenes::SceneCountInBuild() { return static_cast<int>(BuildList().size()); }

int Scenes::BuildIndexOf(std::string_view name) {
    const auto& list = BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Only joins the path, without looking at the list or the disk. Names from the extra list resolve
// to the first list's folder too.
std::filesystem::path Scenes::SceneFile(std::string_view name) {
    return BuildListPath().parent_path() / (std::string(name) + ".scene.json");
}

bool Scenes::Load(std::string_view name) { return Queue(name, LoadSceneMode::Single); }
bool Scenes::Load(int buildIndex) {
    const std::string n = NameAt(buildIndex);
    return !n.empty() && Load(n);
}
bool Scenes::LoadAdditive(std::string_view name) { return Queue(name, LoadSceneMode::Additive); }
bool Scenes::LoadAdditive(int buildIndex) {
    const std::string n = NameAt(buildIndex);
    return !n.empty() && LoadAdditive(n);
}

// Does not return null: a refused request gives a finished, failed operation, so callers can poll
// the result without a special case.
std::shared_ptr<AsyncOperation> Scenes::LoadAsync(std::string_view name, LoadSceneMode mode) {
    System* sys = Sys("LoadAsync");
    auto job = sys ? MakeJob(name, mode) : nullptr;
    if (!job) {
        auto op = std::make_shared<AsyncOperation>();
        op->sceneName = std::string(name);
        op->isDone = true;
        op->failed = true;
        return op;
    }
    // Copied before the job is moved into the queue, which leaves the local pointer null.
    auto op = job->op;
    sys->async.push_back(std::move(job));
    return op;
}

// Whether the scene is loaded is checked only when the request runs, in DoUnload.
bool Scenes::Unload(std::string_view name) {
    System* sys = Sys("Unload");
    if (!sys) return false;
    Request r;
    r.unload = true;
    r.name = std::string(name);
    sys->requests.push_back(std::move(r));
    return true;
}

// Goes through the build list like other loads, so an active scene that is not listed there is
// refused.
bool Scenes::ReloadActive() {
    Scene* s = ActiveScene();
    if (!s) {
        LogError("Scenes.ReloadActive: no active scene");
        return false;
    }
    return Load(s->name());
}

// Bypasses the request queue: in Single mode the old scenes are unloaded inside this call, ahead
// of requests already waiting.
bool Scenes::LoadNow(std::string_view name, LoadSceneMode mode) {
    System* sys = Sys("LoadNow");
    if (!sys) return false;
    auto job = MakeJob(name, mode);
    return job && RunNow(*Engine::Current(), *sys, *job);
}

bool Scenes::LoadFirst() {
    const auto& list = BuildList();
    if (list.empty()) {
        LogError("Scenes.LoadFirst: the build list is empty (" + BuildListPath().string() + ")");
        return false;
    }
    return LoadNow(list.front());
}

Scene* Scenes::ActiveScene() {
    Engine* e = Engine::Current();
    return e ? e->ActiveScene() : nullptr;
}

bool Scenes::SetActiveScene(Scene* scene) {
    Engine* e = Engine::Current();
    if (!e || !scene) return false;
    // The pointer is only compared with the loaded scenes, not dereferenced, before a match is
    // found.
    for (auto& s : e->scenes())
        if (s.get() == scene) {
            e->SetActiveScene(scene);
            return true;
        }
    LogError("Scenes.SetActiveScene: the scene is not loaded");
    return false;
}

bool Scenes::SetActiveScene(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        LogError("Scenes.SetActiveScene: no loaded scene \"" + EscapeControl(name) + "\"");
        return false;
    }
    return SetActiveScene(s);
}

Scene* Scenes::GetSceneByName(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->FindScene(name) : nullptr;
}

// Looks the System up directly instead of through Sys, so asking without a running engine gives
// false and no log line.
bool Scenes::IsLoading() {
    Engine* e = Engine::Current();
    auto it = e ? Systems().find(e) : Systems().end();
    if (it == Systems().end()) return false;
    return !it->second->requests.empty() || !it->second->async.empty();
}

void Scenes::KeepAcrossLoads(GameObject* obj) {
    if (Engine* e = Engine::Current()) e->KeepAcrossLoads(obj);
}

int Scenes::AddLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
    System* sys = Sys("AddLoadedListener");
    if (!sys) return 0;
    const int id = sys->nextListener++;
    sys->listeners.emplace_back(id, std::move(fn));
    return id;
}

void Scenes::RemoveLoadedListener(int id) {
    Engine* e = Engine::Current();
    auto it = e ? Systems().find(e) : Systems().end();
    if (it == Systems().end()) return;
    auto& l = it->second->listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

// At least 1, since with a budget of 0 the building loop in Process would not run and asynchronous
// loads would not finish.
void Scenes::SetAsyncObjectsPerFrame(int count) { PerFrame() = std::max(1, count); }

}  // namespace engine
