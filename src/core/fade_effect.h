#pragma once
// A fade to black on real time (template "FadeCanvas"): at full black it either calls a method by name on a
// scene object (to hide a camera or vehicle change) or loads a scene, holds for keeptime, then fades back and
// destroys itself. One fade at a time: every call is ignored while `single` is alive. The alpha is ramped by
// this component's own per-frame code, so a scene change that kills every tween cannot leave a fade stuck.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class Image;
}

class FadeEffect : public engine::Component {
    ENGINE_TYPE(FadeEffect)

    static constexpr const char* kTemplateName = "FadeCanvas";

    engine::Ref<engine::ui::Image> fader;       // the full-screen image
    engine::Ref<engine::GameObject> mobj;       // the object to message at full black
    std::string mfun;                           // the method called on it
    float ftime = 0;                            // seconds of each fade
    float keeptime = 0;                         // seconds held at full black
    std::string SceneName;                      // the scene loaded at full black

    static inline engine::Ref<FadeEffect> single;  // the running fade
    static inline std::string LastSceneName;       // the scene current when the last scene fade began

    // Fades to black, calls `methodName` on every component of `messageObject` that has it, fades back.
    static void DoFade(float ftime, engine::GameObject* messageObject, std::string_view methodName, float keeptime);
    // Fades to black, loads the scene, fades back.
    static void DoChangeScene(std::string_view sceneName, float ftime, float keeptime);
    // DoChangeScene to LastSceneName.
    static void BackLastScene(float ftime, float keeptime);

    // Takes the real time the fade counts from.
    void Awake() override;
    // Advances the fade on real time.
    void Update() override;

    enum class Stage { FadingIn, Holding, FadingOut, Done };
    Stage stage() const { return stage_; }
    float alpha() const { return alpha_; }

private:
    // Makes the fade object; nullptr when a fade runs or the template is missing.
    static FadeEffect* Begin(float ftime, float keeptime, bool keepAcrossLoads);
    void SetAlpha(float a);
    // What happens at full black.
    void AtBlack();

    Stage stage_ = Stage::FadingIn;
    float alpha_ = 0;
    float held_ = 0;
    double lastTime_ = 0;
};
