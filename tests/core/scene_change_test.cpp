// Scene changes behind a cover: the changer (real-time cover drawn in the GUI pass, name guard), the loading
// screen (one load of the last requested target, truncated percentage, timed variant) and FadeEffect fades
// (one at a time, the call at full black, recovery when the target is gone, immune to a global tween clear),
// on the shipped templates and scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/change_scene.h"
#include "core/city_scene.h"
#include "core/fade_effect.h"
#include "core/loading.h"
#include "core/loading_pos.h"
#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/gui.h"
#include "engine/render/render_host.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Ref;
using engine::Scenes;
using engine::Time;

// Counts the calls reaching its object by name, with the real time and the running fade's alpha at each.
class FadeProbe : public engine::Component {
    ENGINE_TYPE(FadeProbe)
    void FadeChange() {
        ++calls;
        callTime = Time::realtimeSinceStartup;
        // -1 lies outside the 0 to 1 range of alpha, so a call made with no fade alive cannot pass
        // for a transparent one.
        alphaAtCall = FadeEffect::single ? FadeEffect::single->alpha() : -1.0f;
    }
    int calls = 0;
    // Negative until the first call, which no real time can be.
    double callTime = -1;
    float alphaAtCall = -1;
};
// Describe registers the method under the string "FadeChange", the name the tests hand to DoFade.
ENGINE_COMPONENT(FadeProbe, engine::Component)
void FadeProbe::Describe(engine::TypeBuilder<FadeProbe>& t) { t.Method("FadeChange", &FadeProbe::FadeChange); }

// At speed 2 a frame adds 0.0625 * 2 = 0.125 of cover, so half a second is 8 frames. A tolerance
// of kFrame / 2 then accepts one frame and rejects its neighbours.
constexpr double kFrame = 1.0 / 16;  // exact in binary: speed 2 closes the cover in exactly 8 frames

// Runs each test in a world with a fixed frame length and records finished scene loads with their
// real time, so tests can count loads and measure when they happened.
class SceneChangeTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the listener registered below can already
    // write to loads.
    SceneChangeTest() : world(Options()) {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        Scenes::SetBuildListPath(assets / "scenes" / "build.json");
        // One test lowers this to 1. Setting it here and again in the destructor keeps that slow
        // pace out of the other tests.
        Scenes::SetAsyncObjectsPerFrame(64);
        // Both names are static and would otherwise carry a scene from the previous test into this
        // one.
        Loading::loadName.clear();
        FadeEffect::LastSceneName.clear();
        loadedListener = Scenes::AddLoadedListener([this](engine::Scene& s, engine::LoadSceneMode) {
            loads.push_back({s.name(), Time::realtimeSinceStartup});
        });
    }
    // The listener holds this and must go while loads still exists. Members die in reverse order,
    // loads before world, so a load during the world's teardown would otherwise write to a
    // destroyed vector.
    ~SceneChangeTest() override {
        Scenes::RemoveLoadedListener(loadedListener);
        Scenes::SetAsyncObjectsPerFrame(64);
    }
    // Static because it is called in the initialiser list, before world is built.
    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.frameSeconds = kFrame;
        return o;
    }

    // Counts repeats too, so a scene loaded twice gives 2, which a check of the active scene alone
    // would miss.
    int LoadsOf(const std::string& name) const {
        int n = 0;
        for (const auto& l : loads) n += l.name == name ? 1 : 0;
        return n;
    }
    std::string ActiveName() const { return Scenes::ActiveScene() ? Scenes::ActiveScene()->name() : ""; }
    // Returns false when the scene is not active within the limit; callers assert on the result.
    bool RunUntilActive(const std::string& name, double limit = 6) {
        return world.RunUntil([&] { return ActiveName() == name; }, limit);
    }
    FadeProbe* Probe(const std::string& name) { return GameObject::Create(name)->AddComponent<FadeProbe>(); }

    struct LoadRecord {
        std::string name;
        double realTime;
    };
    engine::testing::World world;
    std::vector<LoadRecord> loads;
    int loadedListener = 0;
};

// ---- the changer ----

