#include "metagame/multi_scene_manage.h"

#include "core/main.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/scenes.h"
#include "metagame/scene_item.h"

engine::Ref<MultiSceneManage> MultiSceneManage::single;
std::string MultiSceneManage::nowSceneName = "scene1";

ENGINE_COMPONENT(MultiSceneManage, engine::Component)
void MultiSceneManage::Describe(engine::TypeBuilder<MultiSceneManage>& t) {
    t.Field("now_Scene", &MultiSceneManage::now_Scene);
    t.Method("LoadScene", &MultiSceneManage::LoadScene);
}

MultiSceneManage* MultiSceneManage::GetSingle() {
    if (MultiSceneManage* m = single.Get()) return m;
    engine::GameObject* go = engine::GameObject::Create("MultiSceneManage");
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(go);
    MultiSceneManage* m = go->AddComponent<MultiSceneManage>();
    single = m;
    Main* main = Main::Sington();
    m->sceneDataDatas = main->GetAnyData<SceneDataRecord>(SceneDataRecord::kTable);
    if (auto user = main->GetUserData()) nowSceneName = user->nowScene.Get();
    return m;
}

SceneItem* MultiSceneManage::nowScene() {
    if (SceneItem* s = now_Scene.Get(); s && !s->IsDestroyPending()) return s;
    // Only a root that is not already on its way out counts as the loaded city.
    now_Scene = nullptr;
    for (SceneItem* s : engine::FindObjectsOfType<SceneItem>(true))
        if (!s->IsDestroyPending() && !s->gameObject()->IsDestroyPending()) {
            now_Scene = s;
            break;
        }
    return now_Scene.Get();
}

void MultiSceneManage::SetNowScene(SceneItem* item) { now_Scene = item; }

void MultiSceneManage::LoadScene(std::string_view sceneName) {
    // A name outside the build list is refused before anything is touched: the kept city stays.
    if (engine::Scenes::BuildIndexOf(sceneName) < 0) {
        engine::LogError("MultiSceneManage: no city scene \"" + std::string(sceneName) + "\" in the build", this);
        return;
    }
    SceneItem* current = nowScene();
    // The city asked for earlier this frame arrives at its end: it is not loaded a second time.
    if (!current && pendingFrame_ == engine::Time::frameCount && pendingScene_ == sceneName) return;
    if (current && current->sceneName == sceneName) {
        current->FillInfo();
        return;
    }
    if (current) {
        const std::string oldName = current->sceneName;
        engine::Destroy(current->gameObject());
        now_Scene = nullptr;
        // A city scene still loaded beside the main scene goes with its root.
        engine::Scene* old = engine::Scenes::GetSceneByName(oldName);
        if (old && old != engine::Scenes::ActiveScene()) engine::Scenes::Unload(oldName);
    }
    LoadOneScene(sceneName);
}

void MultiSceneManage::LoadOneScene(std::string_view sceneName) {
    nowSceneName = std::string(sceneName);
    // The load happens at the end of the frame; the new city root registers itself as now_Scene when it is
    // created, and until then nowScene() finds no city (the old root is on its way out).
    engine::Scenes::LoadAdditive(sceneName);
    pendingScene_ = std::string(sceneName);
    pendingFrame_ = engine::Time::frameCount;
    nowScene();
}

bool MultiSceneManage::CheckDestroyScene(std::string_view sceneName) {
    now_Scene = nullptr;
    SceneItem* s = nowScene();
    if (s && s->sceneName != sceneName) {
        engine::Destroy(s->gameObject());
        now_Scene = nullptr;
        return true;
    }
    return false;
}
