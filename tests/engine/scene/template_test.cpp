/*
 * Loads templates through Resources, builds objects from them with Instantiate, and checks the
 * result field by field. The tests follow the path from file to template to live object to copy of
 * a live object, with most weight on references: those within a tree must point into the same
 * copy, and those leaving it must stay. Error cases read the world's log, which is cleared where
 * an earlier message could mislead.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "scene_test_support.h"

namespace {

using engine::GameObject;
using engine::Instantiate;
using engine::LogLevel;
using engine::Resources;
using engine::Template;
using engine::Vector3;
using scenetest::Counter;
using scenetest::Wheel;

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(scenetest::FixtureDir() / "resources"); }
    engine::testing::World world;
};

// `path` is relative to `root`, with a slash between levels, as in FrontWheel/Hub. A path that
// finds nothing gives null, so tests that use the result directly rely on the fixture having that
// object.
Counter* CounterAt(GameObject* root, const char* path) {
    auto* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<Counter>() : nullptr;
}

TEST_F(TemplateTest, NestedTemplateInstantiatesTwiceWithReferencesInsideEachCopy) {
    auto car = Resources::Load<Template>("Items/Car");
    ASSERT_TRUE(car);
    // Two copies of one template are needed to see that references stay inside their own copy;
    // with a single one, a reference shared between copies would go unnoticed.
    GameObject* a = Instantiate(car);
    GameObject* b = Instantiate(car);
    ASSERT_TRUE(a && b);

    for (GameObject* copy : {a, b}) {
        EXPECT_EQ(copy->name(), "Car");  // copies keep the template's name
        EXPECT_EQ(copy->tag(), "Player");
        EXPECT_EQ(copy->layer(), engine::Layers::NameToLayer("Vehicle"));
        EXPECT_NEAR(copy->transform()->localPosition().y, 1.0f, 1e-5);
        EXPECT_NEAR(copy->transform()->localEulerAngles().y, 90.0f, 1e-3);
        EXPECT_NEAR(copy->transform()->localScale().x, 2.0f, 1e-5);

        auto* c = copy->GetComponent<Counter>();
        Counter* body = CounterAt(copy, "Body");
        Counter* frontHub = CounterAt(copy, "FrontWheel/Hub");
        Counter* backHub = CounterAt(copy, "BackWheel/Hub");
        // Stops here if one is missing, since the checks below dereference all four.
        ASSERT_TRUE(c && body && frontHub && backHub);
        EXPECT_EQ(c->other.Get(), body);
        EXPECT_EQ(c->target.Get(), body->gameObject());
        ASSERT_EQ(c->friends.size(), 2u);
        EXPECT_EQ(c->friends[0].Get(), body);
        EXPECT_EQ(c->friends[1].Get(), frontHub);
        EXPECT_FLOAT_EQ(c->speed, 2.5f);
        // The alpha comes from a byte: 128 / 255 is about 0.502, so the tolerance of 1e-6 rules
        // out a plain 0.5.
        EXPECT_NEAR(c->tint.a, 128.0f / 255.0f, 1e-6);
        EXPECT_EQ(c->offset, Vector3(1, 2, 3));
        EXPECT_NEAR(c->curve.Evaluate(1.0f), 2.0f, 1e-5);
        EXPECT_NEAR(c->gradient.Evaluate(1.0f).r, 1.0f, 1e-5);
        ASSERT_TRUE(c->icon);
        EXPECT_EQ(c->icon->width, 2);
        EXPECT_EQ(c->icon->height, 3);

        // Fields were set before Awake; Start waits for the next frame.
        EXPECT_TRUE(c->awoken);
        EXPECT_TRUE(c->sawOtherInAwake);
        EXPECT_FALSE(c->started);

        // Nested instances: own references, overrides (values' references from the outer template), instance pose.
        auto* front = copy->transform()->Find("FrontWheel")->gameObject()->GetComponent<Wheel>();
        auto* back = copy->transform()->Find("BackWheel")->gameObject()->GetComponent<Wheel>();
        EXPECT_EQ(front->hub.Get(), frontHub);
        EXPECT_EQ(back->hub.Get(), backHub);
        // The wheels differ, 0.4 against 0.3, and so do their hub labels below, so an override on
        // one nested instance must not reach the other.
        EXPECT_FLOAT_EQ(front->radius, 0.4f);
        EXPECT_FLOAT_EQ(back->radius, 0.3f);
        EXPECT_EQ(frontHub->label, "front hub");
        EXPECT_EQ(backHub->label, "hub");
        EXPECT_EQ(frontHub->other.Get(), body);
        EXPECT_NEAR(front->transform()->localPosition().x, 1.0f, 1e-5);
        EXPECT_NEAR(back->transform()->localPosition().x, -1.0f, 1e-5);
        EXPECT_NEAR(back->transform()->localScale().x, 0.5f, 1e-5);
        EXPECT_FALSE(back->gameObject()->activeSelf());
        EXPECT_FALSE(backHub->awoken);  // inactive: not awoken
    }

    // The binding calls the methods on the components of its own copy, in order.
    a->GetComponent<Counter>()->onClick.Invoke();
    // Hit adds its argument, so 3 is the total the binding passed to Body. The 0 on `b` shows that
    // the binding of `a` does not reach the other copy.
    EXPECT_EQ(CounterAt(a, "Body")->hits, 3);
    EXPECT_EQ(CounterAt(a, "FrontWheel/Hub")->pings, 1);
    EXPECT_EQ(CounterAt(b, "Body")->hits, 0);

    world.Step();
    EXPECT_TRUE(a->GetComponent<Counter>()->started);
    EXPECT_FALSE(world.log().ContainsAt(LogLevel::Error, ""));
}

TEST_F(TemplateTest, InstantiateUnderParentAtWorldPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    // The pose is in world space even with a parent: x = 5 under a parent at 10 gives a local x of
    // 5 - 10 = -5.
    GameObject* car = Instantiate(Resources::Load<Template>("Items/Car"), Vector3(5, 5, 5),
                                  engine::EulerToQuaternion(Vector3(0, 0, 0)), parent->transform());
    ASSERT_TRUE(car);
    EXPECT_EQ(car->transform()->parent(), parent->transform());
    EXPECT_NEAR(car->transform()->position().x, 5.0f, 1e-4);
    EXPECT_NEAR(car->transform()->localPosition().x, -5.0f, 1e-4);
    EXPECT_NEAR(car->transform()->localScale().x, 2.0f, 1e-5);  // local scale kept
    // The typed empty pointer selects the overload for templates, which is expected to return null
    // and log.
    EXPECT_EQ(Instantiate(std::shared_ptr<Template>()), nullptr);
    EXPECT_TRUE(world.log().Contains("missing template"));
}

TEST_F(TemplateTest, LiveCopyRemapsReferencesInsideTheTreeOnly) {
    GameObject* outside = GameObject::Create("Outside");
    auto* outsideCounter = outside->AddComponent<Counter>();
    GameObject* a = Instantiate(Resources::Load<Template>("Items/Car"));
    auto* ac = a->GetComponent<Counter>();
    // Changed after building, so the copy can get 7 only from the live object and not from the
    // template, where speed is 2.5.
    ac->speed = 7;
    CounterAt(a, "Body")->other = outsideCounter;  // points out of the tree: stays as it is
    // Lets `a` run Start, so `started` being false on the copy below shows that the copy goes
    // through its own lifecycle.
    world.Step();

    GameObject* c = Instantiate(a);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name(), "Car");
    auto* cc = c->GetComponent<Counter>();
    EXPECT_NE(cc, ac);
    EXPECT_FLOAT_EQ(cc->speed, 7.0f);
    EXPECT_EQ(cc->other.Get(), CounterAt(c, "Body"));
    EXPECT_EQ(cc->target.Get(), CounterAt(c, "Body")->gameObject());
    EXPECT_EQ(cc->friends[1].Get(), CounterAt(c, "FrontWheel/Hub"));
    EXPECT_EQ(CounterAt(c, "Body")->other.Get(), outsideCounter);
    EXPECT_EQ(c->transform()->Find("FrontWheel")->gameObject()->GetComponent<Wheel>()->hub.Get(),
              CounterAt(c, "FrontWheel/Hub"));
    EXPECT_FALSE(c->transform()->Find("BackWheel")->gameObject()->activeSelf());
    EXPECT_NEAR(c->transform()->localScale().x, 2.0f, 1e-5);
    EXPECT_TRUE(cc->awoken);
    EXPECT_FALSE(cc->started);

    // The copied binding has to call the copy's Body, giving 3 there and still 0 on the original.
    cc->onClick.Invoke();
    EXPECT_EQ(CounterAt(c, "Body")->hits, 3);
    EXPECT_EQ(CounterAt(a, "Body")->hits, 0);

    // Given a component, Instantiate copies its object with the children and returns the matching
    // component of the copy. `hub` lies below the wheel, so it is remapped even though the copy
    // starts partway down the tree.
    Wheel* w = engine::Instantiate(a->transform()->Find("FrontWheel")->gameObject()->GetComponent<Wheel>());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->hub.Get(), w->transform()->Find("Hub")->gameObject()->GetComponent<Counter>());

    // A field pointing at an object destroyed since copies as none, without an error.
    engine::DestroyImmediate(outside);
    // Drops earlier lines, so the loop below judges only the messages of this copy.
    world.log().Clear();
    GameObject* d = Instantiate(a);
    ASSERT_TRUE(d);
    EXPECT_EQ(CounterAt(d, "Body")->other.Get(), nullptr);
    for (const auto& l : world.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(TemplateTest, BadFieldsAreLoggedWithFileObjectAndFieldAndTheRestLoads) {
    auto bad = Resources::Load<Template>("Bad/BadField");
    ASSERT_TRUE(bad);
    GameObject* go = Instantiate(bad);
    ASSERT_TRUE(go);
    // Most checks append the problem to this prefix, so file and object have to stand directly
    // before it in the message.
    const std::string where = "Bad/BadField.template.json, object \"Bad\"";
    const auto& log = world.log();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, where + ": field \"Counter.speed\": expected a number")) << where;
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, where + ": unknown field \"Counter.nosuchfield\""));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, where + ": unknown component type \"NoSuchComponent\""));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "field \"Wheel.hub\": reference \"Missing/Path\" names no object"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "has no method \"NoSuchMethod\"; call skipped"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "template \"Parts/Missing\" not found"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "object \"Bad/Kid\": unknown key \"colour\""));

    // Both Counters exist despite the errors, and the first has its `hits` and `label` while the
    // rejected `speed` stays at its default of 0.
    auto counters = go->GetComponents<Counter>();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0]->hits, 4);
    EXPECT_EQ(counters[0]->label, "still set");
    EXPECT_FLOAT_EQ(counters[0]->speed, 0.0f);
    EXPECT_FLOAT_EQ(go->GetComponent<Wheel>()->radius, 2.0f);
    ASSERT_EQ(counters[1]->onClick.calls.size(), 1u);  // the resolving call stays
    // The second Counter's binding raises `pings` on the first, which shows that the call that was
    // kept still has its target.
    counters[1]->onClick.Invoke();
    EXPECT_EQ(counters[0]->pings, 1);
    EXPECT_TRUE(go->transform()->Find("Kid"));
}

TEST_F(TemplateTest, MalformedTemplateGivesNullAndNamesTheFile) {
    // Broken JSON gives no template at all, unlike a bad field, which costs only that field.
    EXPECT_EQ(Resources::Load<Template>("Bad/Malformed"), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Template Bad/Malformed.template.json is not valid JSON"));
}

TEST_F(TemplateTest, ComponentDataReadsFieldsWithOverridesWithoutInstantiating) {
    auto car = Resources::Load<Template>("Items/Car");
    struct Case { const char* path; const char* type; const char* field; engine::Value want; };
    const Case cases[] = {
        {"", "Counter", "label", engine::Value("car")},
        {"Body", "Counter", "label", engine::Value("body")},
        {"FrontWheel", "Wheel", "radius", engine::Value(0.4)},
        {"BackWheel", "Wheel", "radius", engine::Value(0.3)},
        {"FrontWheel/Hub", "Counter", "label", engine::Value("front hub")},
    };
    for (const Case& c : cases) {
        auto data = car->FindComponentData(c.path, c.type);
        ASSERT_TRUE(data) << c.path;
        // Without this flag, an absent field would skip the comparison and let the case pass.
        bool found = false;
        for (auto& [name, v] : *data)
            if (name == c.field) {
                found = true;
                EXPECT_EQ(v.Describe(), c.want.Describe()) << c.path;
            }
        EXPECT_TRUE(found) << c.path;
    }
    // Two ways to find nothing: the path names no object, or the object exists but has no
    // component of that type.
    EXPECT_FALSE(car->FindComponentData("Nope", "Counter"));
    EXPECT_FALSE(car->FindComponentData("Body", "Wheel"));
    EXPECT_TRUE(car->FindComponentJson("FrontWheel/Hub", "Component"));  // a base type's name matches
    EXPECT_EQ(engine::FindObjectOfType<Counter>(), nullptr);             // nothing was made
}

TEST_F(TemplateTest, ResourcePathsAreCheckedLoadedAndCached) {
    struct Refused { std::string path; const char* why; };
    // The NUL entry passes its length of 11, since a string built from the bare literal would stop
    // at Items/Car, a valid path. The entry with two dots in the middle leads back to that same
    // resource and is refused all the same. char(1) is joined on separately because in a literal
    // "\x01Car" the C and a would count as hex digits. `why` only labels failures and is not
    // compared with the log.
    const Refused refused[] = {
        {"/etc/passwd", "absolute"},
        {"../secret", ".."},
        {"Items/../Items/Car", ".."},
        {"Items\\Car", "\\"},
        {std::string("Items/Car\0x", 11), "control"},
        {std::string("Items/") + char(1) + "Car", "control"},
        {"", "empty"},
    };
    for (const auto& r : refused) {
        world.log().Clear();
        EXPECT_EQ(Resources::Load<Template>(r.path), nullptr) << r.why;
        EXPECT_FALSE(Resources::Exists(r.path));
        // Load and Exists both get the bad path, yet one refusal is expected between them.
        EXPECT_EQ(world.log().Count("Resource path refused"), 1) << r.why;
    }

    world.log().Clear();
    EXPECT_EQ(Resources::Load<Template>("Items/Nope"), nullptr);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_NE(world.log().lines()[0].text.find("\"Items/Nope\""), std::string::npos);

    auto t1 = Resources::Load<Template>("Items/Car");
    // Comparing two shared_ptr compares addresses, so this holds only when both calls return the
    // same object.
    EXPECT_EQ(t1, Resources::Load<Template>("Items/Car"));  // cached per path
    EXPECT_TRUE(Resources::Exists("Items/Car"));
    // The type takes part in the lookup: the same path exists as an image but not as text.
    EXPECT_TRUE(Resources::Exists<engine::ImageData>("Sprites/dot"));
    EXPECT_FALSE(Resources::Exists<engine::TextAsset>("Sprites/dot"));

    auto text = Resources::Load<engine::TextAsset>("Text/hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hello text\n");
    EXPECT_TRUE(Resources::Load<engine::TextAsset>("Text/data"));
    auto img = Resources::Load<engine::ImageData>("Sprites/dot");
    ASSERT_TRUE(img);
    // Four bytes per pixel for a 2 by 3 image, 24 in all.
    EXPECT_EQ(img->rgba.size(), 2u * 3u * 4u);
    EXPECT_EQ(img->rgba[0], 255);

    world.log().Clear();
    // The request has no extension, but the message has to name the file with it.
    EXPECT_EQ(Resources::Load<engine::ImageData>("Sprites/corrupt"), nullptr);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "corrupt.png"));
}

}  // namespace
