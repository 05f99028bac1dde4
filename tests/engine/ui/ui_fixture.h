#pragma once
// A test world with an overlay canvas on a chosen screen, and helpers to make UI objects and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiTest : public ::testing::Test {
public:
    void SetUp() override {
        Input::ResetForTests();
        Screen::SetSize(800, 600);
        canvasObject = GameObject::CreateWithTransform<RectTransform>("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        Canvas::ForceUpdateCanvases();
    }
    void TearDown() override { Input::ResetForTests(); }

    RectTransform* root() const { return static_cast<RectTransform*>(canvasObject->transform()); }

    // A child rect with anchors collapsed at `anchor`, pivot and size given, at anchored position `pos`.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {0, 0},
                                   Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        auto* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    // Presses, moves through `path` one frame per point and releases at the last point (mouse = touch 0).
    void Press(Vector2 at) {
        Input::InjectMousePosition(at);
        Input::InjectMouseButton(0, true);
        world.Step();
    }
    void MoveTo(Vector2 at) {
        Input::InjectMousePosition(at);
        world.Step();
    }
    void Release(Vector2 at) {
        Input::InjectMousePosition(at);
        Input::InjectMouseButton(0, false);
        world.Step();
        world.Step();
    }
    void Click(Vector2 at) {
        Press(at);
        Release(at);
    }

    engine::testing::World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
