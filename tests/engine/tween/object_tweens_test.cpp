// Tweens of engine objects in a test world: transform builders, component properties, the shared object target,
// silent death with the target, floats and owner-bound delayed calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"
#include "engine/tween/object_tweens.h"

namespace engine::tween {
namespace {

// Stand-ins for UI components: the colour lives on a base class, as an image inherits it from its graphic.
class TweenTestGraphic : public Component {
    ENGINE_TYPE(TweenTestGraphic)
    Color color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    Color color_ = Color::White();
};
ENGINE_COMPONENT_NO_FIELDS(TweenTestGraphic, engine::Component)

class TweenTestImage : public TweenTestGraphic {
    ENGINE_TYPE(TweenTestImage)
    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = f; }
    // Starts away from zero so that a relative tween by 0.5 (ending at 0.75) can be told from an
    // absolute one to 0.5.
    float fill_ = 0.25f;
};
ENGINE_COMPONENT_NO_FIELDS(TweenTestImage, TweenTestGraphic)

class TweenTestGroup : public Component {
    ENGINE_TYPE(TweenTestGroup)
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    float alpha_ = 1;
};
ENGINE_COMPONENT_NO_FIELDS(TweenTestGroup, engine::Component)

// Starts a move of its own transform when it starts (a second caller on the same object).
class TweenTestMover : public Component {
    ENGINE_TYPE(TweenTestMover)
    void Start() override {
        // The callbacks count into this component, so they may run only while it lives. Start is
        // called by a world step, not by AddComponent, so a test has to step once before the move
        // exists.
        Move(transform(), Vector3(0, 0, 10), 1.0f).OnComplete([this] { ++completed; }).OnKill([this] { ++killed; });
    }
    int completed = 0;
    int killed = 0;
};
ENGINE_COMPONENT_NO_FIELDS(TweenTestMover, engine::Component)

constexpr double kDt = 0.125;

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
void ExpectNear(const Color& actual, const Color& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}
// A quaternion and its negation describe the same rotation, hence the absolute value; for equal
// rotations of unit length the dot product is then 1.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

// Callback counts of one tween.
struct Calls {
    int updates = 0, completes = 0, kills = 0;
    void Watch(TweenHandle h) {
        // The callbacks hold the address of this object, so it must stay where it is, and alive,
        // for as long as the tween may call back. A copy is a mere snapshot: the tween goes on
        // counting in the original.
        h.OnUpdate([this] { ++updates; }).OnComplete([this] { ++completes; }).OnKill([this] { ++kills; });
    }
    bool operator==(const Calls&) const = default;
};

class ObjectTweens : public ::testing::Test {
protected:
    // With linear easing, half the time is half the way, which the half-way values in these tests
    // rely on.
    void SetUp() override { TweenManager::Instance().SetDefaultEase(Ease::Linear); }
    // The step of 0.125 is exact in binary, so 0.5 s is 4 steps and 1 s is 8, with no rounding
    // that could leave a tween one step short.
    void Run(double seconds) { world.RunFor(seconds, kDt); }
    // Looks through the whole log of this test's world, so it has to be asked before a test
    // provokes errors on purpose.
    bool LoggedError() {
        for (const auto& line : world.log().lines())
            if (line.level == LogLevel::Error) return true;
        return false;
    }

