#pragma once
// The first scene of the application: starts the services (through the facade), prepares the more-games list,
// plays the logo images one after the other, loads the first game scene (build index 1) in the background with
// its activation held, and releases it once the load reached 0.9 and the logos have finished, behind the
// more-games list or with an interstitial at the splash position. On the very first launch it can send the player
// into a configured first scene instead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/core/routine.h"
#include "engine/scene/scenes.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

// One logo: faded from initColor to showColor, kept, then faded to hideColor (except the last logo, which stays).
struct SplashImage {
    std::shared_ptr<engine::ui::Sprite> splashSprite;
    engine::Color initColor{0, 0, 0, 0};
    engine::Color showColor{1, 1, 1, 1};
    float showDuration = 0.5f;
    float keepDuration = 0.5f;
    float hideDuration = 0.5f;
    engine::Color hideColor{0, 0, 0, 0};
    bool useScale = false;
    static void Describe(engine::RecordBuilder<SplashImage>& r);
};

class SplashScreen : public engine::Component {
    ENGINE_TYPE(SplashScreen)

    std::string menuAnalyticsName = "splashscreen";
    // End the splash with the more-games list (cleared at start on the first launch).
    bool showPromotMoreGameList = true;
    // End the splash with an interstitial at the splash position.
    bool showSplashLoadingAd = false;
    float additionPreloadSceneDelay = 1;
    // A scene loaded additively before the game scene; empty: none.
    std::string preloadScene;
    // The scene of the very first launch; empty: none.
    std::string firstStartUpScene;
    std::string prefsKey_hasStartUpBefore = "hasStartUpBefore";
    // The image each logo copies (kept inactive itself).
    engine::Ref<engine::ui::Image> splashImage;
    std::vector<SplashImage> splashAnims;
    std::shared_ptr<engine::AsyncOperation> async;
    bool hasFinishLogo = false;
    // Seconds a load may stay below 0.9 before an error is logged (the splash keeps waiting).
    static constexpr double kStuckLoadSeconds = 30;

    bool hasStartUpBefore() const;
    void SetHasStartUpBefore(bool value);

    void Start() override;
    // Builds and plays the logo sequence; runs callBack when it ends.
    void ShowLogo(std::function<void()> callBack);
    // Starts the scene loading routine.
    void Load_Scene();
    engine::Routine LoadScene();
    // Allows the game scene's activation and, when configured, asks the interstitial at the splash position.
    void CheckShowAd(bool ignoreMoreGameList);
    // Marks the logos finished (bound to a control of the splash scene).
    void ChangeScene() { hasFinishLogo = true; }
    // A copy of source under parent, active, with the source's local scale and position.
    static engine::GameObject* CopyObj(engine::GameObject* source, engine::Transform* parent);

    // The logo copies made by ShowLogo, in showing order.
    const std::vector<engine::Ref<engine::ui::Image>>& logoCopies() const { return copies_; }

private:
    engine::tween::SequenceHandle main_, scale_;
    std::vector<engine::Ref<engine::ui::Image>> copies_;
};
