/*
 * Each frame the candidate point nearest to the player's car is found and the check point is
 * created there or moved there, unless that point is barred. MessageTrigger posts its message when
 * a vehicle drives in; on "TriggerCheckPoint" the manager bars the point, pays the reward,
 * destroys the check point and stores the nearest spawn point. The stored index is read back
 * through GetTargetSpawnPoint, both to save a car position and to place the car at start.
 */
#include "core/free_mode_check_point_manager.h"

#include <algorithm>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/random_object_in_hand.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/vehicle/car_controller.h"
#include "metagame/mode_info.h"
#include "ui/sound_setting.h"

ENGINE_COMPONENT(FreeModeCheckPointManager, engine::Component)
void FreeModeCheckPointManager::Describe(engine::TypeBuilder<FreeModeCheckPointManager>& t) {
    t.Field("totalReward", &FreeModeCheckPointManager::totalReward);
    t.Field("pointRewardRange", &FreeModeCheckPointManager::pointRewardRange);
    t.Field("player", &FreeModeCheckPointManager::player);
    t.Field("triggerInCount", &FreeModeCheckPointManager::triggerInCount);
    t.Field("freeModeCheckPointPrefab", &FreeModeCheckPointManager::freeModeCheckPointPrefab);
    t.Field("pointPositionParent", &FreeModeCheckPointManager::pointPositionParent);
    t.Field("allPointList", &FreeModeCheckPointManager::allPointList);
    t.Field("currentCheckPoint", &FreeModeCheckPointManager::currentCheckPoint);
    t.Field("randomItem", &FreeModeCheckPointManager::randomItem);
    t.Field("checkConflictCount", &FreeModeCheckPointManager::checkConflictCount);
    t.Field("conflictPointPosition", &FreeModeCheckPointManager::conflictPointPosition);
    t.Field("currentNearstPoint", &FreeModeCheckPointManager::currentNearstPoint);
    t.Field("preNearstPoint", &FreeModeCheckPointManager::preNearstPoint);
    t.Field("carSpawnPoints", &FreeModeCheckPointManager::carSpawnPoints);
    t.Method("TriggerCheckPoint", &FreeModeCheckPointManager::TriggerCheckPoint);
    t.Method("GetAllPointPosition", &FreeModeCheckPointManager::GetAllPointPosition);
    t.Method("SetSpwanPointIndex", &FreeModeCheckPointManager::SetSpwanPointIndex);
}

namespace {

// Null while the game rule or its car does not exist, so callers test the result first.
engine::Transform* PlayerCarTransform() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    engine::CarController* car = rule ? rule->userCar.Get() : nullptr;
    return car ? car->transform() : nullptr;
}

}  // namespace

void FreeModeCheckPointManager::Start() {
    single = this;
    // With a limit of at least 1, the point just collected stays barred until another one is
    // collected.
    if (checkConflictCount <= 0) checkConflictCount = 1;
    for (auto& ref : allPointList)
        if (engine::Transform* p = ref.Get()) p->gameObject()->SetActive(false);
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->AddObserver(this, "TriggerCheckPoint");
    PlaceCarAtSpawnPoint();
}

void FreeModeCheckPointManager::OnDestroy() {
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->RemoveObserver(this, "TriggerCheckPoint");
}

void FreeModeCheckPointManager::Update() {
    // The car may appear after Start, so the look-up repeats here until it yields one.
    if (!player)
        if (engine::Transform* car = PlayerCarTransform()) player = car;
    SearchNearstPoint();
}

engine::Transform* FreeModeCheckPointManager::SearchNearstPoint(
    engine::Vector3 position, const std::vector<engine::Ref<engine::Transform>>& points) {
    const int i = SearchNearstPointIndex(position, points);
    return i < 0 ? nullptr : points[static_cast<size_t>(i)].Get();
}

// Linear scan by straight-line distance. Null entries are skipped but keep their place, so the
// result indexes the full list. The strict comparison lets the earlier point win a tie: distances
// 12, 5 and 5 give 1. Returns -1 when the list is empty or holds no live point.
int FreeModeCheckPointManager::SearchNearstPointIndex(engine::Vector3 position,
                                                      const std::vector<engine::Ref<engine::Transform>>& points) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        engine::Transform* p = points[i].Get();
        if (!p) continue;
        const float d = glm::distance(p->position(), position);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

