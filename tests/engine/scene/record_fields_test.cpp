#include <gtest/gtest.h>

#include "engine/core/engine.h"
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
    static void Describe(engine::RecordBuilder<Stop>& r) {
        r.Field("label", &Stop::label);
        r.Field("wait", &Stop::wait);
        r.Field("at", &Stop::at);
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

engine::GameObject* Build(const char* json) {
    auto tmpl = engine::Template::Parse(json, "Test/Route", "Test/Route.template.json");
    return tmpl ? engine::Instantiate(*tmpl) : nullptr;
}

TEST(RecordFields, RecordsAndListsOfRecordsAreSetFieldByFieldFromContent) {
    engine::testing::World world;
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
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, "Route"));
}

TEST(RecordFields, AnUnknownOrBadRecordFieldIsNamedAndTheFieldSkipped) {
    engine::testing::World world;
    auto* go = Build(R"({"name": "r", "components": [{"type": "Route",
        "first": {"label": "x", "speed": 4}, "stops": [{"wait": "soon"}]}]})");
    ASSERT_NE(go, nullptr);
    auto* r = go->GetComponent<Route>();
    EXPECT_EQ(r->first.label, "");
    EXPECT_TRUE(r->stops.empty());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "unknown field \"speed\" of Stop"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Stop.wait"));
}

}  // namespace
