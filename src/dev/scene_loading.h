#pragma once
// The developer screens' scene switcher: drop-downs offer the scene names of a SceneLoadingList and choosing one
// loads that scene; buttons reload the current scene or quit. With a progress display (loadingProcessInfoRoot)
// every load is asynchronous: the bar and "NN.NN%" follow the load, and the new scene becomes active no earlier
// than 1 s of real time after the request. Without one, loads happen at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/scene/scenes.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace devkit {

class DropDownItem;

// The scene names offered by the switcher.
class SceneLoadingList : public engine::Component {
    ENGINE_TYPE(SceneLoadingList)
public:
    std::vector<std::string> sceneList;
    // Fills sceneList from the build list (shipped and developer scenes) when it is empty.
    bool useBuildList = true;
    void Awake() override;
};

// Where the switcher's loads go (the engine's scene loader; tests put a fake in its place).
struct SceneLoader {
    std::function<std::shared_ptr<engine::AsyncOperation>(const std::string&)> loadAsyncByName;
    std::function<std::shared_ptr<engine::AsyncOperation>(int)> loadAsyncByIndex;
    std::function<void(const std::string&)> loadByName;
    std::function<void(int)> loadByIndex;
    std::function<std::string()> activeSceneName;
    std::function<void()> quit;
    static SceneLoader Engine();
};

class SceneLoading : public engine::Component {
    ENGINE_TYPE(SceneLoading)
public:
    static constexpr float activationDelay = 1.0f;  // real seconds between a request and the new scene

    engine::Ref<engine::Transform> loadingProcessInfoRoot;
    engine::Ref<engine::ui::Text> loadingPercentText;
    engine::Ref<engine::ui::Image> loadingSprite;
    std::shared_ptr<engine::AsyncOperation> loadingAsync;
    engine::Ref<SceneLoadingList> sceneListPrefa;
    std::vector<engine::Ref<DropDownItem>> changeButton;

    bool asyncFlag() const { return static_cast<bool>(loadingProcessInfoRoot); }
    void LoadScene(DropDownItem* evt);
    void LoadScene(const std::string& sceneName);
    void Reload();
    void QuitGame();
    void ApplicationLoadLevel(const std::string& name, bool isAsync);
    void ApplicationLoadLevel(int index, bool isAsync);

    static void LoadLevel(int index);
    static void LoadLevel(const std::string& name);
    static std::shared_ptr<engine::AsyncOperation> LoadLevelAsync(int index);
    static std::shared_ptr<engine::AsyncOperation> LoadLevelAsync(const std::string& name);
    static void SetActive(engine::GameObject* obj, bool flag);
    static void SetActive(engine::Component* c, bool flag);
    static void FillInfo(engine::ui::Text* text, const std::string& s);
    static void SetFillAmount(engine::ui::Image* image, float amount);

    // The loader every switcher uses (the engine's unless a test set another).
    static SceneLoader& Loader();
    static void SetLoader(SceneLoader loader);
    static void ResetLoader();

    void Start() override;
    void Update() override;

private:
    void HoldThenActivate(const std::shared_ptr<engine::AsyncOperation>& op);
};

}  // namespace devkit