void FreeModeCheckPointManager::SearchNearstPoint() {
    engine::Transform* car = player.Get();
    if (!car) {
        // With no nearest point, AddToConflict refuses the collection, so nothing is paid while
        // there is no car.
        currentNearstPoint = nullptr;
        return;
    }
    SearchNearstPoint(car->position());
}

void FreeModeCheckPointManager::SearchNearstPoint(engine::Vector3 position) {
    // Barred points take part in the search too. When the nearest one is barred, the check point
    // does not go to the second nearest; it waits until the car is closest to a point that is not
    // barred.
    currentNearstPoint = SearchNearstPoint(position, allPointList);
    CreateNearstCheckPoint(currentNearstPoint.Get());
}

// Compares object identity. A null argument would match an entry whose object is gone, so both
// callers reject null first.
bool FreeModeCheckPointManager::IsBarred(engine::Transform* point) const {
    return std::any_of(conflictPointPosition.begin(), conflictPointPosition.end(),
                       [point](const engine::Ref<engine::Transform>& r) { return r.Get() == point; });
}

bool FreeModeCheckPointManager::AddToConflict(engine::Transform* point) {
    if (!point || IsBarred(point)) return false;  // no point nearby to bar: nothing was collected there
    conflictPointPosition.push_back(point);
    const size_t count = conflictPointPosition.size();
    // With a limit of 2, collecting A, B and C makes three entries; 3 > 2 drops A, which becomes
    // available again, and leaves B and C.
    if (count > 1 && static_cast<int>(count) > checkConflictCount)
        conflictPointPosition.erase(conflictPointPosition.begin());
    return true;
}

void FreeModeCheckPointManager::CreateNearstCheckPoint(engine::Transform* point) {
    if (!point || IsBarred(point)) return;
    if (!currentCheckPoint) {
        if (!freeModeCheckPointPrefab) {
            engine::LogError("FreeModeCheckPointManager: no check point template", this);
            return;
        }
        currentCheckPoint = engine::Instantiate(freeModeCheckPointPrefab, transform());
    }
    engine::GameObject* checkPoint = currentCheckPoint.Get();
    if (!checkPoint) return;
    // TriggerCheckPoint clears this reference along with the old check point, so it is looked up
    // again in the new instance.
    if (!randomItem) randomItem = checkPoint->GetComponentInChildren<RandomObjectInHand>(true);
    checkPoint->transform()->SetPosition(point->position());
    // This runs on each search; without the test the item would change every frame while the car
    // stays near one point.
    if (point != preNearstPoint.Get()) {
        preNearstPoint = point;
        if (RandomObjectInHand* item = randomItem.Get()) item->ChangeObject();
    }
}

void FreeModeCheckPointManager::TriggerCheckPoint(const NotificationCenter::Notification&) {
    // Barring doubles as the duplicate guard: a second message while the same point is nearest
    // finds it barred and pays nothing.
    if (!AddToConflict(currentNearstPoint.Get())) return;
    engine::GameObject* checkPoint = currentCheckPoint.Get();
    if (!checkPoint) return;
    ++triggerInCount;
    // The float bounds are cut to whole numbers; the defaults 50 and 100 give rewards from 50 to
    // 99.
    const int lo = static_cast<int>(pointRewardRange.x), hi = static_cast<int>(pointRewardRange.y);
    const int reward = engine::Random::Range(lo, hi);
    totalReward += reward;
    CarParkGameRule* rule = CarParkGameRule::Instance();
    if (CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr) ui->ShowMoneyReward(reward);
    engine::Destroy(checkPoint);
    // Clearing the reference makes CreateNearstCheckPoint build a new instance instead of moving
    // the one being destroyed.
    currentCheckPoint = nullptr;
    randomItem = nullptr;
    // A ride restarted later begins at the spawn point nearest to here.
    SetSpwanPointIndex();
    // If the point just collected is still the nearest, this creates nothing, because it is now
    // barred; a later Update does so once the car is closest to another point.
    SearchNearstPoint();
}

// Rebuilds the list from the parent's children; without a parent the existing list is kept.
void FreeModeCheckPointManager::GetAllPointPosition() {
    engine::Transform* parent = pointPositionParent.Get();
    if (!parent) return;
    allPointList.clear();
    for (engine::Transform* c : parent->children()) allPointList.push_back(c);
}