    engine::testing::World world;
};

// A child at local (1, 1, 1) of a parent at (10, 0, 0) turned 90° about y, so world and local ends differ.
struct Rig {
    // Must be declared before child: members are initialised in order of declaration, and the
    // child is created under this parent's transform.
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    Transform* t = child->transform();
    Rig() {
        parent->transform()->SetPosition({10, 0, 0});
        // The turn maps the child's local z to world x and its local x to world -z, so the child
        // starts at world (11, 1, -1).
        parent->transform()->SetRotation(EulerToQuaternion(Vector3(0, 90, 0)));
        t->SetLocalPosition({1, 1, 1});
    }
};

TEST_F(ObjectTweens, TransformBuildersReachTheirEndsInTheirSpace) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Transform*)> start;
        std::function<void(const Transform&)> expectMid;  // after 0.5 of 1 s (may be empty)
        std::function<void(const Transform&)> expectEnd;
    };
    // Each Rig is built alike, so the start of this temporary one holds for those in the loop too.
    // The Rig only points to its objects; the world keeps them after the temporary is gone.
    const Vector3 startWorld = Rig().t->position();
    const std::vector<Case> cases = {
        {"Move", [](Transform* t) { return Move(t, {0, 5, 0}, 1); }, nullptr,
         [](const Transform& t) { ExpectNear(t.position(), {0, 5, 0}); }},
        {"MoveX keeps y and z", [](Transform* t) { return MoveX(t, 20, 1); }, nullptr,
         [&](const Transform& t) { ExpectNear(t.position(), {20, startWorld.y, startWorld.z}); }},
        {"MoveZ keeps x and y", [](Transform* t) { return MoveZ(t, -3, 1); }, nullptr,
         [&](const Transform& t) { ExpectNear(t.position(), {startWorld.x, startWorld.y, -3}); }},
        {"LocalMove", [](Transform* t) { return LocalMove(t, {0, 0, 2}, 1); },
         [](const Transform& t) { ExpectNear(t.localPosition(), {0.5f, 0.5f, 1.5f}); },
         [](const Transform& t) { ExpectNear(t.localPosition(), {0, 0, 2}); }},
        {"LocalMoveY", [](Transform* t) { return LocalMoveY(t, 3, 1); }, nullptr,
         [](const Transform& t) { ExpectNear(t.localPosition(), {1, 3, 1}); }},
        {"Rotate to world identity", [](Transform* t) { return Rotate(t, {0, 0, 0}, 1); }, nullptr,
         [](const Transform& t) { ExpectNear(t.forward(), {0, 0, 1}); }},
        {"LocalRotate to local identity", [](Transform* t) { return LocalRotate(t, {0, 0, 0}, 1); }, nullptr,
         [](const Transform& t) { ExpectNear(t.forward(), {1, 0, 0}); }},
        {"LocalRotate 350 to 10 turns through 0",
         [](Transform* t) {
             // Set before the tween is made, as its starting rotation. The short way to 10 is 20
             // degrees through 0 and faces +z half-way; the long way round would face -z there.
             t->SetLocalEulerAngles({0, 350, 0});
             return LocalRotate(t, {0, 10, 0}, 1);
         },
         [](const Transform& t) { ExpectNear(t.localRotation() * Vector3(0, 0, 1), {0, 0, 1}); },
         [](const Transform& t) { EXPECT_NEAR(t.localEulerAngles().y, 10, 1e-2f); }},
        {"Rotate world-axis-add 360 turns a full circle",
         [](Transform* t) { return Rotate(t, {0, 360, 0}, 1, RotateMode::WorldAxisAdd); },
         [](const Transform& t) { ExpectNear(t.forward(), {-1, 0, 0}); },
         [](const Transform& t) { ExpectNear(t.forward(), {1, 0, 0}); }},
        {"RotateQuaternion",
         [](Transform* t) { return RotateQuaternion(t, EulerToQuaternion(Vector3(0, 45, 0)), 1); }, nullptr,
         [](const Transform& t) { ExpectSameRotation(t.rotation(), EulerToQuaternion(Vector3(0, 45, 0))); }},
        {"LocalRotateQuaternion",
         [](Transform* t) { return LocalRotateQuaternion(t, EulerToQuaternion(Vector3(30, 0, 0)), 1); }, nullptr,
         [](const Transform& t) { ExpectSameRotation(t.localRotation(), EulerToQuaternion(Vector3(30, 0, 0))); }},
        {"Scale by float", [](Transform* t) { return Scale(t, 2.0f, 1); },
         [](const Transform& t) { ExpectNear(t.localScale(), {1.5f, 1.5f, 1.5f}); },
         [](const Transform& t) { ExpectNear(t.localScale(), {2, 2, 2}); }},
        {"Scale by vector", [](Transform* t) { return Scale(t, Vector3(1, 2, 3), 1); }, nullptr,
         [](const Transform& t) { ExpectNear(t.localScale(), {1, 2, 3}); }},
    };
    // Each case gets its own rig and counters, so no pose carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Calls calls;
        TweenHandle h = c.start(rig.t);
        ASSERT_TRUE(h);
        calls.Watch(h);
        // The key is the game object, not the transform passed in; this is what lets one kill by
        // target reach tweens made through different components.
        EXPECT_EQ(h.Get()->Target(), static_cast<const void*>(rig.child));
        Run(0.5);
        // The half-way check matters most where the end hides the path: a full circle ends facing
        // where it began, and only the opposite direction at 180 degrees shows that it turned.
        if (c.expectMid) c.expectMid(*rig.t);
        Run(0.5);
        c.expectEnd(*rig.t);
        EXPECT_EQ(calls.completes, 1);
        // A handle turns false once its tween has finished.
        EXPECT_FALSE(h);
    }
    EXPECT_FALSE(LoggedError());
}

