/*
 * Registers the two test components with the engine, tying the listed members to the names by
 * which JSON content sets them. Counter's bool flags and `pings` are left out, so they reflect
 * what happened to that object at run time.
 */
#include "scene_test_support.h"

namespace scenetest {

ENGINE_COMPONENT(Counter, engine::Component)
void Counter::Describe(engine::TypeBuilder<Counter>& t) {
    t.Field("hits", &Counter::hits);
    t.Field("speed", &Counter::speed);
    t.Field("label", &Counter::label);
    t.Field("tint", &Counter::tint);
    t.Field("offset", &Counter::offset);
    t.Field("other", &Counter::other);
    t.Field("target", &Counter::target);
    t.Field("friends", &Counter::friends);
    t.Field("curve", &Counter::curve);
    t.Field("gradient", &Counter::gradient);
    t.Field("icon", &Counter::icon);
    t.Field("onClick", &Counter::onClick);
    // Event bindings call these two by name, and the int for Hit comes from the binding.
    t.Method("Hit", &Counter::Hit);
    t.Method("Ping", &Counter::Ping);
}

ENGINE_COMPONENT(Wheel, engine::Component)
void Wheel::Describe(engine::TypeBuilder<Wheel>& t) {
    t.Field("radius", &Wheel::radius);
    t.Field("hub", &Wheel::hub);
}

}  // namespace scenetest
