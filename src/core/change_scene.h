#pragma once
// The scene changer (template "changer"): a full-screen image fades in on real time, the target scene is loaded
// (single), and the image fades out again in the new scene. An object named "changer" is the guard against a
// second change. The cover is drawn in the GUI pass, over everything, and ignores the game time scale.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/gfx/texture2d.h"

class ChangeScene : public engine::Component {
    ENGINE_TYPE(ChangeScene)

    static constexpr const char* kTemplateName = "changer";

    std::shared_ptr<engine::gfx::Texture2D> image;  // drawn over the whole screen (null draws white)
    float nowalpha = 0;      // current opacity
    float addtime = 5;       // opacity per real second
    bool isOut = true;       // true while the cover closes
    std::string loadName;    // the scene loaded at full cover
    float lastTime = 0;      // real time of the previous frame

    // Starts a change to `sceneName` at `speed` opacity per real second; does nothing while a changer exists.
    static void StartChange(std::string_view sceneName, float speed);

    // Takes the real time the fade counts from.
    void Awake() override;
    // Advances the fade on real time; loads the scene at full cover; destroys its object once open again.
    void Update() override;
    // Draws the cover over the screen at the current opacity.
    void OnGui() override;
};
