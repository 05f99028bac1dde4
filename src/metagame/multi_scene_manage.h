#pragma once
// Keeps exactly one city scene ("scene1" or "scene2") loaded additively beside the main scene. The city's root
// (a SceneItem) survives scene changes, so the garage and the level share one loaded city.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_data_record.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class SceneItem;

class MultiSceneManage : public engine::Component {
    ENGINE_TYPE(MultiSceneManage)
    // The keeper: on first use a new object "MultiSceneManage" kept across loads, with every "SceneData" row
    // and nowSceneName set to the user's current city.
    static MultiSceneManage* GetSingle();

    // The kept city root, else the first SceneItem of the loaded scenes (then kept).
    SceneItem* nowScene();
    // Keeps a city root (each city root registers itself when it is created).
    void SetNowScene(SceneItem* item);
    // Refreshes the kept city when it has that name; else destroys the old city root and loads the named
    // city additively (at the end of this frame). A name outside the build list is refused (logged) first;
    // a second call for the city already on its way this frame does nothing.
    void LoadScene(std::string_view sceneName);
    // Sets nowSceneName and loads the scene of that name additively.
    void LoadOneScene(std::string_view sceneName);
    // Destroys the loaded city root when its name differs from sceneName; true when it did.
    bool CheckDestroyScene(std::string_view sceneName);

    std::vector<std::shared_ptr<SceneDataRecord>> sceneDataDatas;
    engine::Ref<SceneItem> now_Scene;

    static engine::Ref<MultiSceneManage> single;
    static std::string nowSceneName;

private:
    std::string pendingScene_;  // the city asked for in frame pendingFrame_
    long long pendingFrame_ = -1;
};
