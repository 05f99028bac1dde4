#pragma once
// Shared set-up of the UI tween tests: a test world with 0.05 s frames, UI objects carrying an image, a canvas
// group, a sprite renderer and a probe that counts the tween's messages and events.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_tween.h"

// Counts what a tween sends to its object: the show/hide messages and (bound from templates or code) its events.
class TweenProbe : public engine::Component {
    ENGINE_TYPE(TweenProbe)
    int shows = 0;
    int hides = 0;
    int starts = 0;
    int overs = 0;
    void BRASKUIShow() { ++shows; }
    void BRASKUIHide() { ++hides; }
    void OnStart() { ++starts; }
    void OnOver() { ++overs; }
};

namespace uitween_testing {

using Varnel::Widget::UITween;
using Varnel::Widget::UITweenType;

class UITweenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    void SetUp() override { engine::Time::timeScale = 1; }
    void TearDown() override { engine::Time::timeScale = 1; }

    // A UI object with an image, a canvas group, a sprite renderer, a probe and a Linear tween of `kind`.
    UITween* Make(const std::string& tweenName, UITweenType kind = UITweenType::uiPosition,
                  const std::string& objectName = "Panel", engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>(objectName, parent);
        go->AddComponent<engine::ui::Image>();
        go->AddComponent<engine::ui::CanvasGroup>();
        go->AddComponent<engine::SpriteRenderer>();
        go->AddComponent<TweenProbe>();
        UITween* t = go->AddComponent<UITween>();
        t->tweenName = tweenName;
        t->tweenType = kind;
        return t;
    }
    // A position tween 0 → (100, 0, 0) → (-50, 0, 0) over 0.5 s both ways.
    UITween* MakeMover(const std::string& tweenName, const std::string& objectName = "Panel") {
        UITween* t = Make(tweenName, UITweenType::uiPosition, objectName);
        t->showStartPosition = {0, 0, 0};
        t->showTargetPosition = {100, 0, 0};
        t->hidePosition = {-50, 0, 0};
        return t;
    }
    static float X(UITween* t) {
        return static_cast<engine::ui::RectTransform*>(t->transform())->anchoredPosition3D().x;
    }
    static TweenProbe* Probe(UITween* t) { return t->GetComponent<TweenProbe>(); }

    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.frameSeconds = kFrame;
        return o;
    }
    engine::testing::World world{Options()};
};

}  // namespace uitween_testing