TEST_F(SceneChangeTest, ChangerLoadsAfterHalfASecondOfRealTimeAtAnyGameScale) {
    struct Case {
        float scale;
        const char* target;
    };
    // The second case runs at scale 0, where game time stands still, so a changer that counted
    // game time would never reach its load.
    for (const Case& c : {Case{1.0f, "Help"}, Case{0.0f, "Empty"}}) {
        SCOPED_TRACE(c.scale);
        loads.clear();
        TimeManager::SetScale(c.scale);
        const double start = Time::realtimeSinceStartup;
        ChangeScene::StartChange(c.target, 2);
        ChangeScene::StartChange("Demo", 2);  // a change is running: ignored
        ASSERT_TRUE(RunUntilActive(c.target, 2));
        ASSERT_EQ(loads.size(), 1u);
        // The load must fall on the eighth frame: 0.5 s give or take 1/32 s excludes the seventh
        // and the ninth.
        EXPECT_NEAR(loads[0].realTime - start, 0.5, kFrame / 2);
        EXPECT_EQ(LoadsOf("Demo"), 0);

        // The cover survives the load and opens again over the same half second, then goes.
        GameObject* changer = GameObject::Find("changer");
        ASSERT_NE(changer, nullptr);
        // The Ref turns false once the object is destroyed, which a raw pointer could not show.
        Ref<GameObject> changerRef = changer;
        // 0.5 - 1/16 s is seven frames, one short of fully open, so the changer must still live.
        // Two more frames finish the opening and remove it.
        world.RunFor(0.5 - kFrame);
        EXPECT_TRUE(changerRef);
        world.Steps(2);
        EXPECT_FALSE(changerRef);
        EXPECT_EQ(GameObject::Find("changer"), nullptr);
        // Leaves time for a wrongly queued second load to show up in the count.
        world.RunFor(1);
        EXPECT_EQ(loads.size(), 1u);
    }
}

TEST_F(SceneChangeTest, ChangerDrawsItsCoverOverTheScreenAtItsAlpha) {
    ChangeScene::StartChange("Help", 2);
    // Found without a frame in between, so StartChange must create its object during the call.
    auto* changer = GameObject::Find("changer")->GetComponent<ChangeScene>();
    ASSERT_NE(changer->image, nullptr);
    // Three frames at speed 2 give 3 * 0.0625 * 2 = 0.375, a partial cover whose drawn alpha can
    // be told from both ends.
    world.Steps(3);
    const auto& records = engine::gui::FrameRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, engine::gui::GuiRecordKind::Texture);
    EXPECT_EQ(records[0].texture, changer->image);
    EXPECT_FLOAT_EQ(records[0].color.a, changer->nowalpha);
    EXPECT_NEAR(changer->nowalpha, 3 * kFrame * 2, 1e-4);
    EXPECT_EQ(records[0].rect, (engine::Rect{0, 0, static_cast<float>(engine::RenderHost::ScreenWidth()),
                                             static_cast<float>(engine::RenderHost::ScreenHeight())}));
}

// Closing and opening take half a second each, so 1.5 s is enough for the changer to finish
// although no scene was loaded.
TEST_F(SceneChangeTest, ChangerToAnUnknownSceneStillOpensAgain) {
    ChangeScene::StartChange("NoSuchScene", 2);
    Ref<GameObject> changer = GameObject::Find("changer");
    world.RunFor(1.5);
    EXPECT_FALSE(changer);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "NoSuchScene"));
}

TEST_F(SceneChangeTest, ChangerClearsRunningTweensAtFullCover) {
    bool ran = false;
    // Due long after the cover closes, so it is still waiting when the changer clears the tweens.
    engine::tween::DelayedCall(10, [&ran] { ran = true; }, true);
    ASSERT_EQ(engine::tween::TweenManager::Instance().PendingCallCount(), 1);
    ChangeScene::StartChange("Help", 2);
    ASSERT_TRUE(RunUntilActive("Help", 2));
    // Runs past the 10 s delay; a call that had survived the clear would have set the flag by now.
    world.RunFor(11);
    EXPECT_FALSE(ran);
}

// ---- the loading screen ----

