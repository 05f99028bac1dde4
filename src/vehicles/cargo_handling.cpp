/*
 * Tracks which cargo slots on vehicles are full, finds a slot for a vehicle and fills slots at
 * random. Enabled slots enrol in one static list and leave it when disabled;
 * GetTargetTruckCargoZone searches that list and moves its choice to the end. SetCargo derives the
 * empty state from the cargo it is given and passes it to the locks, which turn to match. Random
 * loading instantiates a template at each drawn slot and goes through the same SetCargo.
 */
#include "vehicles/cargo_handling.h"

#include <algorithm>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "vehicles/crane_control.h"
#include "vehicles/vehicle_type.h"

// Gives an index from 0 to count - 1: for 3 the draw is 0 to 299, and 250 yields 1. The range is a
// multiple of count, so no index is favoured. A count of 0 also gives 0, which is no valid index
// into an empty list, so callers check for that first.
int CargoPick(int count) {
    if (count <= 0) return 0;
    return engine::Random::Range(0, 100 * count) % count;
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(ContainLock, engine::Component)
void ContainLock::Describe(engine::TypeBuilder<ContainLock>& t) {
    t.Field("lockRotation", &ContainLock::lockRotation);
    t.Field("unlockRotation", &ContainLock::unlockRotation);
    t.Property("isEmpty", &ContainLock::IsEmpty, &ContainLock::SetIsEmpty);
}

// Turns the lock at once instead of waiting for the next Update.
void ContainLock::ToggleLockState(bool empty) {
    isEmpty = empty;
    FreshZoneState();
}

void ContainLock::FreshZoneState() {
    pre_State = isEmpty;
    transform()->SetLocalEulerAngles(isEmpty ? unlockRotation : lockRotation);
}

void ContainLock::Update() {
    // Compares with the state last applied, so a change of isEmpty that came without a refresh
    // still turns the lock on the next frame.
    if (isEmpty != pre_State) FreshZoneState();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CargoZoneInVehicle, engine::Component)
void CargoZoneInVehicle::Describe(engine::TypeBuilder<CargoZoneInVehicle>& t) {
    t.Field("parentRigid", &CargoZoneInVehicle::parentRigid);
    t.Field("fouJoint", &CargoZoneInVehicle::fouJoint);
    t.Field("currentCargo", &CargoZoneInVehicle::currentCargo);
    t.Field("containLocks", &CargoZoneInVehicle::containLocks);
    t.Property("isEmpty", &CargoZoneInVehicle::IsEmpty, &CargoZoneInVehicle::SetIsEmpty);
    t.Field("missionPositionRoot", &CargoZoneInVehicle::missionPositionRoot);
}

std::vector<engine::Ref<CargoZoneInVehicle>>& CargoZoneInVehicle::truckCargoZoneList() {
    static std::vector<engine::Ref<CargoZoneInVehicle>> list;
    return list;
}

void CargoZoneInVehicle::Awake() {
    // SetCargo and FillRandom repeat this fallback, so they also work on a slot whose Awake has
    // not run.
    if (!missionPositionRoot) missionPositionRoot = transform();
}

void CargoZoneInVehicle::Start() {
    if (!parentRigid) parentRigid = GetComponentInParent<engine::Rigidbody>();
    if (!fouJoint) fouJoint = GetComponentInParent<engine::Joint>();
    FreshZoneState();
}

void CargoZoneInVehicle::OnEnable() {
    auto& list = truckCargoZoneList();
    // GetTargetTruckCargoZone can fill the list from the scene, so this slot may already be in it;
    // a second entry would double its chance of being drawn.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void CargoZoneInVehicle::OnDisable() {
    auto& list = truckCargoZoneList();
    std::erase_if(list, [this](const engine::Ref<CargoZoneInVehicle>& r) { return r.Get() == this; });
}

void CargoZoneInVehicle::Update() {
    if (isEmpty != pre_State) FreshZoneState();
}

// A slot belongs to the vehicle through its own body or, on something towed, through a joint
// connected to the vehicle's body. emptyFlag is the state wanted: true for free slots, false for
// loaded ones. Without the null test on the body, a slot with no parentRigid would match a vehicle
// with no body.
bool CargoZoneInVehicle::IsTargetZone(VehicleType* vehicle, bool emptyFlag) const {
    if (vehicle == nullptr || isEmpty != emptyFlag) return false;
    engine::Rigidbody* body = vehicle->Rigid();
    if (body == nullptr) return false;  // a vehicle without a body owns no slot
    if (parentRigid.Get() == body) return true;
    const engine::Joint* hitch = fouJoint.Get();
    return hitch != nullptr && hitch->connectedBody() == body;
}

CargoZoneInVehicle* CargoZoneInVehicle::GetTargetTruckCargoZone(VehicleType* vehicle, bool unloadToCargoArea,
                                                                bool initList) {
    if (vehicle == nullptr) return nullptr;
    auto& list = truckCargoZoneList();
    if (initList) list.clear();
    // Runs backwards because an erase shifts the later entries down, and a forward loop would skip
    // the one after it.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (!list[i]) list.erase(list.begin() + i);
    // The scene is scanned only when the list is empty, which initList forces by clearing it.
    if (list.empty())
        for (CargoZoneInVehicle* z : engine::FindObjectsOfType<CargoZoneInVehicle>()) list.emplace_back(z);
    std::vector<CargoZoneInVehicle*> candidates;
    for (auto& r : list)
        if (CargoZoneInVehicle* z = r.Get(); z && z->IsTargetZone(vehicle, unloadToCargoArea)) candidates.push_back(z);
    // Leaves out the last match, normally the slot chosen last time, since a choice is moved to
    // the end. With A, B, C the draw is between A and B; choosing A makes the list B, C, A, and
    // the next draw is between B and C. A single match is kept.
    if (candidates.size() >= 2) candidates.pop_back();
    if (candidates.empty()) return nullptr;
    CargoZoneInVehicle* chosen = candidates[CargoPick(static_cast<int>(candidates.size()))];
    std::erase_if(list, [chosen](const engine::Ref<CargoZoneInVehicle>& r) { return r.Get() == chosen; });
    list.emplace_back(chosen);
    return chosen;
}

// The empty state follows from the pointer, so null frees the slot and opens its locks; the
// previous cargo object is neither moved nor destroyed here.
void CargoZoneInVehicle::SetCargo(Cargocontrol* cargo) {
    currentCargo = cargo;
    isEmpty = cargo == nullptr;
    FreshZoneState();
    if (cargo != nullptr) {
        engine::Transform* at = missionPositionRoot ? missionPositionRoot.Get() : transform();
        cargo->transform()->SetParent(at, false);
        cargo->transform()->SetLocalPosition(engine::Vector3(0));
        // This is the identity rotation, w first; with the zero position it puts the cargo exactly
        // on the anchor.
        cargo->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
}

// Changes the flag and the locks only; currentCargo stays as it was.
void CargoZoneInVehicle::ToggleZoneState(bool empty) {
    isEmpty = empty;
    FreshZoneState();
}

void CargoZoneInVehicle::FreshZoneState() {
    // Recorded here so that Update does not refresh the same state again.
    pre_State = isEmpty;
    for (auto& r : containLocks)
        if (ContainLock* lock = r.Get()) lock->ToggleLockState(isEmpty);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CargoZoneInVehicleRandom, engine::Component)
void CargoZoneInVehicleRandom::Describe(engine::TypeBuilder<CargoZoneInVehicleRandom>& t) {
    t.Field("ruinCarTemplate", &CargoZoneInVehicleRandom::ruinCarTemplate);
    t.Field("ruinCarZoneArray", &CargoZoneInVehicleRandom::ruinCarZoneArray);
    t.Field("normalCargoTemplate", &CargoZoneInVehicleRandom::normalCargoTemplate);
    t.Field("normalCargoZoneArray", &CargoZoneInVehicleRandom::normalCargoZoneArray);
    t.Field("BreakLight", &CargoZoneInVehicleRandom::BreakLight);
    t.Method("LoadCargo", &CargoZoneInVehicleRandom::LoadCargo);
}

namespace {
// Copies the slots and drops random ones until count remain: 5 slots with a count of 2 lose three,
// while a count of 8 keeps all five. The survivors stay in targets as the record of what was
// drawn.
void FillRandom(std::vector<engine::Ref<CargoZoneInVehicle>>& targets,
                const std::vector<engine::Ref<CargoZoneInVehicle>>& slots,
                const std::shared_ptr<engine::Template>& cargoTemplate, int count, const engine::Object* ctx) {
    targets = slots;
    // The fill loop uses each entry without a null test, so empty references have to be gone by
    // here; they would also take up places in the count.
    MorvelMethod::ClearNullItem(targets);
    if (count <= 0) {
        targets.clear();
        return;
    }
    while (static_cast<int>(targets.size()) > count)
        targets.erase(targets.begin() + CargoPick(static_cast<int>(targets.size())));
    if (!cargoTemplate) {
        // A missing template is an error only when some slot was to be filled.
        if (!targets.empty()) engine::LogError("CreateRandomCargo: no cargo template", ctx);
        return;
    }
    for (auto& r : targets) {
        CargoZoneInVehicle* slot = r.Get();
        engine::Transform* at = slot->missionPositionRoot ? slot->missionPositionRoot.Get() : slot->transform();
        engine::GameObject* copy = engine::Instantiate(cargoTemplate, at);
        Cargocontrol* cargo = copy ? copy->GetComponent<Cargocontrol>() : nullptr;
        if (!cargo) {
            engine::LogError("CreateRandomCargo: the cargo template has no Cargocontrol", ctx);
            continue;
        }
        slot->SetCargo(cargo);
    }
}
}  // namespace

// The two kinds are drawn independently. A count of 0 clears that kind's target list but leaves
// cargo placed earlier alone.
void CargoZoneInVehicleRandom::CreateRandomCargo(int ruinCarCount, int cargoCount) {
    FillRandom(ruinCarzoneTargetList, ruinCarZoneArray, ruinCarTemplate, ruinCarCount, this);
    FillRandom(normalCargoZoneTargetList, normalCargoZoneArray, normalCargoTemplate, cargoCount, this);
}

void CargoZoneInVehicleRandom::ToggleBreakLight(bool on) {
    if (engine::GameObject* light = BreakLight.Get(); light && light->activeSelf() != on) light->SetActive(on);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CargoRandomSkin, engine::Component)
void CargoRandomSkin::Describe(engine::TypeBuilder<CargoRandomSkin>& t) {
    t.Field("targetCargoMeshFilter", &CargoRandomSkin::targetCargoMeshFilter);
    t.Field("targetCargoRenderer", &CargoRandomSkin::targetCargoRenderer);
    t.Field("cargoMeshes", &CargoRandomSkin::cargoMeshes);
    t.Field("cargoMeshFilters", &CargoRandomSkin::cargoMeshFilters);
    t.Field("cargoMaterials", &CargoRandomSkin::cargoMaterials);
    t.Field("meshIndex", &CargoRandomSkin::meshIndex);
    t.Field("materialIndex", &CargoRandomSkin::materialIndex);
    t.Method("RandomCargoSkin", &CargoRandomSkin::RandomCargoSkin);
    t.Method("FreshCargo", &CargoRandomSkin::FreshCargo);
    t.Method("GetCargoMesh", &CargoRandomSkin::GetCargoMesh);
}

// An empty list keeps its old index, and FreshCargo then skips that half.
void CargoRandomSkin::RandomCargoSkin() {
    if (!cargoMeshes.empty()) meshIndex = CargoPick(static_cast<int>(cargoMeshes.size()));
    if (!cargoMaterials.empty()) materialIndex = CargoPick(static_cast<int>(cargoMaterials.size()));
    FreshCargo();
}

void CargoRandomSkin::FreshCargo() {
    // The index is clamped, so 7 with three meshes uses entry 2 and -1 uses entry 0. The emptiness
    // test has to come first, because std::clamp is undefined when its upper bound, here -1, is
    // below the lower one.
    if (!cargoMeshes.empty())
        if (engine::MeshFilter* f = targetCargoMeshFilter.Get())
            f->SetModelMesh(cargoMeshes[std::clamp(meshIndex, 0, static_cast<int>(cargoMeshes.size()) - 1)]);
    if (!cargoMaterials.empty())
        if (engine::MeshRenderer* r = targetCargoRenderer.Get())
            r->sharedMaterials = {cargoMaterials[std::clamp(materialIndex, 0, static_cast<int>(cargoMaterials.size()) - 1)]};
}

// Null filters are skipped, so a mesh's index can be lower than that of its filter.
void CargoRandomSkin::GetCargoMesh() {
    cargoMeshes.clear();
    for (auto& r : cargoMeshFilters)
        if (engine::MeshFilter* f = r.Get()) cargoMeshes.push_back(f->modelMesh());
}

void CargoRandomSkin::Reset() {
    targetCargoMeshFilter = GetComponent<engine::MeshFilter>();
    targetCargoRenderer = GetComponent<engine::MeshRenderer>();
}
