#pragma once
// One trigger volume of a parking bay (its centre or a side). Counts the vehicle parking markers inside it: the
// colliders whose object name contains "ParkCube".
#include "engine/core/component.h"
#include "engine/core/transform.h"

class ParkTriger : public engine::Component {
    ENGINE_TYPE(ParkTriger)
    // Logs every enter and exit as an error line.
    bool debugLog = false;
    // Markers inside the volume now.
    int hitCount = 0;
    // The marker that entered last; cleared by any marker leaving.
    engine::Ref<engine::Transform> target;

    // True when the collider's object is a vehicle parking marker.
    static bool IsMarker(const engine::Collider& other);

    // Counts an entering marker and makes it the target.
    void OnTriggerEnter(engine::Collider& other) override;
    // Uncounts a leaving marker and clears the target.
    void OnTriggerExit(engine::Collider& other) override;

private:
    void LogEvent(const char* event, const engine::Collider& other) const;
};
