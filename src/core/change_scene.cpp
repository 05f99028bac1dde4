/*
 * Covers the screen with an image that fades in, loads the target scene once the cover is opaque,
 * then fades out and destroys itself. StartChange builds the cover from a template and Update
 * drives both fades in real time, so a stopped game clock does not hold them up.
 */
#include "core/change_scene.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/gui.h"
#include "engine/render/render_host.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/tween/tween_manager.h"

ENGINE_COMPONENT(ChangeScene, engine::Component)

void ChangeScene::Describe(engine::TypeBuilder<ChangeScene>& t) {
    t.Field("image", &ChangeScene::image);
    t.Field("nowalpha", &ChangeScene::nowalpha);
    t.Field("addtime", &ChangeScene::addtime);
    t.Field("isOut", &ChangeScene::isOut);
    t.Field("loadName", &ChangeScene::loadName);
    t.Field("lastTime", &ChangeScene::lastTime);
}

void ChangeScene::StartChange(std::string_view sceneName, float speed) {
    // A change already running keeps its target; the second request is dropped without a message.
    if (engine::GameObject::Find(kTemplateName)) return;
    auto tmpl = engine::Resources::Load<engine::Template>(kTemplateName);
    if (!tmpl) return;  // Resources logged the missing template
    engine::GameObject* go = engine::Instantiate(tmpl);
    if (!go) return;
    // Without this the load would destroy the cover along with the old scene and there would be no
    // fade out.
    engine::Scenes::KeepAcrossLoads(go);
    // This is the name the check at the top looks for, so it marks a change as running until the
    // cover is destroyed.
    go->SetName(kTemplateName);
    auto* changer = go->GetComponent<ChangeScene>();
    if (!changer) {
        engine::LogError(std::string("Template \"") + kTemplateName + "\" has no ChangeScene component", go);
        engine::Destroy(go);
        return;
    }
    changer->addtime = speed;
    changer->loadName = std::string(sceneName);
    changer->lastTime = static_cast<float>(engine::Time::realtimeSinceStartup);
}

void ChangeScene::Awake() { lastTime = static_cast<float>(engine::Time::realtimeSinceStartup); }

void ChangeScene::Update() {
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup);
    // addtime is alpha per second: at 2 a fade takes 0.5 s, and a frame of 0.02 s moves alpha by
    // 0.04.
    const float d = (now - lastTime) * addtime;
    if (isOut) {
        nowalpha += d;
        if (nowalpha >= 1) {
            // Cuts off the overshoot of a long frame (0.9 + 0.3 gives 1.2), so the fade out starts
            // from exactly 1.
            nowalpha = 1;
            isOut = false;
            // The old scene's tweens must not act on objects about to go; fades of FadeEffect are not tweens.
            engine::tween::TweenManager::Instance().KillAll();
            engine::Scenes::Load(loadName);  // an unknown name is logged; the cover still opens again
        }
    } else {
        nowalpha -= d;
        if (nowalpha <= 0) {
            nowalpha = 0;
            engine::Destroy(gameObject());
        }
    }
    // Stores the time read on entry, so time spent in this call, the load included, counts towards
    // the next step.
    lastTime = now;
}

void ChangeScene::OnGui() {
    const engine::Rect screen{0, 0, static_cast<float>(engine::RenderHost::ScreenWidth()),
                              static_cast<float>(engine::RenderHost::ScreenHeight())};
    engine::gui::DrawTexture(screen, image, engine::Color(1, 1, 1, nowalpha));
}
