#pragma once
// Shared set-up of the panel stack tests: a test world with 0.05 s frames on the fixture resources of
// tests/fixtures/widgets (a panel table and panel templates), a UI canvas tagged "Parent" and one WidgetManager.
// The templates' panels carry a ProbeWidget that counts the hooks the stack calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/widget.h"
#include "ui/widget_manager.h"

// A panel that counts Init and UpdateWidget calls.
class ProbeWidget : public Varnel::Widget::Widget {
    ENGINE_TYPE(ProbeWidget)
    int inits = 0;
    int updates = 0;
    void Init() override { ++inits; }
    void UpdateWidget() override { ++updates; }
};

namespace widget_testing {

using Varnel::Widget::UITween;
using Varnel::Widget::Widget;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "widgets" / "resources";
}

class WidgetStackTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Resources::SetRoot(FixtureRoot());
        canvasObject = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("UICanvas");
        canvasObject->AddComponent<engine::ui::Canvas>();
        canvasObject->SetTag("Parent");
        manager = engine::GameObject::Create("WidgetManager")->AddComponent<WidgetManager>();
    }
    void TearDown() override { engine::Time::timeScale = 1; }

    // Push with the flags the game's screens use most: hide tween, old top kept shown but not interactive.
    Widget* PushOver(WidgetName id) { return manager->Push(id, true, true, false, false, true); }
    // Push that replaces the old top.
    Widget* PushReplacing(WidgetName id) { return manager->Push(id, true, false, false, false, true); }

    std::vector<Widget*> Stack() const {
        std::vector<Widget*> out;
        for (const auto& r : manager->m_stack) out.push_back(r.Get());
        return out;
    }
    static bool Interactable(Widget* w) { return w->GetComponent<engine::ui::CanvasGroup>()->interactable; }
    static bool Visible(Widget* w) { return w->gameObject()->activeSelf(); }
    static float Alpha(Widget* w) { return w->GetComponent<engine::ui::CanvasGroup>()->alpha; }
    static bool Tweening(Widget* w) { return w->UITweens() && w->UITweens()->waitForDestroyTweener.IsActive(); }
    static ProbeWidget* Probe(Widget* w) { return dynamic_cast<ProbeWidget*>(w); }
    bool InPool(Widget* w) const {
        for (const auto& r : manager->m_pooledWidgets)
            if (r.Get() == w) return true;
        return false;
    }

    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.frameSeconds = kFrame;
        o.resourceRoot = FixtureRoot().parent_path();
        return o;
    }
    engine::testing::World world{Options()};
    engine::GameObject* canvasObject = nullptr;
    WidgetManager* manager = nullptr;
};

}  // namespace widget_testing
