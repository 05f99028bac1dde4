#pragma once
// A parking bay: a centre trigger and four side triggers. A vehicle counts as parked when one of its markers sits
// in the centre, none touches a side, its body is almost at rest and (where asked) it points along the bay, all
// held for completeTime seconds of game time while a progress bar fills. Then the bay stops the vehicle, sends
// "ParkOK" (the marker's object as argument) to the components of its own object and posts
// ParkCompleteSendMessge on the default bus. A bay succeeds once.
#include <memory>
#include <string>
#include <vector>

#include "core/park_info.h"
#include "core/park_triger.h"
#include "engine/core/component.h"

namespace engine {
class Rigidbody;
class Template;
}  // namespace engine

class ParkArea : public engine::Component {
    ENGINE_TYPE(ParkArea)
    std::vector<engine::Ref<ParkTriger>> Sides;  // the four side triggers
    engine::Ref<ParkTriger> center;
    float angle = 0;         // degrees between bay and marker, last measured
    float time = 0;          // seconds held so far
    float completeTime = 2;  // seconds to hold
    float progress = 0;      // 0-1, shown by the bar one frame later
    bool succeed = false;
    std::shared_ptr<engine::Template> parkinfo;  // the progress bar template
    engine::Ref<ParkInfo> bar;                   // the live bar, or none
    std::string ParkCompleteSendMessge = "ParkComplete";
    bool needDir = false;                         // check the direction
    bool supportInverDir = false;                 // nose-in and nose-out both count
    bool showZeroProcessWhileAngleLimit = false;  // wrong angle: show zero instead of freezing the bar
    float targetSpeed = 0;                        // horizontal speed of the vehicle, last measured
    float minAngle = 45;
    float minVelocity = 0.1f;
    int targetParkType = 0;  // look of the bar

    // Checks the vehicle and advances the hold time (until succeeded).
    void Update() override;
    // A hidden bay takes its bar away with it.
    void OnDisable() override;

    // The vehicle body of a marker: the one on the marker's root, else the nearest above the marker.
    static engine::Rigidbody* BodyOf(engine::Transform& marker);
    // Degrees between two directions; 0 when either is near zero length.
    static float AngleBetween(engine::Vector3 a, engine::Vector3 b);

private:
    void DestroyBar();
    bool barUnavailable_ = false;  // the bar template failed once
};