TEST_F(SceneChangeTest, TwoLoadRequestsInARowLoadTheLastTargetOnce) {
    Loading::LoadScene("Demo", "Loading");
    Loading::LoadScene("Help", "Loading");  // only replaces the target
    ASSERT_TRUE(RunUntilActive("Help"));
    // Keeps running after the target is up, so a second load from the first request would be
    // counted.
    world.RunFor(3);
    EXPECT_EQ(LoadsOf("Loading"), 1);
    EXPECT_EQ(LoadsOf("Help"), 1);
    EXPECT_EQ(LoadsOf("Demo"), 0);
    EXPECT_EQ(ActiveName(), "Help");
}

TEST_F(SceneChangeTest, LoadingShowsTheTruncatedPercentageAndAppearsWithoutInput) {
    TimeManager::SetScale(0);
    Loading::LoadScene("Help", "Loading");
    ASSERT_TRUE(RunUntilActive("Loading"));
    world.Step();  // its Start
    EXPECT_EQ(Time::timeScale, 1.0);  // the loading screen runs the game clock again
    // The last record is the loading screen's own load, the zero point for the one second wait
    // checked below.
    const double loadingStart = loads.back().realTime;
    // Lowered only after the loading screen itself is built, so just the target comes in slowly
    // and the label passes through several values.
    Scenes::SetAsyncObjectsPerFrame(1);  // build the target slowly to watch the progress

    auto* loading = engine::FindObjectOfType<Loading>();
    ASSERT_NE(loading, nullptr);
    Ref<engine::ui::Text> text = loading->LoadingText;
    Ref<engine::ui::Image> fill = loading->LoadingImage;
    ASSERT_TRUE(text && fill);
    EXPECT_EQ(fill->type, engine::ui::ImageType::Filled);

    std::map<std::string, int> shown;
    double startedAt = -1;
    float p = 0;  // the progress as the screen's next update reads it (loads advance at the end of a frame)
    while (ActiveName() != "Help" && Time::realtimeSinceStartup - loadingStart < 6) {
        if (loading->async) p = loading->async->progress;
        world.Step();
        // The scene test comes first so that loading is not read after its scene has been
        // replaced.
        if (ActiveName() != "Loading" || !loading->isStart) continue;
        if (startedAt < 0) {
            startedAt = Time::realtimeSinceStartup;
            continue;  // started at the end of this frame
        }
        // The cast drops the fraction: a progress of 0.375 gives 37.5 and shows "37%", while the
        // bar keeps the exact value.
        EXPECT_EQ(text->text(), std::to_string(static_cast<int>(p * 100)) + "%");
        EXPECT_FLOAT_EQ(fill->fillAmount, p);
        ++shown[text->text()];
    }
    EXPECT_EQ(ActiveName(), "Help");
    EXPECT_NEAR(startedAt - loadingStart, 1.0, 2 * kFrame);  // the load starts 1 s after the screen
    // Three different labels prove that the display moved through steps and did not jump from
    // start to end.
    EXPECT_GE(shown.size(), 3u);
    for (const auto& [t, n] : shown) EXPECT_EQ(t.back(), '%') << t;
}

TEST_F(SceneChangeTest, LoadingAnEmptyOrUnknownTargetLogsAndGoesToTheTitleScreen) {
    for (const char* target : {"", "NoSuchScene"}) {
        SCOPED_TRACE(target);
        // Starts both rounds from a neutral scene. The first round ends on Cover, and without this
        // the second would begin there.
        ASSERT_TRUE(Scenes::Load("Empty"));
        world.Step();
        Loading::LoadScene(target, "Loading");
        ASSERT_TRUE(RunUntilActive("Loading"));
        ASSERT_TRUE(RunUntilActive("Cover", 4)) << "the loading screen stayed";
        EXPECT_TRUE(world.log().Contains("Loading: no scene \"" + std::string(target) + "\""));
    }
}

