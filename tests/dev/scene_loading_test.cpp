// The scene switcher over a fake loader: drop-downs filled without a load, choices that load, the 1 s hold and the
// progress text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dev/drop_down_item.h"
#include "dev/scene_loading.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using devkit::DropDownItem;
using devkit::SceneLoading;

// Takes the place of real scene loading: every request is written down as text, and asynchronous
// ones hand out an operation whose progress the test sets by hand.
struct FakeLoader {
    std::vector<std::string> calls;
    // Shared with the switcher, so a test sees allowActivation change on the very object the
    // switcher holds.
    std::vector<std::shared_ptr<AsyncOperation>> ops;
    // The functions keep a pointer to this object, so it must outlive their use as the loader.
    devkit::SceneLoader Make() {
        devkit::SceneLoader l;
        l.loadAsyncByName = [this](const std::string& n) {
            calls.push_back("async " + n);
            ops.push_back(std::make_shared<AsyncOperation>());
            ops.back()->sceneName = n;
            return ops.back();
        };
        l.loadAsyncByIndex = [this](int i) {
            calls.push_back("async #" + std::to_string(i));
            ops.push_back(std::make_shared<AsyncOperation>());
            return ops.back();
        };
        l.loadByName = [this](const std::string& n) { calls.push_back("load " + n); };
        l.loadByIndex = [this](int i) { calls.push_back("load #" + std::to_string(i)); };
        // Fixed, which makes Cover both the value the drop-down starts with and the scene that
        // Reload asks for.
        l.activeSceneName = [] { return std::string("Cover"); };
        l.quit = [this] { calls.push_back("quit"); };
        return l;
    }
};

class SwitcherTest : public ::testing::Test {
public:
    void SetUp() override {
        // Installed before the switcher exists, so no call can reach the real loader.
        devkit::SceneLoading::SetLoader(fake.Make());
        ui::Screen::SetSize(800, 600);
        canvas = GameObject::CreateWithTransform<ui::RectTransform>("Canvas");
        canvas->AddComponent<ui::Canvas>();
        auto* dd = GameObject::CreateWithTransform<ui::RectTransform>("Scenes", canvas->transform());
        drop = dd->AddComponent<DropDownItem>();
        auto* host = GameObject::Create("Switcher");
        auto* list = host->AddComponent<devkit::SceneLoadingList>();
        list->sceneList = {"Splash", "Cover", "Garage"};
        switcher = host->AddComponent<SceneLoading>();
        switcher->sceneListPrefa = list;
        switcher->changeButton = {drop};
    }
    // Takes the fake's functions out of the static loader before the fixture's members are
    // destroyed.
    void TearDown() override { devkit::SceneLoading::ResetLoader(); }
    // A progress display: its root, a bar and the percentage.
    void AddProgress() {
        // Call this before the first step: that step hides the display. Having one also changes
        // how scenes load, from at once to asynchronously with a hold.
        auto* root = GameObject::CreateWithTransform<ui::RectTransform>("Progress", canvas->transform());
        auto* bar = GameObject::CreateWithTransform<ui::RectTransform>("Bar", root->transform());
        auto* pct = GameObject::CreateWithTransform<ui::RectTransform>("Percent", root->transform());
        switcher->loadingProcessInfoRoot = root->transform();
        switcher->loadingSprite = bar->AddComponent<ui::Image>();
        switcher->loadingPercentText = pct->AddComponent<ui::Text>();
        progress = root;
    }

    // Declared before the world and so destroyed after it; objects that go down with the world
    // still find the fake alive.
    FakeLoader fake;
    engine::testing::World world;
    GameObject* canvas = nullptr;
    GameObject* progress = nullptr;
    DropDownItem* drop = nullptr;
    SceneLoading* switcher = nullptr;
};

TEST_F(SwitcherTest, FillsTheDropDownsWithoutLoadingThenLoadsAChoiceAtOnce) {
    world.Step();
    EXPECT_EQ(*drop->itemList, (std::vector<std::string>{"Splash", "Cover", "Garage"}));
    EXPECT_EQ(drop->Value(), "Cover");
    // Filling the list and selecting the active scene must not count as a choice, or the switcher
    // would reload the scene it starts in.
    EXPECT_TRUE(fake.calls.empty());
    drop->SetValue("Garage");
    // Without a progress display the plain load is used, so the call is recorded as load and not
    // async.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"load Garage"});
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "ApplicationLoadLevel -> name:Garage -> isAsync:False-> Time "));
    // A value the list lacks becomes "", which loads the scene at build index 0.
    drop->SetValue("Nowhere");
    EXPECT_EQ(fake.calls.back(), "load #0");
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "ApplicationLoadLevel -> index0 -> isAsyncFalse Time "));
    switcher->Reload();
    EXPECT_EQ(fake.calls.back(), "load Cover");
    switcher->QuitGame();
    EXPECT_EQ(fake.calls.back(), "quit");
}

TEST_F(SwitcherTest, WithAProgressDisplayTheNewSceneWaitsASecond) {
    AddProgress();
    world.Step();
    EXPECT_FALSE(progress->activeSelf());
    drop->SetValue("Garage");
    ASSERT_EQ(fake.ops.size(), 1u);
    auto op = fake.ops[0];
    // Loading may go on in the background, but the new scene must not take over yet.
    EXPECT_FALSE(op->allowActivation);
    // 0.45 shows as 45.00% and fills the bar to the same fraction.
    op->progress = 0.45f;
    world.Step();
    EXPECT_TRUE(progress->activeSelf());
    EXPECT_EQ(switcher->loadingPercentText->text(), "45.00%");
    EXPECT_FLOAT_EQ(switcher->loadingSprite->fillAmount, 0.45f);
    world.RunFor(0.9);
    EXPECT_FALSE(op->allowActivation) << "held for a second of real time";
    // A second request inside the hold: each request allows its own load.
    drop->SetValue("Splash");
    ASSERT_EQ(fake.ops.size(), 2u);
    // The first request is now about 1.05 s old and is let through; the second is only 0.15 s old.
    // With one shared timer or one shared operation the two could not differ here.
    world.RunFor(0.15);
    EXPECT_TRUE(op->allowActivation);
    EXPECT_FALSE(fake.ops[1]->allowActivation);
    // Brings the second request to about 1.15 s, past its own hold.
    world.RunFor(1.0);
    EXPECT_TRUE(fake.ops[1]->allowActivation);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "ApplicationLoadLevel -> name:Splash -> isAsync:True-> Time "));
}

TEST_F(SwitcherTest, TheHoldRunsOnRealTimeWhileTheGameIsPaused) {
    AddProgress();
    world.Step();
    const double scale = Time::timeScale;
    // Scaled time stands still from here, so a hold counted in game time would never end.
    Time::timeScale = 0;
    drop->SetValue("Garage");
    world.RunFor(1.1);
    // Restored before the checks, because a failed ASSERT leaves the test at once and would carry
    // the pause into later tests.
    Time::timeScale = scale;
    ASSERT_EQ(fake.ops.size(), 1u);
    EXPECT_TRUE(fake.ops[0]->allowActivation);
}

}  // namespace