TEST_F(ObjectTweens, AxisMovesOfOneObjectCombineWithOtherWrites) {
    Transform* t = GameObject::Create("car")->transform();
    MoveX(t, 4, 1);
    MoveZ(t, 8, 1);
    Run(0.5);
    // Writes back the current x and z and changes y alone. If the axis moves stored whole
    // positions at their start, the next step would pull y back to 0; each must touch just its own
    // axis.
    t->SetPosition({t->position().x, 7, t->position().z});  // e.g. physics lifts the car meanwhile
    Run(0.5);
    ExpectNear(t->position(), {4, 7, 8});
}

TEST_F(ObjectTweens, ShakesEndAtTheStartAndDrawFromTheEngineRandom) {
    Transform* t = GameObject::Create("camera")->transform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalEulerAngles({10, 20, 0});
    // Both runs reseed with the same number and create the two shakes in the same order, so they
    // draw the same random values. The shakes end where they began, which gives the second run the
    // same starting pose.
    auto shakeOnce = [&] {
        std::vector<Vector3> path;
        Random::Seed(7);
        TweenHandle p = ShakePosition(t, 0.5f, 1.0f);
        TweenHandle r = ShakeRotation(t, 0.5f, Vector3(0, 15, 0));
        // The path is a local of this lambda; the shake is over after the 0.5 s run below, before
        // the path is returned.
        p.OnUpdate([&] { path.push_back(t->localPosition()); });
        EXPECT_EQ(p.Get()->Target(), r.Get()->Target());
        Run(0.5);
        ExpectNear(t->localPosition(), {1, 2, 3});
        ExpectNear(t->localEulerAngles(), {10, 20, 0}, 1e-2f);
        return path;
    };
    const std::vector<Vector3> first = shakeOnce();
    ASSERT_GE(first.size(), 3u);
    float farthest = 0;
    // Measures from the rest position. The last recorded point is expected at rest, so the largest
    // distance is what shows a real movement.
    for (const Vector3& p : first) farthest = std::max(farthest, glm::length(p - Vector3(1, 2, 3)));
    EXPECT_GT(farthest, 0.2f);  // it did move away
    const std::vector<Vector3> second = shakeOnce();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ExpectNear(second[i], first[i]);  // same seed, same shake
}

TEST_F(ObjectTweens, KillByTargetStopsEveryTweenOfTheObjectWithoutCompleting) {
    GameObject* go = GameObject::Create("panel");
    auto* mover = go->AddComponent<TweenTestMover>();
    auto* image = go->AddComponent<TweenTestImage>();
    auto* group = go->AddComponent<TweenTestGroup>();
    // Start has to run here, or the move would not yet be among the tweens counted by the kill
    // below.
    world.Step(kDt);  // the mover starts its move
    Transform* other = GameObject::Create("other")->transform();

    // Sized once and not resized afterwards, because each watched tween keeps a pointer to its
    // element.
    std::vector<Calls> calls(4);
    calls[0].Watch(LocalRotate(go->transform(), {0, 90, 0}, 1));
    // The getter and setter belong to the base class while the object is the derived image; Prop
    // has to accept that mix.
    calls[1].Watch(Prop(image, &TweenTestGraphic::color, &TweenTestGraphic::SetColor, Color::Clear(), 1));
    calls[2].Watch(Fade(group, 0.0f, 1));
    calls[3].Watch(Prop(image, &TweenTestImage::fillAmount, &TweenTestImage::SetFillAmount, 1.0f, 1));
    Calls otherCalls;
    otherCalls.Watch(Move(other, {5, 0, 0}, 1));
    // No tween can be complete yet: the mover's 1 s move began one step earlier and is at most
    // 0.625 s old.
    Run(0.5);
    ASSERT_TRUE(IsTweening(go));
    EXPECT_TRUE(IsTweening(image));

    // The object as an id is a different key: nothing carries it as id.
    EXPECT_EQ(TweenManager::Instance().Kill(go), 0);
    EXPECT_TRUE(IsTweening(go));

    // A component stands for its game object here, so passing the image also stops the tweens of
    // the transform and the group.
    EXPECT_EQ(KillTweensOf(image), 5);  // the mover's move, the rotation and the three component tweens
    EXPECT_FALSE(IsTweening(go));
    EXPECT_EQ(mover->completed, 0);
    EXPECT_EQ(mover->killed, 1);
    for (const Calls& c : calls) {
        EXPECT_EQ(c.completes, 0);
        EXPECT_EQ(c.kills, 1);
    }
    // Position and alpha are noted after the kill; another second of stepping must leave them as
    // they are, neither jumping to the end nor drifting on.
    const Vector3 at = go->transform()->position();
    const float alpha = group->alpha();
    Run(1);
    ExpectNear(go->transform()->position(), at);
    EXPECT_EQ(group->alpha(), alpha);
    // The bystander on another object had 0.5 s left and finishes normally.
    EXPECT_EQ(otherCalls.completes, 1);
    ExpectNear(other->position(), {5, 0, 0});
    EXPECT_EQ(KillTweensOf(go), 0);
}