void FreeModeCheckPointManager::SaveCarSpwanPointIndex() {
    FreeModeCheckPointManager* manager = single.Get();
    if (manager && PlayerCarTransform()) manager->SetSpwanPointIndex();
}

// Saves the index, then hands ModeInfo the position and angles of that spawn point rather than the
// car's own. Without a car or spawn points, the values stored earlier stay.
void FreeModeCheckPointManager::SetSpwanPointIndex() {
    engine::Transform* car = PlayerCarTransform();
    if (!car) return;
    const int i = SearchNearstPointIndex(car->position(), carSpawnPoints);
    if (i < 0) return;  // no spawn points: nothing to store
    engine::Log("SetSpwanPointIndex : " + engine::text::FormatInt(i) + " --> Time " +
                    engine::text::FormatFloat(engine::Time::unscaledTime),
                this);
    // Must come before GetTargetSpawnPoint, which reads this key back; otherwise ModeInfo would
    // receive the previous spawn point.
    engine::Prefs::SetInt(CarSpawnPointIndexKey, i);
    if (engine::Transform* spawn = GetTargetSpawnPoint()) {
        const engine::Vector3 p = spawn->position(), a = spawn->eulerAngles();
        if (ModeInfo* mode = ModeInfo::GetSington()) mode->StoreCarPosition(p.x, p.y, p.z, a.x, a.y, a.z);
    }
}

engine::Transform* FreeModeCheckPointManager::GetTargetSpawnPoint() {
    const int stored = engine::Prefs::GetInt(CarSpawnPointIndexKey, 0);
    engine::Log("GetSpwanPointIndex : " + engine::text::FormatInt(stored) + " --> Time " +
                    engine::text::FormatFloat(engine::Time::unscaledTime),
                this);
    if (carSpawnPoints.empty()) return nullptr;
    // The empty test has to come first, since clamping to an upper bound of -1 is undefined. With
    // 3 points, a stored 5 gives 2 and a stored -1 gives 0.
    const int i = std::clamp(stored, 0, static_cast<int>(carSpawnPoints.size()) - 1);
    return carSpawnPoints[static_cast<size_t>(i)].Get();
}

void FreeModeCheckPointManager::PlaceCarAtSpawnPoint() {
    engine::Transform* car = PlayerCarTransform();
    if (!car) return;
    engine::Transform* spawn = GetTargetSpawnPoint();
    if (!spawn) {
        engine::Log("FreeModeCheckPointManager: no spawn points, the car stays where it was placed", this);
        return;
    }
    car->SetPositionAndRotation(spawn->position(), spawn->rotation());
    if (auto* rb = car->gameObject()->GetComponent<engine::Rigidbody>()) {
        // Speed kept from before the move would carry the car away from the spawn point.
        rb->SetVelocity(engine::Vector3(0));
        rb->SetAngularVelocity(engine::Vector3(0));
    }
}

// ---- MessageTrigger

ENGINE_COMPONENT(MessageTrigger, engine::Component)
void MessageTrigger::Describe(engine::TypeBuilder<MessageTrigger>& t) {
    t.Field("targetLayerName", &MessageTrigger::targetLayerName);
    t.Field("message", &MessageTrigger::message);
    t.Field("eatSound", &MessageTrigger::eatSound);
    t.Field("eatEffect", &MessageTrigger::eatEffect);
    t.Field("randomObject", &MessageTrigger::randomObject);
}

// The layer is read from the collider's root object, so a collider deep inside a vehicle counts by
// the vehicle's layer. A negative layer number rejects the hit.
bool MessageTrigger::TriggerCondition(engine::Collider& other) const {
    if (!enabled() || other.isTrigger()) return false;
    const int layer = engine::Layers::NameToLayer(targetLayerName);
    return layer >= 0 && other.transform()->root()->gameObject()->layer() == layer;
}

void MessageTrigger::OnTriggerEnter(engine::Collider& other) {
    if (message.empty() || !TriggerCondition(other)) return;
    if (eatEffect) engine::Instantiate(eatEffect, transform()->position(), transform()->rotation());
    if (!eatSound.empty()) SoundSetting::PlaySound(eatSound);
    // Posted last because a listener may destroy objects in response, as TriggerCheckPoint does
    // with the check point.
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, message);
}
