// The event-sound component: the sets it plays on its object's events, and the UI show and hide sounds that
// play when a UI tween on the object shows or hides (the tween's "BRASKUIShow" / "BRASKUIHide").
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/event_sounds.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/event_data.h"
#include "ui_tween_fixture.h"

namespace {

using engine::EventSoundGroup;
using engine::EventSounds;
using engine::EventSoundType;
using uitween_testing::UITween;
using uitween_testing::UITweenTest;

// Plays sound sets through real components and counts what reaches a recording audio backend, so
// nothing has to be heard. A test sets up the component, lets the world step, clears the record
// where earlier starts would blur the count, fires the event and then counts starts by group name.
// The backend is shared through a static accessor, so its record carries over within a test until
// it is cleared.
class EventSoundsTest : public UITweenTest {
protected:
    void SetUp() override {
        UITweenTest::SetUp();
        // Resources are read from the project's own assets folder in the source tree.
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    }
    // The pointer is followed unchecked, so the recording backend must already be in place when
    // this is called.
    static engine::audio::RecordingAudioBackend& rec() { return *engine::audio::TestBackend(); }
    static std::size_t Starts(const std::string& group) { return rec().Starts(group).size(); }
};

TEST_F(EventSoundsTest, TweenShowAndHidePlayTheUiSetsWhenSwitchedOn) {
    UITween* t = MakeMover("Setting");
    auto* sounds = t->gameObject()->AddComponent<EventSounds>();
    sounds->uishowSound = {EventSoundGroup{"UI_Show"}};
    sounds->uihideSound = {EventSoundGroup{"UI_Hide"}, EventSoundGroup{"Menu_Click01", 0.5f}};
    t->showDelayTime = 0.1f;
    world.Step();

    // Switched off: the messages arrive and nothing plays.
    t->Show();
    // 0.7 s covers the 0.1 s delay and the show itself, so the hide starts from a finished show.
    world.RunFor(0.7);
    t->Hide();
    world.RunFor(0.7);
    // The probe proves that the show message did arrive; without it, silence could also mean that
    // no event was sent.
    EXPECT_EQ(Probe(t)->shows, 1);
    EXPECT_EQ(Starts("UI_Show") + Starts("UI_Hide"), 0u);

    // Show and hide have separate switches, and both are needed for the counts below.
    sounds->useuishowSound = true;
    sounds->useuihidesound = true;
    rec().Clear();
    t->Show();
    world.Step();
    EXPECT_EQ(Starts("UI_Show"), 0u);  // after the tween's delay
    world.RunFor(0.7);
    EXPECT_EQ(Starts("UI_Show"), 1u);
    t->Hide();
    world.RunFor(0.7);
    EXPECT_EQ(Starts("UI_Hide"), 1u);
    ASSERT_EQ(Starts("Menu_Click01"), 1u);  // every group of the set, at its volume fraction
    // The group's fraction of 0.5 is an upper bound here, as further volume factors may lower the
    // result.
    EXPECT_LE(rec().Starts("Menu_Click01")[0].volume, 0.5f);
}

// Runs each event with its switch off and on. Member pointers pick the switch and the set, so one
// loop body serves the whole table.
TEST_F(EventSoundsTest, ObjectEventsPlayTheirSetsOnlyWhenSwitchedOn) {
    struct Case {
        EventSoundType type;
        bool EventSounds::*use;
        std::vector<EventSoundGroup> EventSounds::*set;
        void (*fire)(EventSounds&);
    };
    const Case cases[] = {
        {EventSoundType::Enable, &EventSounds::useEnableSound, &EventSounds::enableSound,
         [](EventSounds& s) { s.gameObject()->SetActive(true); }},
        {EventSoundType::Disable, &EventSounds::useDisableSound, &EventSounds::disableSound,
         [](EventSounds& s) { s.gameObject()->SetActive(false); }},
        {EventSoundType::Click, &EventSounds::useClickSound, &EventSounds::clickSound,
         [](EventSounds& s) { s.GetComponent<engine::ui::Button>()->OnPointerClick(engine::ui::PointerEventData{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        for (bool on : {false, true}) {
            engine::GameObject* go = engine::GameObject::Create("Button");
            // The enable case must start inactive, or its SetActive(true) would change nothing and
            // raise no event.
            go->SetActive(c.type != EventSoundType::Enable);
            go->AddComponent<engine::ui::Button>();
            auto* s = go->AddComponent<EventSounds>();
            s->*(c.set) = {EventSoundGroup{"Buy"}};
            s->*(c.use) = on;
            world.Step();
            // Drops whatever was played while the object was being set up, so only the fired event
            // is counted.
            rec().Clear();
            c.fire(*s);
            world.Step();
            EXPECT_EQ(Starts("Buy"), on ? 1u : 0u);
            // PlayEvent reports whether the switch is on, even for an object that has just been
            // disabled. It is called after the count because it may start the sound again.
            EXPECT_EQ(s->PlayEvent(c.type), on);
            engine::Destroy(go);
            // The step lets the destruction finish before the next pass builds its button.
            world.Step();
        }
    }
}

TEST_F(EventSoundsTest, FollowingSetPlaysAtTheObject) {
    engine::GameObject* go = engine::GameObject::Create("Crane");
    go->transform()->SetPosition({5, 0, 0});
    auto* s = go->AddComponent<EventSounds>();
    // Switch and set are filled in before the first step, because that step raises the start
    // event, and it comes once.
    s->useStartSound = true;
    EventSoundGroup g{"Horn"};
    g.followObject = true;
    g.pitch = 1.5f;
    s->startSound = {g, EventSoundGroup{""}};
    world.Step();
    ASSERT_EQ(Starts("Horn"), 1u);
    EXPECT_FLOAT_EQ(rec().Starts("Horn")[0].pitch, 1.5f);
    EXPECT_EQ(world.log().Count("\"\""), 0);  // an empty name plays nothing and says nothing
}

}  // namespace
