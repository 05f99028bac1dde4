/*
 * Checks that components can be driven by name: messages, fields, creation and look-up all go
 * through the type registry. The component classes register themselves with macros, and Receiver's
 * Describe lists the methods and fields that strings may reach. SendMessage and SetFieldByName
 * take a Value and convert it to the type of the parameter or field; the tests read the results
 * back from Receiver's members. Error cases are checked through the World's log, which must name
 * the type, method or field concerned.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/curves.h"
#include "engine/core/engine.h"
#include "engine/testing/world.h"

enum class Mood { Calm, Angry, Sleepy };
// These strings are what a field of this type accepts and reads back as, so "Sleepy" sets
// Mood::Sleepy and a name not listed is refused.
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry", "Sleepy");

namespace {

using engine::Component;
using engine::GameObject;
using engine::Value;

// Target of most tests: its message methods leave traces in plain members, and its registered
// fields cover each kind of conversion tested.
class Receiver : public Component {
    ENGINE_TYPE(Receiver)
    int hits = 0;
    // The value -1 stands for "not called", so test arguments should differ from it.
    int lastInt = -1;
    float lastFloat = -1;
    std::string lastText;
    void Ping() { ++hits; }
    void TakeInt(int v) { lastInt = v; }
    void TakeFloat(float v) { lastFloat = v; }
    void TakeText(const std::string& s) { lastText = s; }
    // Takes the argument unconverted and keeps its description, which shows what the Value itself
    // holds.
    void TakeValue(Value v) { lastText = v.Describe(); }
    // Adds another receiver to the same object while a message is being delivered.
    void Spawn() {
        ++hits;
        // The added component has a Spawn method too; if delivery reached components added on the
        // way, it would never come to an end.
        gameObject()->AddComponent<Receiver>();
    }
    // Destroys its sibling receivers, or its own object, the deferred way (at the end of the frame).
    void KillLater() {
        ++hits;
        for (auto* r : GetComponents<Receiver>())
            if (r != this) engine::Destroy(r);
    }
    void DropObject() {
        ++hits;
        engine::Destroy(gameObject());
    }
    // Destroys its sibling receivers at once while a message is being delivered.
    void Kill() {
        ++hits;
        // Skipping this one is essential: destroying it at once would delete the object whose
        // method is still running.
        for (auto* r : GetComponents<Receiver>())
            if (r != this) engine::DestroyImmediate(r);
    }
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vector3 offset{0, 0, 0};
    engine::Color tint;
    std::vector<int> numbers;
    engine::Ref<engine::Transform> target;
    engine::AnimationCurve curve;
};
ENGINE_COMPONENT(Receiver, engine::Component)
void Receiver::Describe(engine::TypeBuilder<Receiver>& t) {
    // Only what is listed here can be reached by name. The members hits, lastInt, lastFloat and
    // lastText are left out, so tests read them directly. The strings are the look-up keys, so
    // renaming one also means changing the tests that use it.
    t.Method("Ping", &Receiver::Ping);
    t.Method("TakeInt", &Receiver::TakeInt);
    t.Method("TakeFloat", &Receiver::TakeFloat);
    t.Method("TakeText", &Receiver::TakeText);
    t.Method("TakeValue", &Receiver::TakeValue);
    t.Method("Spawn", &Receiver::Spawn);
    t.Method("Kill", &Receiver::Kill);
    t.Method("KillLater", &Receiver::KillLater);
    t.Method("DropObject", &Receiver::DropObject);
    t.Field("count", &Receiver::count);
    t.Field("speed", &Receiver::speed);
    t.Field("flag", &Receiver::flag);
    t.Field("label", &Receiver::label);
    t.Field("mood", &Receiver::mood);
    t.Field("offset", &Receiver::offset);
    t.Field("tint", &Receiver::tint);
    t.Field("numbers", &Receiver::numbers);
    t.Field("target", &Receiver::target);
    t.Field("curve", &Receiver::curve);
}

// A registered class without messages or fields, so look-ups can tell "known but not present" from
// "unknown".
class Quiet : public Component {
    ENGINE_TYPE(Quiet)
};
ENGINE_COMPONENT_NO_FIELDS(Quiet, engine::Component)

class LoudReceiver : public Receiver {
    ENGINE_TYPE(LoudReceiver)
};
// Naming Receiver as the base makes this class inherit its registered methods and match look-ups
// for "Receiver".
ENGINE_COMPONENT_NO_FIELDS(LoudReceiver, Receiver)

}  // namespace

// Two classes of one short name: the newer one registers under the short name, the older one under its
// qualified name. A third pair claims one name twice, which makes that name ambiguous.
namespace fader_new {
class Fader : public engine::Component {
    ENGINE_TYPE(Fader)
};
ENGINE_COMPONENT_NO_FIELDS(Fader, engine::Component)
}  // namespace fader_new
namespace fader_old {
class Fader : public engine::Component {
    ENGINE_TYPE(Fader)
    float speed = 1;
};
// Registering under a qualified name leaves "Fader" free for the other class, so the two don't
// clash.
ENGINE_COMPONENT_NAMED(Fader, engine::Component, "Fader_old.Fader")
void Fader::Describe(engine::TypeBuilder<Fader>& t) { t.Field("speed", &Fader::speed); }
}  // namespace fader_old
namespace clash_a {
class Clash : public engine::Component {
    ENGINE_TYPE(Clash)
};
ENGINE_COMPONENT_NO_FIELDS(Clash, engine::Component)
}  // namespace clash_a
namespace clash_b {
class Clash : public engine::Component {
    ENGINE_TYPE(Clash)
};
ENGINE_COMPONENT_NO_FIELDS(Clash, engine::Component)
}  // namespace clash_b

namespace {

TEST(SendMessage, ReachesEveryComponentThatRegisteredItAndReportsWhetherAnyDid) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    auto* a = go->AddComponent<Receiver>();
    // Quiet has no Ping; it sits between two receivers to show that delivery passes over it and
    // goes on.
    go->AddComponent<Quiet>();
    auto* b = go->AddComponent<LoudReceiver>();  // inherits the method
    EXPECT_TRUE(go->SendMessage("Ping"));
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 1);

    // The result is false either way when nobody receives the message; the option only decides
    // whether an error is logged. This quiet call comes first because the log would otherwise
    // already contain "Nope".
    EXPECT_FALSE(go->SendMessage("Nope", Value(), engine::SendMessageOptions::DontRequireReceiver));
    EXPECT_FALSE(world.log().Contains("Nope"));
    EXPECT_FALSE(go->SendMessage("Nope"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "SendMessage Nope has no receiver!"));
}

TEST(TypeNames, ALookUpByANameNoClassHasIsLoggedOnceAKnownNameIsSilent) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    go->AddComponent<LoudReceiver>();
    EXPECT_NE(go->GetComponent("Receiver"), nullptr);       // a base name matches
    EXPECT_EQ(go->GetComponent("Quiet"), nullptr);          // a known class that is not there: no log
    EXPECT_TRUE(engine::FindObjectsOfType("Quiet").empty());
    // Must come before the misspelt look-ups, while the log is still expected to be empty.
    EXPECT_TRUE(world.log().lines().empty());
    // The misspelling is the point: it matches no registered class, and correcting it would make
    // the look-ups succeed.
    EXPECT_EQ(go->GetComponent("Reciever"), nullptr);
    EXPECT_TRUE(go->GetComponents("Reciever").empty());
    EXPECT_EQ(go->GetComponentInChildren("Reciever"), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType("Reciever").empty());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "No registered class has the type name \"Reciever\""));
    // Four look-ups through four different functions share one log line, so the once-only rule
    // holds per name and not per function.
    EXPECT_EQ(world.log().Count("Reciever"), 1);  // repeated look-ups do not flood the log
}

TEST(SendMessage, ConvertsItsArgumentAsStated) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    auto* r = go->AddComponent<Receiver>();
    // A wanted value of -1 or an empty text means the message must leave that member alone.
    struct Case { const char* method; Value arg; int wantInt; float wantFloat; const char* wantText; };
    const Case cases[] = {
        {"TakeInt", Value(7), 7, -1, ""},
        {"TakeInt", Value(7.9), 7, -1, ""},       // truncated toward zero
        {"TakeInt", Value("-12"), -12, -1, ""},
        {"TakeInt", Value(true), 1, -1, ""},
        {"TakeFloat", Value(3), -1, 3.0f, ""},
        {"TakeFloat", Value("2.5"), -1, 2.5f, ""},
        {"TakeText", Value(62.5), -1, -1, "62.5"},
        {"TakeText", Value(false), -1, -1, "False"},
        {"TakeValue", Value(engine::Vector3(1, 2, 3)), -1, -1, "(1, 2, 3)"},
        // Floats read as the shortest text that gives the same float back, not as the double they widen to.
        {"TakeText", Value(0.1f), -1, -1, "0.1"},
        {"TakeText", Value(0.1), -1, -1, "0.1"},
        {"TakeText", Value(1.0f / 3.0f), -1, -1, "0.33333334"},
        {"TakeValue", Value(engine::Vector3(0.1f, 2.5f, -0.3f)), -1, -1, "(0.1, 2.5, -0.3)"},
        {"TakeValue", Value(engine::Color(0.2f, 0.4f, 0.6f, 1)), -1, -1, "RGBA(0.2, 0.4, 0.6, 1)"},
    };
    for (const auto& c : cases) {
        // Reset before each row, or a value left by an earlier row could pass for the result of
        // this one.
        r->lastInt = -1;
        r->lastFloat = -1;
        r->lastText.clear();
        go->SendMessage(c.method, c.arg);
        EXPECT_EQ(r->lastInt, c.wantInt) << c.method << " " << c.arg.Describe();
        EXPECT_FLOAT_EQ(r->lastFloat, c.wantFloat) << c.method;
        EXPECT_EQ(r->lastText, c.wantText) << c.method;
    }
    r->lastInt = 5;
    // When the argument can't be converted the method isn't called at all: lastInt keeps its 5
    // instead of becoming 0.
    go->SendMessage("TakeInt", Value("abc"));
    EXPECT_EQ(r->lastInt, 5);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Receiver.TakeInt"));
    // A method of no argument called with one ignores it.
    go->SendMessage("Ping", Value(99));
    EXPECT_EQ(r->hits, 1);
}

TEST(SendMessage, ReceiversAddedOrDestroyedDuringDeliveryDoNotDisturbIt) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    auto* a = go->AddComponent<Receiver>();
    go->SendMessage("Spawn");
    // A count of 1 shows that the existing receiver was called once and not again because of the
    // addition.
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(go->GetComponents<Receiver>().size(), 2u);  // the new one was not called

    GameObject* g2 = GameObject::Create("o2");
    // The first receiver added must also be the first called. Were another one called first, it
    // would destroy k and the read of k->hits below would use a dead object.
    auto* k = g2->AddComponent<Receiver>();
    g2->AddComponent<Receiver>();
    g2->AddComponent<Receiver>();
    g2->SendMessage("Kill");  // the first kills the others; they are skipped, nothing crashes
    EXPECT_EQ(k->hits, 1);
    EXPECT_EQ(g2->GetComponents<Receiver>().size(), 1u);

    // A deferred destroy by an earlier receiver (of the others, or of the whole object) also ends their part,
    // although they stay in place until the end of the frame.
    for (const char* method : {"KillLater", "DropObject"}) {
        SCOPED_TRACE(method);
        GameObject* g3 = GameObject::Create("o3");
        std::vector<Receiver*> rs;
        for (int i = 0; i < 3; ++i) rs.push_back(g3->AddComponent<Receiver>());
        g3->SendMessage(method);
        // The first receiver counts itself and the other two are skipped, so the three add up to
        // 1. The sum is read before Step, because Step carries out the deferred destroy and leaves
        // these pointers dangling.
        EXPECT_EQ(rs[0]->hits + rs[1]->hits + rs[2]->hits, 1);
        world.Step();
    }
}

TEST(Fields, SetByNameConvertsAndRejectsUnknownNamesAndBadValues) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    auto* r = go->AddComponent<Receiver>();
    // Each successful set returns true. Text is converted where the field needs it: "1.5" becomes
    // a float, "True" a bool and "Sleepy" a Mood.
    EXPECT_TRUE(engine::SetFieldByName(*r, "count", Value(3)));
    EXPECT_TRUE(engine::SetFieldByName(*r, "speed", Value("1.5")));
    EXPECT_TRUE(engine::SetFieldByName(*r, "flag", Value("True")));
    EXPECT_TRUE(engine::SetFieldByName(*r, "label", Value("卡车")));
    EXPECT_TRUE(engine::SetFieldByName(*r, "mood", Value("Sleepy")));
    EXPECT_TRUE(engine::SetFieldByName(*r, "offset", Value(engine::Vector3(1, 2, 3))));
    EXPECT_TRUE(engine::SetFieldByName(*r, "tint", Value(engine::Color(1, 0, 0, 1))));
    EXPECT_TRUE(engine::SetFieldByName(*r, "numbers", Value(engine::ValueList{Value(1), Value(2)})));
    EXPECT_TRUE(engine::SetFieldByName(*r, "target", Value(static_cast<engine::Object*>(go))));  // object -> its transform
    EXPECT_EQ(r->count, 3);
    EXPECT_FLOAT_EQ(r->speed, 1.5f);
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->label, "卡车");
    EXPECT_EQ(r->mood, Mood::Sleepy);
    EXPECT_EQ(r->offset, engine::Vector3(1, 2, 3));
    EXPECT_EQ(r->numbers, (std::vector<int>{1, 2}));
    // The field holds a Transform, so the game object that was passed is replaced by its
    // transform.
    EXPECT_EQ(r->target.Get(), go->transform());
    EXPECT_EQ(engine::GetFieldByName(*r, "mood")->AsString(), "Sleepy");
    EXPECT_TRUE(engine::SetFieldByName(*r, "speed", Value(0.1f)));
    // Reading back gives the shortest float text, not the digits of the double that 0.1f widens
    // to, 0.10000000149011612.
    EXPECT_EQ(engine::GetFieldByName(*r, "speed")->AsString(), "0.1");

    // A reference to an object destroyed since sets the field to none.
    GameObject* gone = GameObject::Create("gone");
    // The Ref is taken while the object is alive, and the object is then destroyed at once so that
    // the Value carries a dead reference.
    engine::Ref<engine::Object> goneRef(gone);
    engine::DestroyImmediate(gone);
    // Setting a dead reference succeeds. The field held a transform until now, so the null below
    // shows that it was really overwritten.
    EXPECT_TRUE(engine::SetFieldByName(*r, "target", Value(goneRef)));
    EXPECT_EQ(r->target.Get(), nullptr);

    EXPECT_FALSE(engine::SetFieldByName(*r, "nosuch", Value(1)));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Unknown field \"nosuch\" on Receiver"));
    EXPECT_FALSE(engine::SetFieldByName(*r, "count", Value("many")));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Bad value for Receiver.count"));
    EXPECT_FALSE(engine::SetFieldByName(*r, "mood", Value("Furious")));
    // A refused value leaves the field as it was, here still Sleepy from the earlier set.
    EXPECT_EQ(r->mood, Mood::Sleepy);
    // One bad element rejects the whole list: 1 would convert but "x" doesn't, and the field keeps
    // both old elements with no partial write.
    EXPECT_FALSE(engine::SetFieldByName(*r, "numbers", Value(engine::ValueList{Value(1), Value("x")})));
    EXPECT_EQ(r->numbers, (std::vector<int>{1, 2}));

    // Curves travel as boxed values and keep their tangents.
    engine::AnimationCurve c;
    // The last number of a key is its out tangent, so the first key leaves with a slope of 2; that
    // is the value checked after the trip through the box.
    c.keys = {{0, 0, 0, 2}, {1, 1, 0, 0}};
    EXPECT_TRUE(engine::SetFieldByName(*r, "curve", Value::Box(c)));
    EXPECT_EQ(r->curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(r->curve.keys[0].outTangent, 2.0f);
    // The registered field records its C++ type, so code that knows only the name can find out
    // which type to box.
    const auto* field = r->GetType().FindField("curve");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->cppType, std::type_index(typeid(engine::AnimationCurve)));
}

TEST(Registry, CreatesByNameAndMatchesBaseNames) {
    engine::testing::World world;
    GameObject* go = GameObject::Create("o");
    // Creation by name makes the exact class, while the look-ups below also accept the name of a
    // base class.
    EXPECT_NE(go->AddComponent("LoudReceiver"), nullptr);
    EXPECT_EQ(go->AddComponent("Unknown"), nullptr);
    EXPECT_TRUE(world.log().Contains("Unknown component type \"Unknown\""));
    EXPECT_NE(go->GetComponent("Receiver"), nullptr);  // a base name finds the derived class
    EXPECT_NE(go->GetComponent("Component"), nullptr);
    EXPECT_EQ(go->GetComponent("Quiet"), nullptr);
    // The count of exactly 1 needs a world in which no Receiver from another test is still alive.
    EXPECT_EQ(engine::FindObjectsOfType("Receiver").size(), 1u);
    // The engine's own types are found in the same registry as the classes defined here.
    EXPECT_NE(engine::TypeRegistry::Find("Transform"), nullptr);
}

TEST(Registry, AShortNameOfTwoClassesNamesTheNewerOneAndTheQualifiedNameTheOlder) {
    engine::testing::World world;
    const engine::TypeInfo* newer = engine::TypeRegistry::Find("Fader");
    const engine::TypeInfo* older = engine::TypeRegistry::Find("Fader_old.Fader");
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(older, nullptr);
    // Compares addresses, not names: each class must have a single TypeInfo, and the registry must
    // hand out that very object.
    EXPECT_EQ(newer, &fader_new::Fader::StaticType());
    EXPECT_EQ(older, &fader_old::Fader::StaticType());
    EXPECT_NE(older->FindField("speed"), nullptr);

    GameObject* go = GameObject::Create("o");
    // The cast tells the two classes apart although both are called Fader; it gives null if
    // creation failed or made the wrong one.
    EXPECT_NE(dynamic_cast<fader_new::Fader*>(go->AddComponent("Fader")), nullptr);
    EXPECT_NE(dynamic_cast<fader_old::Fader*>(go->AddComponent("Fader_old.Fader")), nullptr);
    // A look-up by name finds only the class registered under it.
    EXPECT_EQ(go->GetComponents("Fader").size(), 1u);
    EXPECT_EQ(go->GetComponents("Fader_old.Fader").size(), 1u);
}

TEST(Registry, ANameTwoClassesClaimIsAmbiguousAndCreatesNothing) {
    engine::testing::World world;
    const auto ambiguous = engine::TypeRegistry::AmbiguousNames();
    // Clash is reported because both classes registered under the bare name. Fader isn't, since
    // its older class took a qualified name.
    EXPECT_NE(std::find(ambiguous.begin(), ambiguous.end(), "Clash"), ambiguous.end());
    EXPECT_EQ(std::find(ambiguous.begin(), ambiguous.end(), "Fader"), ambiguous.end());
    // An ambiguous name finds nothing instead of either class, so a caller can't silently get the
    // wrong one.
    EXPECT_EQ(engine::TypeRegistry::Find("Clash"), nullptr);
    GameObject* go = GameObject::Create("o");
    EXPECT_EQ(go->AddComponent("Clash"), nullptr);
    // The log gives the clash as the reason, unlike the "Unknown component type" message for a
    // name that no class has.
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "\"Clash\" is claimed by two classes"));
}

}  // namespace