TEST_F(ObjectTweens, ADestroyedTargetStopsItsTweensSilently) {
    struct Case {
        const char* name;
        bool destroyObject;  // else only the image component
        // The move belongs to the transform, so it outlives the image but not the game object.
        bool moveSurvives;
    };
    for (const Case& c : {Case{"object destroyed", true, false}, Case{"image destroyed", false, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("star");
        auto* image = go->AddComponent<TweenTestImage>();
        Calls colour, move;
        TweenHandle tint = Tint(image, Color::Red(), 1);
        colour.Watch(tint);
        move.Watch(Move(go->transform(), {0, 3, 0}, 1));
        Run(0.5);
        // The cast gives both branches of the conditional a common type, Object*.
        Destroy(c.destroyObject ? static_cast<Object*>(go) : image);
        world.Step(kDt);  // still alive during this frame's tweens; destroyed at its end
        // Copied after the step, because the tweens still updated during that frame. From here on
        // the counts must not change.
        const Calls colourAtDeath = colour;
        const Calls moveAtDeath = move;
        tint.Kill();  // not yet swept: killing it now is silent too
        Run(1);
        EXPECT_EQ(colour, colourAtDeath);
        // Death by target is neither a completion nor a kill: neither callback runs, not even
        // after the explicit Kill above.
        EXPECT_EQ(colour.completes + colour.kills, 0);
        if (c.moveSurvives) {
            EXPECT_EQ(move.completes, 1);
            ExpectNear(go->transform()->position(), {0, 3, 0});
            // Removes the surviving object before the next case.
            Destroy(go);
            world.Step(kDt);
        } else {
            EXPECT_EQ(move, moveAtDeath);
            EXPECT_EQ(move.completes + move.kills, 0);
        }
        // Tweens of dead targets have to be dropped by the manager, not merely skipped while still
        // counted as playing.
        EXPECT_EQ(TweenManager::Instance().PlayingCount(), 0);
    }
    EXPECT_FALSE(LoggedError());
}

TEST_F(ObjectTweens, ReKeyingAnObjectTweenKeepsItsLinkToTheTarget) {
    GameObject* go = GameObject::Create("sprite");
    auto* graphic = go->AddComponent<TweenTestGraphic>();
    Calls calls;
    // SetTarget changes the key under which the tween is found, but not the object whose death
    // ends it. Looking it up by game object fails from now on, while the component's address finds
    // it.
    TweenHandle h = Tint(graphic, Color::Black(), 1).SetTarget(graphic);  // keyed to the component instead
    calls.Watch(h);
    EXPECT_FALSE(IsTweening(go));
    EXPECT_TRUE(TweenManager::Instance().IsTweening(static_cast<const void*>(graphic)));
    Run(0.25);
    // Destroyed between two steps rather than at the end of a frame; the tween must notice the
    // loss at its next update and end without callbacks.
    DestroyImmediate(go);
    Run(1);
    EXPECT_EQ(calls.completes + calls.kills, 0);
    EXPECT_FALSE(h);
}

TEST_F(ObjectTweens, PropertyTweensThroughMembersCallablesAndShorthands) {
    GameObject* go = GameObject::Create("button");
    auto* image = go->AddComponent<TweenTestImage>();
    auto* group = go->AddComponent<TweenTestGroup>();

    Prop(image, &TweenTestGraphic::color, &TweenTestGraphic::SetColor, Color::Clear(), 1);
    // Relative, so the target is 0.25 + 0.5 = 0.75 and not 0.5.
    Prop(image, &TweenTestImage::fillAmount, &TweenTestImage::SetFillAmount, 0.5f, 1).SetRelative();
    Fade(group, 0.0f, 1);
    Run(0.5);
    ExpectNear(image->color(), {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-4f);  // 0.25 + 0.5 · 0.5
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    Run(0.5);
    EXPECT_NEAR(image->fillAmount(), 0.75f, 1e-4f);
    EXPECT_EQ(group->alpha(), 0.0f);

    // Colour fade: only alpha is tweened, colour written meanwhile stays.
    image->SetColor(Color::White());
    Fade(image, 0.0f, 1);
    Run(0.5);
    // Replaces the colour but hands the current alpha back. The fade must read the colour anew at
    // each update; one remembered from its start would bring white back.
    image->SetColor({1, 0, 0, image->color().a});
    Run(0.5);
    ExpectNear(image->color(), {1, 0, 0, 0});

    // Callables, and From: the given value is set at once and the tween goes back to the current one.
    Prop(group, [](const TweenTestGroup& g) { return g.alpha(); }, [](TweenTestGroup& g, float a) { g.SetAlpha(a); },
         1.0f, 1)
        .From();
    // No step has run since From, so the jump from 0 to 1 is made by the call itself.
    EXPECT_EQ(group->alpha(), 1.0f);
    Run(1);
    EXPECT_EQ(group->alpha(), 0.0f);
    Tint(image, Color::Blue(), 1);
    Run(1);
    // Compares alpha as well: Tint drives the four channels, where Fade left the colour alone.
    ExpectNear(image->color(), Color::Blue());
    // Has to come before the calls with null targets, which log errors deliberately.
    EXPECT_FALSE(LoggedError());

    // The cast supplies the component type, which a bare nullptr could not. A null target gives an
    // empty handle and an error naming the builder; for Tint that is Prop, on which it is built.
    EXPECT_FALSE(Tint(static_cast<TweenTestImage*>(nullptr), Color::Red(), 1));
    EXPECT_FALSE(Move(nullptr, {1, 1, 1}, 1));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Tween Prop needs a target"));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Tween Move needs a target"));
}

TEST_F(ObjectTweens, FloatsReportEveryValueAndStopWithTheirOwner) {
    float value = 2;
    std::vector<float> seen;
    Float([&] { return value; }, [&](float v) { value = v; }, 4, 1, [&](float v) { seen.push_back(v); });
    Run(1);
    // One report per step and none for the start value: 2.25, 2.5, 2.75, 3 and so on to 4, which
    // makes index 3 the half-way value.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.back(), 4.0f);
    EXPECT_EQ(value, 4.0f);
    EXPECT_NEAR(seen[3], 3.0f, 1e-4f);

    seen.clear();
    // This form takes both ends as numbers and has no getter or setter; the callback is its only
    // output.
    Float(10.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); });
    Run(0.5);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), 0.0f);

    GameObject* owner = GameObject::Create("gauge");
    seen.clear();
    Calls calls;
    // The owner ties the tween's life to an object that it does not otherwise touch.
    calls.Watch(Float(0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); }, owner));
    Run(0.5);
    Destroy(owner);
    world.Step(kDt);
    // Counted after the step in which the owner dies, since that frame may still report a value.
    const size_t atDeath = seen.size();
    Run(1);
    EXPECT_EQ(seen.size(), atDeath);
    EXPECT_EQ(calls.completes + calls.kills, 0);
    // Without a getter, setter or callback the tween would have no effect, so it is refused with
    // an error and an empty handle.
    EXPECT_FALSE(Float(0.0f, 1.0f, 1.0f, nullptr));
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Float needs a value callback"));
}

