// Animator: states pose transforms from their clips, cross-fades blend the two states over the fade, transitions
// follow parameters (a trigger is consumed), clip events call methods by name once per pass, and bad clips and
// controllers are refused with the reason.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

namespace {

using namespace engine;

// Stands at the receiving end of clip events: the Idle clip names "Step" as text, and each call
// adds its argument here, so the tests can check both how many calls came and what they carried.
class EventProbe : public Component {
    ENGINE_TYPE(EventProbe)
    std::vector<std::string> calls;
    void Step(std::string arg) { calls.push_back(arg); }
};
// Describe publishes Step under the string that the clip JSON uses. Renaming one without the other
// leaves the event with no method to find.
ENGINE_COMPONENT(EventProbe, Component)
void EventProbe::Describe(TypeBuilder<EventProbe>& t) { t.Method("Step", &EventProbe::Step); }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a refused clip is
// reported with the parser's reason, and null is still handed back.
std::shared_ptr<AnimationClip> Clip(const std::string& json) {
    std::string error;
    auto c = ParseAnimationClip(json, "test", &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The Animator sits on Figure, and the clips reach the child by the path "Arm", so that name
    // must match in both places.
    AnimatorTest() {
        root = GameObject::Create("Figure");
        arm = GameObject::Create("Arm", root->transform());
        auto c = std::make_shared<AnimatorController>();
        c->parameters = {{"Turn", AnimatorParameter::Type::Float, 0}, {"Wave", AnimatorParameter::Type::Trigger, 0}};
        // Each state is a name, a clip and a speed. Idle and Right have a single key, so they hold
        // 0 and 40 degrees for their whole length. Wave raises y from 0 to 2 over one second of
        // clip time, which at speed 2 takes half a second.
        c->states = {
            {"Idle", Clip(R"({"tracks": [{"path": "Arm", "property": "euler", "keys": [[0, [0, 0, 0]]]}],
                             "length": 1, "events": [{"time": 0.25, "method": "Step", "arg": "idle"}]})"), 1},
            {"Right", Clip(R"({"tracks": [{"path": "Arm", "property": "euler", "keys": [[0, [0, 0, 40]]]}],
                              "length": 1})"), 1},
            {"Wave", Clip(R"({"loop": false, "tracks": [{"path": "Arm", "property": "position",
                             "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})"), 2}};
        // "*" lets a transition start from whichever state is playing. The number after the target
        // is the fade in seconds: 0.2 for Right, none for Wave.
        c->transitions = {{"*", "Right", 0.2f, {{"Turn", AnimatorCondition::Mode::Greater, 0.5f}}},
                          {"*", "Wave", 0, {{"Wave", AnimatorCondition::Mode::If, 0}}}};
        c->defaultState = "Idle";
        probe = root->AddComponent<EventProbe>();
        animator = root->AddComponent<Animator>();
        animator->controller = c;
    }
    float ArmZ() const { return arm->transform()->localEulerAngles().z; }
    // Declared ahead of the pointers so that the world exists before the constructor body creates
    // objects. The pointers below are plain references and free nothing.
    engine::testing::World world;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, CrossFadeBlendsTheStatesAndTheTargetIsPlayingAtOnce) {
    world.Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->CrossFade("Right", 0.5f);
    EXPECT_TRUE(animator->IsPlaying("Right"));
    EXPECT_TRUE(animator->IsInState("Idle"));  // until the fade ends
    // 0.25 s of a 0.5 s fade is a weight of one half, so 0 and 40 degrees blend to 20; the
    // tolerance leaves room for whole frames.
    world.RunFor(0.25);
    EXPECT_NEAR(ArmZ(), 20.0f, 2.0f);  // half way
    world.RunFor(0.4);
    EXPECT_TRUE(animator->IsInState("Right"));
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(ArmZ(), 40.0f, 1e-3f);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndATriggerIsConsumed) {
    world.Step();
    // 0.4 stays under the 0.5 threshold and must not start the move to Right; 0.9 passes it, and
    // half a second outlasts the 0.2 s fade.
    animator->SetFloat("Turn", 0.4f);
    world.RunFor(0.1);
    EXPECT_TRUE(animator->IsPlaying("Idle"));
    animator->SetFloat("Turn", 0.9f);
    world.RunFor(0.5);
    EXPECT_TRUE(animator->IsInState("Right"));
    // Turn goes back to 0 first, so Wave's condition is the only one that holds in the next step.
    animator->SetFloat("Turn", 0);
    animator->SetTrigger("Wave");
    world.Step();
    EXPECT_TRUE(animator->IsInState("Wave"));  // no fade
    EXPECT_FALSE(animator->GetBool("Wave"));
    world.RunFor(1.0);  // speed 2: the one-shot clip holds its end
    EXPECT_NEAR(arm->transform()->localPosition().y, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, EventsCallTheirMethodOncePerPass) {
    world.RunFor(2.2);  // passes 0.25 and 1.25 and 2.25 is not reached yet
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[0], "idle");
    // Without the freeze another second would pass 2.25 and add a third call.
    animator->speed = 0;
    world.RunFor(1.0);
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST(AnimationAssets, BadClipsAndControllersNameTheFault) {
    struct Case {
        std::string json, expect;
        bool controller;
    };
    // Each entry breaks one rule, such as key times that go 1 then 0, an event with no time, or a
    // transition to a state that is not listed. The expected text is only a fragment of the
    // message, so wording around it can change.
    const Case cases[] = {
        {"[1]", "not a JSON object", false},
        {R"({"tracks": [{"path": "A", "property": "colour", "keys": [[0, [0, 0, 0]]]}]})", "property", false},
        {R"({"tracks": [{"path": "A", "property": "euler", "keys": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]})", "rise",
         false},
        {R"({"tracks": [], "events": [{"method": "X"}]})", "event", false},
        {R"({"states": []})", "states", true},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B"}]})", "unknown state", true},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]})",
         "undeclared", true},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool ok = c.controller ? ParseAnimatorController(c.json, "t", &error) != nullptr
                                     : ParseAnimationClip(c.json, "t", &error) != nullptr;
        EXPECT_FALSE(ok) << c.json;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
