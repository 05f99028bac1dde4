/*
 * Checks that plain structs held in a component, singly or in a vector, are filled from JSON and
 * copied along with the component. Stop and Route list their members by name in Describe, and
 * those names are the JSON keys. Build turns a JSON string into a live object, which the tests
 * then read back or copy.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"

namespace {

// A plain record held by value in a component, as a camera view or a friction curve is.
struct Stop {
    std::string label;
    float wait = 1;
    engine::Vector3 at{0, 0, 0};
    engine::Ref<engine::GameObject> sign;
    static void Describe(engine::RecordBuilder<Stop>& r) {
        r.Field("label", &Stop::label);
        r.Field("wait", &Stop::wait);
        r.Field("at", &Stop::at);
        r.Field("sign", &Stop::sign);
    }
};
ENGINE_RECORD(Stop)

class Route : public engine::Component {
    ENGINE_TYPE(Route)
    Stop first;
    std::vector<Stop> stops;
    int type = 0;  // an ordinary field that happens to be called "type"
};
ENGINE_COMPONENT(Route, engine::Component)
void Route::Describe(engine::TypeBuilder<Route>& t) {
    t.Field("first", &Route::first);
    t.Field("stops", &Route::stops);
    t.Field("type", &Route::type);
}

// Gives null both when the JSON yields no template and when no object can be built from it, so
// callers assert on the result before using it.
engine::GameObject* Build(const char* json) {
    auto tmpl = engine::Template::Parse(json, "Test/Route", "Test/Route.template.json");
    return tmpl ? engine::Instantiate(*tmpl) : nullptr;
}

TEST(RecordFields, RecordsAndListsOfRecordsAreSetFieldByFieldFromContent) {
    engine::testing::World world;
    // `$type` names the component here because Route has a field of its own called `type`. The
    // last test has no `$type` and names the component with plain `type`.
    auto* go = Build(R"({"name": "r", "components": [{"$type": "Route", "type": 3,
        "first": {"label": "depot", "at": [1, 2, 3]},
        "stops": [{"label": "a", "wait": 2.5}, {"label": "b"}]}]})");
    ASSERT_NE(go, nullptr);
    auto* r = go->GetComponent<Route>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, 3);
    EXPECT_EQ(r->first.label, "depot");
    EXPECT_EQ(r->first.at, engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(r->first.wait, 1.0f);  // unwritten fields keep their defaults
    ASSERT_EQ(r->stops.size(), 2u);
    EXPECT_FLOAT_EQ(r->stops[0].wait, 2.5f);
    EXPECT_EQ(r->stops[1].label, "b");
    // Route occurs in the component type and in the template name and file that Build passes, so
    // this one search covers errors mentioning either.
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, "Route"));
}

// A copy of a live object gets its own records: references inside them to objects of the copied tree point
// at the copies, references outside it stay.
TEST(RecordFields, CopyingALiveObjectRemapsReferencesInsideItsRecords) {
    engine::testing::World world;
    auto* original = Build(R"({"name": "r", "components": [{"$type": "Route"}],
        "children": [{"name": "SignA"}, {"name": "SignB"}]})");
    ASSERT_NE(original, nullptr);
    engine::GameObject* outside = engine::GameObject::Create("Outside");
    auto* route = original->GetComponent<Route>();
    engine::GameObject* a = original->transform()->Find("SignA")->gameObject();
    engine::GameObject* b = original->transform()->Find("SignB")->gameObject();
    route->first.sign = a;
    // The braces fill label, wait, at and sign in declaration order, so a member added to Stop in
    // between would shift these values. One sign lies inside the copied tree and one outside it.
    route->stops = {Stop{"x", 1, {}, b}, Stop{"y", 1, {}, outside}};
    engine::GameObject* copy = engine::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    world.Step();
    auto* copied = copy->GetComponent<Route>();
    ASSERT_NE(copied, nullptr);
    // A plain memberwise copy would still hold `a` here, so the reference has to be matched to its
    // counterpart in the new tree.
    EXPECT_EQ(copied->first.sign.Get(), copy->transform()->Find("SignA")->gameObject());
    ASSERT_EQ(copied->stops.size(), 2u);
    EXPECT_EQ(copied->stops[0].sign.Get(), copy->transform()->Find("SignB")->gameObject());
    EXPECT_EQ(copied->stops[0].label, "x");
    EXPECT_EQ(copied->stops[1].sign.Get(), outside) << "a reference outside the copied tree stays";
    EXPECT_EQ(route->first.sign.Get(), a) << "the original is untouched";
}

TEST(RecordFields, AnUnknownOrBadRecordFieldIsNamedAndTheFieldSkipped) {
    engine::testing::World world;
    auto* go = Build(R"({"name": "r", "components": [{"type": "Route",
        "first": {"label": "x", "speed": 4}, "stops": [{"wait": "soon"}]}]})");
    ASSERT_NE(go, nullptr);
    auto* r = go->GetComponent<Route>();
    // One bad member drops the whole record: `label` is fine in the JSON, yet `first` keeps its
    // defaults. Likewise `stops` stays empty and does not hold a record with the default wait of
    // 1.
    EXPECT_EQ(r->first.label, "");
    EXPECT_TRUE(r->stops.empty());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "unknown field \"speed\" of Stop"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Stop.wait"));
}

}  // namespace