TEST_F(ObjectTweens, DelayedCallsBoundToAnOwner) {
    struct Case {
        const char* name;
        // At most one of these is set per case; they say what happens to the owner half-way
        // through the delay.
        bool destroyObject, destroyComponent, killObjectTweens;
        bool runs;
    };
    const Case cases[] = {
        {"owner alive", false, false, false, true},
        {"owner object destroyed", true, false, false, false},
        {"owner component destroyed, object alive", false, true, false, false},
        {"the owner's tweens killed: not a kill target", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("tip");
        auto* owner = go->AddComponent<TweenTestGroup>();
        int ran = 0;
        // Owned by the component, not the game object: destroying the component alone must cancel
        // the call even though its object lives on.
        TweenHandle h = DelayedCall(0.5f, [&] { ++ran; }, false, owner);
        ASSERT_TRUE(h);
        Run(0.25);
        if (c.destroyObject) Destroy(go);
        if (c.destroyComponent) Destroy(owner);
        if (c.killObjectTweens) {
            // Delayed calls do not count as tweens of their owner, so nothing is killed and the
            // call still runs.
            EXPECT_EQ(KillTweensOf(go), 0);
        }
        // Brings the total to 0.75 s, well past the 0.5 s delay, so a call that has not run by now
        // was cancelled.
        Run(0.5);
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        // A cancelled call must also leave the pending list, not wait there for an owner that is
        // gone.
        EXPECT_EQ(TweenManager::Instance().PendingCallCount(), 0);
        // In the first destroying case the object is already gone, and its pointer must not be
        // used again.
        if (!c.destroyObject) DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace engine::tween
