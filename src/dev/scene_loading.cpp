/*
 * Turns a drop-down choice or button press into a scene load and shows its progress. Start hands
 * the scene names to the drop-downs and listens to them; a choice passes through LoadScene, which
 * settles the target, to ApplicationLoadLevel, which calls the shared Loader(). Whether
 * loadingProcessInfoRoot is set decides if such a request is asynchronous. An asynchronous request
 * leaves its operation in loadingAsync, which Update reads each frame to draw the bar and
 * percentage.
 */
#include "dev/scene_loading.h"

#include "dev/drop_down_item.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/app_infos.h"

namespace devkit {

ENGINE_COMPONENT(SceneLoadingList, engine::Component)

void SceneLoadingList::Describe(engine::TypeBuilder<SceneLoadingList>& t) {
    t.Field("sceneList", &SceneLoadingList::sceneList);
    t.Field("useBuildList", &SceneLoadingList::useBuildList);
}

void SceneLoadingList::Awake() {
    // Only an empty list is replaced, so names set in the scene win over the build list.
    // SceneLoading::Start copies sceneList, so names added after that do not reach its drop-downs.
    if (useBuildList && sceneList.empty()) sceneList = engine::Scenes::BuildList();
}

SceneLoader SceneLoader::Engine() {
    SceneLoader l;
    l.loadAsyncByName = [](const std::string& n) { return engine::Scenes::LoadAsync(n); };
    l.loadAsyncByIndex = [](int i) {
        const auto& list = engine::Scenes::BuildList();
        // An index outside the list becomes an empty name instead of an out-of-bounds read: with
        // three scenes, 2 gives the third name, while 3 and -1 give "". loadByIndex below passes
        // its index on unchecked.
        const std::string name = i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : "";
        return engine::Scenes::LoadAsync(name);
    };
    l.loadByName = [](const std::string& n) { engine::Scenes::Load(n); };
    l.loadByIndex = [](int i) { engine::Scenes::Load(i); };
    // The leading :: selects the global SceneLoading; without it the name would mean the component
    // of this namespace, which has no such method.
    l.activeSceneName = [] { return ::SceneLoading::GetCurrentSceneName(); };
    l.quit = [] {
        if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
    };
    return l;
}

SceneLoader& SceneLoading::Loader() {
    // Built on the first call and shared by every switcher. SetLoader and ResetLoader assign
    // through the returned reference, so a change also reaches components that have already
    // started.
    static SceneLoader loader = SceneLoader::Engine();
    return loader;
}
void SceneLoading::SetLoader(SceneLoader loader) { Loader() = std::move(loader); }
void SceneLoading::ResetLoader() { Loader() = SceneLoader::Engine(); }

ENGINE_COMPONENT(SceneLoading, engine::Component)

void SceneLoading::Describe(engine::TypeBuilder<SceneLoading>& t) {
    t.Field("loadingProcessInfoRoot", &SceneLoading::loadingProcessInfoRoot);
    t.Field("loadingPercentText", &SceneLoading::loadingPercentText);
    t.Field("loadingSprite", &SceneLoading::loadingSprite);
    t.Field("sceneListPrefa", &SceneLoading::sceneListPrefa);
    t.Field("changeButton", &SceneLoading::changeButton);
    t.Method("Reload", &SceneLoading::Reload);
    t.Method("QuitGame", &SceneLoading::QuitGame);
    // The cast picks the string overload, since the bare member name would be ambiguous between
    // the two LoadScene methods.
    t.Method("LoadScene", static_cast<void (SceneLoading::*)(const std::string&)>(&SceneLoading::LoadScene));
}

void SceneLoading::Start() {
    if (SceneLoadingList* list = sceneListPrefa.Get()) {
        const std::string active = Loader().activeSceneName();
        // One copy of the names is made here and handed to each drop-down in changeButton.
        auto shared = std::make_shared<std::vector<std::string>>(list->sceneList);
        for (auto& ref : changeButton) {
            DropDownItem* d = ref.Get();
            if (!d) continue;
            // Init comes before AddListener, so selecting the active scene as the starting value
            // cannot reach LoadScene.
            d->Init(shared, active);
            // The listener holds a Ref and tests it before use, so an event raised after this
            // component is gone does nothing.
            engine::Ref<SceneLoading> self(this);
            d->ValueChangeEvent.AddListener([self](DropDownItem* evt) {
                if (self) self->LoadScene(evt);
            });
        }
    }
    if (engine::ui::Image* bar = loadingSprite.Get()) bar->fillAmount = 0;
}

void SceneLoading::Update() {
    if (!loadingProcessInfoRoot) return;
    if (loadingAsync) {
        SetFillAmount(loadingSprite.Get(), loadingAsync->progress);
        // A progress of 0.4567 is shown as "45.67%".
        FillInfo(loadingPercentText.Get(), engine::text::Format(loadingAsync->progress * 100.0, "f2") + "%");
        SetActive(loadingProcessInfoRoot->gameObject(), true);
    } else {
        SetFillAmount(loadingSprite.Get(), 0);
        FillInfo(loadingPercentText.Get(), "");
        SetActive(loadingProcessInfoRoot->gameObject(), false);
    }
}

void SceneLoading::LoadScene(DropDownItem* evt) {
    if (evt) LoadScene(evt->Value());
}

void SceneLoading::LoadScene(const std::string& sceneName) {
    // An empty name or one missing from the build list falls back to scene 0. The check asks
    // engine::Scenes directly, so a loader put in by SetLoader sees a name only if the build list
    // knows it.
    if (sceneName.empty() || engine::Scenes::BuildIndexOf(sceneName) < 0) ApplicationLoadLevel(0, asyncFlag());
    else ApplicationLoadLevel(sceneName, asyncFlag());
}

// Goes past the build-list check in LoadScene, so the active scene's name reaches the loader as it
// is.
void SceneLoading::Reload() { ApplicationLoadLevel(Loader().activeSceneName(), asyncFlag()); }

void SceneLoading::QuitGame() { Loader().quit(); }

void SceneLoading::HoldThenActivate(const std::shared_ptr<engine::AsyncOperation>& op) {
    // Stored before the null test, so a request that gave no operation also clears the previous
    // one and Update hides the display.
    loadingAsync = op;
    if (!op) return;
    // Holds back activation until the delayed call below. A load ready after 0.3 s waits until 1
    // s; one that needs 3 s is released at 1 s and activates when it is ready.
    op->allowActivation = false;
    // Each request allows its own load: a second request inside the hold never leaves the first one held.
    engine::tween::DelayedCall(activationDelay, [op] { op->allowActivation = true; }, true, nullptr);
}

void SceneLoading::ApplicationLoadLevel(const std::string& name, bool isAsync) {
    engine::LogError("ApplicationLoadLevel -> name:" + name + " -> isAsync:" + engine::text::BoolText(isAsync) +
                     "-> Time " + engine::text::FormatFloat(static_cast<float>(engine::Time::realtimeSinceStartup)));
    if (isAsync) {
        HoldThenActivate(Loader().loadAsyncByName(name));
    } else {
        // Drops the operation of an earlier asynchronous request, so Update stops showing its
        // progress.
        loadingAsync.reset();
        Loader().loadByName(name);
    }
}

void SceneLoading::ApplicationLoadLevel(int index, bool isAsync) {
    engine::LogError("ApplicationLoadLevel -> index" + std::to_string(index) + " -> isAsync" +
                     engine::text::BoolText(isAsync) + " Time " +
                     engine::text::FormatFloat(static_cast<float>(engine::Time::realtimeSinceStartup)));
    if (isAsync) {
        HoldThenActivate(Loader().loadAsyncByIndex(index));
    } else {
        loadingAsync.reset();
        Loader().loadByIndex(index);
    }
}

// These static calls go straight to the loader: no build-list check, no activation hold and no
// progress display. The asynchronous ones leave the returned operation to the caller.
void SceneLoading::LoadLevel(int index) { Loader().loadByIndex(index); }
void SceneLoading::LoadLevel(const std::string& name) { Loader().loadByName(name); }
std::shared_ptr<engine::AsyncOperation> SceneLoading::LoadLevelAsync(int index) { return Loader().loadAsyncByIndex(index); }
std::shared_ptr<engine::AsyncOperation> SceneLoading::LoadLevelAsync(const std::string& name) {
    return Loader().loadAsyncByName(name);
}

void SceneLoading::SetActive(engine::GameObject* obj, bool flag) {
    // Update calls this every frame, so SetActive is passed on only when the state really changes.
    if (obj && obj->activeSelf() != flag) obj->SetActive(flag);
}
void SceneLoading::SetActive(engine::Component* c, bool flag) {
    if (c) SetActive(c->gameObject(), flag);
}
void SceneLoading::FillInfo(engine::ui::Text* text, const std::string& s) {
    if (text) text->SetText(s);
}
void SceneLoading::SetFillAmount(engine::ui::Image* image, float amount) {
    if (image) image->fillAmount = amount;
}

}  // namespace devkit
