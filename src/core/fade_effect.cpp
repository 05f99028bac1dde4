/*
 * Runs one black overlay at a time through fade in, hold and fade out, doing its work at full
 * black. The static calls create the overlay from a template and leave it either a scene name or
 * an object and method to call; Update then advances the stages on real time. A shared pointer to
 * the running fade blocks further requests until it is destroyed.
 */
#include "core/fade_effect.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"

ENGINE_COMPONENT(FadeEffect, engine::Component)

void FadeEffect::Describe(engine::TypeBuilder<FadeEffect>& t) {
    t.Field("fader", &FadeEffect::fader);
    t.Field("mobj", &FadeEffect::mobj);
    t.Field("mfun", &FadeEffect::mfun);
    t.Field("ftime", &FadeEffect::ftime);
    t.Field("keeptime", &FadeEffect::keeptime);
    t.Field("SceneName", &FadeEffect::SceneName);
}

FadeEffect* FadeEffect::Begin(float ftime, float keeptime, bool keepAcrossLoads) {
    if (single) return nullptr;  // one fade at a time; later calls are dropped without a message
    auto tmpl = engine::Resources::Load<engine::Template>(kTemplateName);
    if (!tmpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(tmpl);
    if (!go) return nullptr;
    auto* fade = go->GetComponent<FadeEffect>();
    if (!fade) {
        engine::LogError(std::string("Template \"") + kTemplateName + "\" has no FadeEffect component", go);
        engine::Destroy(go);
        return nullptr;
    }
    // A scene change needs this, since its own load would otherwise remove the overlay before it
    // could fade out.
    if (keepAcrossLoads) engine::Scenes::KeepAcrossLoads(go);
    single = fade;
    fade->ftime = ftime;
    fade->keeptime = keeptime;
    fade->SetAlpha(0);
    return fade;
}

void FadeEffect::DoFade(float ftime, engine::GameObject* messageObject, std::string_view methodName, float keeptime) {
    FadeEffect* fade = Begin(ftime, keeptime, false);
    if (!fade) return;
    fade->mobj = messageObject;
    fade->mfun = std::string(methodName);
}

void FadeEffect::DoChangeScene(std::string_view sceneName, float ftime, float keeptime) {
    if (single) return;
    const std::string target(sceneName);  // sceneName may be LastSceneName itself
    FadeEffect* fade = Begin(ftime, keeptime, true);
    if (!fade) return;
    fade->SceneName = target;
    // Recorded only once the fade has begun, so a dropped request leaves the way back unchanged.
    if (engine::Scene* active = engine::Scenes::ActiveScene()) LastSceneName = active->name();
}

// Going back also records the scene being left, so repeated calls swap between two scenes.
void FadeEffect::BackLastScene(float ftime, float keeptime) { DoChangeScene(LastSceneName, ftime, keeptime); }

// Without this start value the first step would not be measured from the overlay's creation.
void FadeEffect::Awake() { lastTime_ = engine::Time::realtimeSinceStartup; }

void FadeEffect::SetAlpha(float a) {
    // Clamping makes the opacity land exactly on 0 or 1, the ends Update tests for.
    alpha_ = std::clamp(a, 0.0f, 1.0f);
    if (engine::ui::Image* img = fader.Get()) img->color = engine::Color(0, 0, 0, alpha_);
}

void FadeEffect::AtBlack() {
    if (!SceneName.empty()) {
        engine::Scenes::Load(SceneName);  // an unknown name is logged; the fade still opens again
        return;
    }
    if (mfun.empty()) return;
    if (engine::GameObject* target = mobj.Get()) {
        target->SendMessage(mfun);
    } else {
        // The caller's object went during the fade: nothing to call, but the screen must not stay black.
        engine::LogWarning("FadeEffect: the object for \"" + mfun + "\" is gone; fading back without the call", this);
    }
}

void FadeEffect::Update() {
    const double now = engine::Time::realtimeSinceStartup;
    const float dt = static_cast<float>(now - lastTime_);
    lastTime_ = now;
    switch (stage_) {
        case Stage::FadingIn:
            // With ftime 1 and frames of 0.25 s, black is reached on the fourth frame; a zero or
            // negative ftime gets there in one.
            SetAlpha(ftime > 0 ? alpha_ + dt / ftime : 1);
            if (alpha_ >= 1) {
                // The stage changes before the work is done, so AtBlack runs once per fade.
                stage_ = Stage::Holding;
                held_ = 0;
                AtBlack();
            }
            break;
        case Stage::Holding:
            // Time spent inside AtBlack is part of the next step, so a slow load uses up the hold.
            held_ += dt;
            if (held_ >= keeptime) stage_ = Stage::FadingOut;
            break;
        case Stage::FadingOut:
            SetAlpha(ftime > 0 ? alpha_ - dt / ftime : 0);
            if (alpha_ <= 0) {
                stage_ = Stage::Done;
                engine::Destroy(gameObject());  // frees `single` at the end of the frame
            }
            break;
        case Stage::Done:
            break;
    }
}
