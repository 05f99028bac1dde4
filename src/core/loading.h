#pragma once
// The loading screen (scene "Loading"): reached through the scene changer, it loads the real target
// asynchronously 1 s (real time) after it starts and shows the truncated percentage and a fill while the load
// advances; the scene appears as soon as it is built. The timed variant (isAsync false) fills over keepTime
// seconds and then changes scene behind a fade.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/scene/scenes.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class Loading : public engine::Component {
    ENGINE_TYPE(Loading)

    static inline std::string loadName;  // the scene the loading screen loads
    static constexpr const char* kTitleScene = "Cover";  // where an empty or unknown target leads instead

    bool isAsync = true;
    std::shared_ptr<engine::AsyncOperation> async;  // the load in progress
    bool isStart = false;
    int progress = 0;   // percent
    float value = 0;    // 0..1
    float keepTime = 0;   // seconds left (timed variant)
    float totleTime = 0;  // seconds in all (timed variant)
    engine::Ref<engine::ui::Text> LoadingText;    // optional
    engine::Ref<engine::ui::Image> LoadingImage;  // optional, its fill shows the progress (made Filled when Simple)

    // Remembers `sceneName` as the target and changes to the loading scene at speed 2.
    static void LoadScene(std::string_view sceneName, std::string_view loadingSceneName);

    // Sets the game time scale to 1 and schedules the load (asynchronous variant).
    void Start() override;
    // Shows the progress (asynchronous) or counts keepTime down (timed).
    void Update() override;

private:
    // Waits 1 s of real time and the end of the frame, starts the load and waits until it has appeared.
    engine::Routine LoadRoutine();
};