TEST_F(SceneChangeTest, TimedLoadingFillsOverKeepTimeThenFadesToTheTargetOnce) {
    // The component is made by hand here, so the target is set directly and not through LoadScene.
    Loading::loadName = "Help";
    GameObject* go = GameObject::Create("Timed");
    auto* loading = go->AddComponent<Loading>();
    // The fields are set before the first step, because Start runs in that step.
    loading->isAsync = false;
    loading->keepTime = 1;
    world.Step();  // Start, then the first counted frame
    EXPECT_FLOAT_EQ(loading->totleTime, 1);
    world.Steps(7);
    // The first step already counted one frame, so seven more make 8 / 16 = 0.5 of keepTime.
    EXPECT_NEAR(loading->value, 0.5, 1e-4);  // 8 frames of the second
    world.RunFor(0.5);
    EXPECT_NEAR(loading->value, 1, 1e-4);
    EXPECT_FALSE(FadeEffect::single);  // the frame that used up the time only counts
    world.Step();
    ASSERT_TRUE(FadeEffect::single);
    FadeEffect* first = FadeEffect::single.Get();
    world.Steps(3);  // further frames call again: ignored while the fade lives
    // The same pointer, together with a single FadeEffect in the world, shows that the repeated
    // calls neither replaced the fade nor added another.
    EXPECT_EQ(FadeEffect::single.Get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<FadeEffect>().size(), 1u);
    ASSERT_TRUE(RunUntilActive("Help", 3));
    EXPECT_EQ(LoadsOf("Help"), 1);
}

TEST_F(SceneChangeTest, LoadingPosMovesTheCarAndFillsWithTheValue) {
    GameObject* go = GameObject::Create("Loading");
    auto* loading = go->AddComponent<Loading>();
    loading->isAsync = false;
    loading->keepTime = 100;
    GameObject* car = GameObject::CreateWithTransform<engine::ui::RectTransform>("Car");
    auto* rect = static_cast<engine::ui::RectTransform*>(car->transform());
    GameObject* bar = GameObject::CreateWithTransform<engine::ui::RectTransform>("Bar");
    auto* fill = bar->AddComponent<engine::ui::Image>();
    auto* pos = go->AddComponent<LoadingPos>();
    pos->loadvulae = loading;
    pos->rectpos = rect;
    pos->schledule = fill;

    // The two ends of the path are taken from where the rectangle stands at each call:
    // GetCurrentPos stores x as MinPos, GetCurrentPos2 stores it as MaxPos.
    rect->SetAnchoredPosition({-100, 7});
    pos->GetCurrentPos();
    rect->SetAnchoredPosition({300, 7});
    pos->GetCurrentPos2();
    EXPECT_FLOAT_EQ(pos->MinPos, -100);
    EXPECT_FLOAT_EQ(pos->MaxPos, 300);

    // Lets both components start before the value is set by hand.
    world.Step();
    loading->isStart = false;
    loading->value = 0.25f;
    loading->SetEnabled(false);  // hold the value
    world.Step();
    // A quarter of the way from -100 to 300 is -100 + 0.25 * 400 = 0. The y of 7 must stay, as
    // only x follows the value.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 7);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);

    // Without a rectangle the update must still fill the bar.
    pos->rectpos = nullptr;  // optional rectangle
    loading->value = 1;
    world.Step();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
}

// ---- fades ----

TEST_F(SceneChangeTest, MessageFadeCallsAtFullBlackOnceAndIgnoresASecondFade) {
    TimeManager::SetScale(0);  // fades run on real time
    FadeProbe* probe = Probe("Camera switch");
    FadeProbe* other = Probe("Other");
    const double start = Time::realtimeSinceStartup;
    FadeEffect::DoFade(0.5f, probe->gameObject(), "FadeChange", 0.25f);
    ASSERT_TRUE(FadeEffect::single);
    // Taken now, because single is empty once the fade has ended and could no longer lead to the
    // object.
    Ref<GameObject> fade = FadeEffect::single->gameObject();
    Ref<engine::ui::Image> fader = FadeEffect::single->fader;
    ASSERT_TRUE(fader);
    EXPECT_FLOAT_EQ(fader->color.a, 0);

    world.Steps(4);
    // Four frames are 0.25 s, half of the 0.5 s fade, so alpha is 0.5.
    EXPECT_NEAR(fader->color.a, 0.5f, 1e-4);
    EXPECT_EQ(fader->color.r, 0);
    FadeEffect::DoFade(0.5f, other->gameObject(), "FadeChange", 0);  // a fade runs: ignored
    // Together with the call above and the one below, all three ways to start a fade are tried
    // while one runs.
    FadeEffect::DoChangeScene("Help", 0.5f, 0);
    FadeEffect::BackLastScene(0.5f, 0);

    world.RunFor(2);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_FLOAT_EQ(probe->alphaAtCall, 1);
    // The call belongs to the moment of full black, 0.5 s after the start, not to the end of the
    // whole fade.
    EXPECT_NEAR(probe->callTime - start, 0.5, kFrame / 2);
    EXPECT_EQ(other->calls, 0);
    EXPECT_EQ(LoadsOf("Help"), 0);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(FadeEffect::single);
}

