#include "core/loading.h"

#include <algorithm>
#include <string>

#include "core/change_scene.h"
#include "core/fade_effect.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

ENGINE_COMPONENT(Loading, engine::Component)

void Loading::Describe(engine::TypeBuilder<Loading>& t) {
    t.Field("isAsync", &Loading::isAsync);
    t.Field("isStart", &Loading::isStart);
    t.Field("progress", &Loading::progress);
    t.Field("value", &Loading::value);
    t.Field("keepTime", &Loading::keepTime);
    t.Field("totleTime", &Loading::totleTime);
    t.Field("LoadingText", &Loading::LoadingText);
    t.Field("LoadingImage", &Loading::LoadingImage);
}

void Loading::LoadScene(std::string_view sceneName, std::string_view loadingSceneName) {
    // A second call during the change only replaces the target: the loading screen reads it when it starts.
    loadName = std::string(sceneName);
    ChangeScene::StartChange(loadingSceneName, 2);
}

void Loading::Start() {
    TimeManager::SetScale(1);
    totleTime = keepTime;
    if (isAsync) StartRoutine(LoadRoutine());
}

engine::Routine Loading::LoadRoutine() {
    co_await engine::WaitForRealSeconds{1.0};
    co_await engine::EndOfFrame{};
    async = engine::Scenes::LoadAsync(loadName);
    if (async->failed) {
        // An empty or unknown target would leave the screen at 0% for ever: say so and go to the title screen.
        engine::LogError("Loading: no scene \"" + loadName + "\" in the build; going to the title screen", this);
        loadName = kTitleScene;
        async = engine::Scenes::LoadAsync(kTitleScene);
    }
    isStart = true;
    // Polled frame by frame: the routine usually dies suspended here (the new scene replaces this one), and a
    // predicate temporary held across that suspension is destroyed twice by GCC 12's coroutine code.
    const std::shared_ptr<engine::AsyncOperation> op = async;
    while (!op->isDone) co_await engine::NextFrame{};
}

void Loading::Update() {
    if (isAsync) {
        if (!isStart || !async) return;
        progress = static_cast<int>(async->progress * 100.0f);
        value = async->progress;
        if (engine::ui::Text* text = LoadingText.Get()) text->SetText(std::to_string(progress) + "%");
        if (engine::ui::Image* image = LoadingImage.Get()) image->fillAmount = async->progress;
        return;
    }
    // Timed variant: counts real frame time, so a paused game still leaves the screen.
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime);
    if (keepTime > 0) {
        value = totleTime > 0 ? std::min(1.0f, 1 - (keepTime - dt) / totleTime) : 1;
        keepTime -= dt;
    } else {
        FadeEffect::DoChangeScene(loadName, 0.5f, 0.2f);  // ignored while that fade runs
    }
}
