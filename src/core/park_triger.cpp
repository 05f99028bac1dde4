/*
 * Turns trigger enter and exit events into two pieces of state, hitCount and target, which
 * ParkArea::Update reads. Both handlers filter by IsMarker, change the state and only then log, so
 * a log line shows the values after the event.
 */
#include "core/park_triger.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"

ENGINE_COMPONENT(ParkTriger, engine::Component)
void ParkTriger::Describe(engine::TypeBuilder<ParkTriger>& t) {
    t.Field("debugLog", &ParkTriger::debugLog);
    t.Field("hitCount", &ParkTriger::hitCount);
    t.Field("target", &ParkTriger::target);
}

bool ParkTriger::IsMarker(const engine::Collider& other) {
    const engine::GameObject* go = other.gameObject();
    return go && engine::text::Contains(go->name(), "ParkCube");
}

void ParkTriger::OnTriggerEnter(engine::Collider& other) {
    if (IsMarker(other)) {
        ++hitCount;
        target = other.transform();
    }
    // Outside the marker test, so other colliders are logged too, with count and target unchanged.
    if (debugLog) LogEvent("Enter", other);
}

void ParkTriger::OnTriggerExit(engine::Collider& other) {
    if (IsMarker(other)) {
        // Never below zero: an exit whose enter was missed (the component was off) must not block the bay.
        if (hitCount > 0) --hitCount;
        // If A and then B enter, hitCount is 2 and target is B; when either leaves, hitCount is 1
        // and target is empty.
        target = nullptr;
    }
    if (debugLog) LogEvent("Exit", other);
}

// "<trigger> -> Enter -> <other> now target : <name> <id> -> <hitCount> -> <real time>"; " null" without a target.
void ParkTriger::LogEvent(const char* event, const engine::Collider& other) const {
    std::string line = gameObject()->name() + " -> " + event + " -> " + other.gameObject()->name() +
                       " now target :";
    if (engine::Transform* t = target.Get())
        line += " " + t->gameObject()->name() + " " + engine::text::FormatInt(t->gameObject()->GetInstanceID());
    else
        line += " null";
    line += " -> " + engine::text::FormatInt(hitCount) + " -> " + engine::text::FormatFloat(engine::Time::realtimeSinceStartup);
    engine::LogError(line, this);
}
