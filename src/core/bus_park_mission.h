#pragma once
// The bus stop of the bus levels. The stop keeps one or a few waiting passengers (DancePeople, dancing in
// place). When the bus has parked on the stop's bay ("ParkOK" with the bus's parking marker), the bus door
// opens (older tween group "OpenBusDoor"), the stop's sign vanishes and the passengers walk one by one, 2 s of
// game time apart, along the marker's path (BusRoadInfo) into the bus. When none is left standing, the stop
// is removed, the door closes ("OpenBusDoor2") and "BusPeopleGoInOver" is posted once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// On the bus's parking marker: the walking path from the stop to the door (the last point is at the door).
class BusRoadInfo : public engine::Component {
    ENGINE_TYPE(BusRoadInfo)
    std::vector<engine::Ref<engine::Transform>> list;
};

// A passenger with an animator: dances while waiting, then walks a path of points and vanishes at its end.
class DancePeople : public engine::Component {
    ENGINE_TYPE(DancePeople)
    std::vector<engine::Ref<engine::Transform>> walkPoints;
    int nowPoint = 0;
    bool walkToTarget = false;

    static constexpr float kWalkSpeed = 1.0f;   // units per second along its facing
    static constexpr float kClimbSpeed = 0.5f;  // rise per second on the last leg (the bus steps)
    static constexpr float kTurnSpeed = 300.0f; // degrees per second about the vertical axis
    static constexpr float kReach = 0.3f;       // horizontal distance at which a point counts as reached

    // Plays "dance" from a random point of its clip.
    void Start() override;
    void Update() override;
    // Starts walking the points (fewer than two: it has arrived and vanishes at once).
    void WalkToTarget(const std::vector<engine::Ref<engine::Transform>>& points);
    void PlayDance();
    // Animator speed 1.
    void SetSpeed();
};

class BusParkMission : public engine::Component {
    ENGINE_TYPE(BusParkMission)
    std::vector<engine::Ref<DancePeople>> list;  // the waiting passengers
    engine::Ref<BusRoadInfo> info;               // the path of the bus that stopped
    int nowindex = 0;                            // the passenger now boarding
    bool detect = false;                         // boarding has begun

    static constexpr float kBoardInterval = 2.0f;  // seconds of game time between passengers

    // Sends away 3 or 4 random passengers, always keeping at least one.
    void Start() override;
    // Once boarding began: when no passenger stands any more, removes the stop and posts "BusPeopleGoInOver".
    void Update() override;
    // The bay's message with the bus's parking-marker object: boarding begins (once).
    void ParkOK(engine::GameObject* marker);
    // The next passenger walks; the one after follows 2 s later.
    void NextPeople();

private:
    void Walk(int index);
    bool over_ = false;
};