TEST_F(SceneChangeTest, FadeWhoseTargetWentFadesBackAndFreesTheGuard) {
    FadeProbe* probe = Probe("Vehicle");
    Ref<FadeProbe> probeRef = probe;
    FadeEffect::DoFade(0.5f, probe->gameObject(), "FadeChange", 0.2f);
    Ref<GameObject> fade = FadeEffect::single->gameObject();
    world.Steps(2);
    // Only two of the eight frames to full black have passed, so the target is gone before its
    // call is due.
    engine::Destroy(probe->gameObject());
    world.RunFor(1.5);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(FadeEffect::single);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Warning, "\"FadeChange\" is gone"));

    FadeProbe* next = Probe("Next");
    // This fade can start only if the failed one cleared single; otherwise it would be ignored and
    // next would get no call.
    FadeEffect::DoFade(0.25f, next->gameObject(), "FadeChange", 0);
    world.RunFor(1);
    EXPECT_EQ(next->calls, 1);
}

TEST_F(SceneChangeTest, FadeOutlivesAGlobalTweenClear) {
    FadeProbe* probe = Probe("Probe");
    FadeEffect::DoFade(0.25f, probe->gameObject(), "FadeChange", 0);
    // Two of the four frames to full black, so the clear hits the fade halfway and its call is
    // still to come.
    world.Steps(2);
    engine::tween::TweenManager::Instance().KillAll();  // what the changer does at full cover
    world.RunFor(1);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_FALSE(FadeEffect::single);
}

TEST_F(SceneChangeTest, SceneFadeSurvivesTheLoadAndBackLastSceneReturns) {
    ASSERT_TRUE(Scenes::LoadNow("Cover"));
    FadeEffect::DoChangeScene("Help", 0.25f, 0.25f);
    // The scene being left is stored when the fade starts, before the load.
    EXPECT_EQ(FadeEffect::LastSceneName, "Cover");
    Ref<FadeEffect> fade = FadeEffect::single;
    ASSERT_TRUE(RunUntilActive("Help", 1));
    EXPECT_TRUE(fade);  // kept across the load, still covering
    EXPECT_FLOAT_EQ(fade->alpha(), 1);
    world.RunFor(1);
    EXPECT_FALSE(fade);

    FadeEffect::BackLastScene(0.25f, 0);
    // The way back stores the scene it leaves in turn, yet still goes to Cover, so the old name
    // must be taken before it is overwritten.
    EXPECT_EQ(FadeEffect::LastSceneName, "Help");
    ASSERT_TRUE(RunUntilActive("Cover", 1));
    world.RunFor(1);
    EXPECT_FALSE(FadeEffect::single);
}

// ---- city roots ----

TEST_F(SceneChangeTest, CityRootSurvivesLoadsOnlyWhenAsked) {
    struct Case {
        bool dontDestoy;
        bool survives;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.dontDestoy);
        GameObject* city = GameObject::Create("City");
        // Set before the step below, in which Start runs, and so before the load that decides
        // whether the city lives.
        city->AddComponent<CityScene>()->dontDestoy = c.dontDestoy;
        Ref<GameObject> cityRef = city;
        world.Step();  // Start
        ASSERT_TRUE(Scenes::Load("Empty"));
        world.Step();
        EXPECT_EQ(static_cast<bool>(cityRef), c.survives);
        // The check matters because city dangles if the load destroyed it. A surviving city is
        // removed by hand so that it does not stay on after its round, and the step after it lets
        // the removal take effect.
        if (cityRef) engine::Destroy(city);
        world.Step();
    }
}

}  // namespace
