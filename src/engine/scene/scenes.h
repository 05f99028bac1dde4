#pragma once
// Scene loading on the current engine. Scenes are files NAME.scene.json next to the build list (build.json:
// {"scenes": ["Empty", ...]}, index = position); a scene name resolves only through that list. Loads asked for
// during a frame take effect at its end (after deferred destroys). A single load destroys every object not kept
// across loads, then builds the new scene and makes it active; an additive load builds into a new scene of its
// own. Asynchronous loads build their objects over several frames and appear at once when activated.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// The state of an asynchronous load. progress: share of the objects built × 0.9, held at 0.9 while
// allowActivation is false; 1 once the scene has appeared (isDone).
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowActivation = true;
    bool failed = false;  // the scene file could not be read (isDone is then true too)
};

class Scenes {
public:
    // The build list file (default: <resource root>/../scenes/build.json); re-read when changed.
    static void SetBuildListPath(std::filesystem::path file);
    // Forgets a path set above (and an extra list): the build list is again the one beside the resource root.
    static void ResetBuildListPath();
    // A second list whose scenes follow the first's (a developer build's test scenes); its scene files lie beside
    // the first list. A name already listed is logged and skipped.
    static void SetExtraBuildListPath(std::filesystem::path file);
    static std::filesystem::path BuildListPath();
    // Scene names in build order (empty, with a log line, when the list cannot be read).
    static const std::vector<std::string>& BuildList();
    static int SceneCountInBuild();
    // The build index of a name, or -1.
    static int BuildIndexOf(std::string_view name);
    // The file of a scene of the build list.
    static std::filesystem::path SceneFile(std::string_view name);

    // Asks for a load at the end of this frame; false (logged) for names not in the build list.
    static bool Load(std::string_view name);
    static bool Load(int buildIndex);
    static bool LoadAdditive(std::string_view name);
    static bool LoadAdditive(int buildIndex);
    // Starts an asynchronous load; an unknown name logs and gives an operation that is done and failed.
    static std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Asks for the loaded scene of that name to be unloaded at the end of this frame (its objects destroyed).
    static bool Unload(std::string_view name);
    // Loads the active scene again (single).
    static bool ReloadActive();

    // Loads at once, outside the frame (the app's first scene, tools, tests); false when it failed.
    static bool LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads the first scene of the build list at once.
    static bool LoadFirst();

    static Scene* ActiveScene();
    static bool SetActiveScene(Scene* scene);
    static bool SetActiveScene(std::string_view name);
    // The loaded scene of that name, or nullptr.
    static Scene* GetSceneByName(std::string_view name);
    // True while a load or unload is waiting or an asynchronous load has not appeared.
    static bool IsLoading();
    // Moves the root of `obj` into the scene that survives single loads.
    static void KeepAcrossLoads(GameObject* obj);

    // Called after a scene's objects are awake and enabled (before their Start). Returns an id for removal.
    static int AddLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn);
    static void RemoveLoadedListener(int id);

    // Objects an asynchronous load builds per frame (default 64).
    static void SetAsyncObjectsPerFrame(int count);
};

}  // namespace engine
