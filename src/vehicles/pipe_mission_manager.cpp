/*
 * Runs a pipe-laying task in which a crane lifts pieces from supply platforms and drops them on
 * open slots. Load builds the layout, the slots' pieces and the platforms, and fills the lists the
 * rest works on, so it has to come first. Each frame the manager follows the crane's cargo, finds
 * the nearest open slot and colours the slots that pipe colliders touch. A dropped piece goes to
 * DealWithWaterPipe, which flies it into the slot or back to its platform; the result counts only
 * when that flight ends. StartFluid finally joins the pieces and starts the flow from the start
 * segment.
 */
#include "vehicles/pipe_mission_manager.h"

#include <algorithm>
#include <cmath>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/main.h"
#include "core/morvel_method.h"
#include "core/park_area.h"
#include "core/staging_nodes.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/spline/spline.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"
#include "vehicles/crane_control.h"
#include "vehicles/vehicle_type.h"
#include "world/spline_adapter.h"

namespace {
std::string GameTime() { return engine::text::FormatFloat(static_cast<float>(engine::Time::time)); }

// Templates are matched by name: a template must be called exactly like its direction type or it
// is not found. Empty entries are skipped and the first match wins.
std::shared_ptr<engine::Template> TemplateOfType(const std::vector<std::shared_ptr<engine::Template>>& list,
                                                 WaterPipeDirectionType type) {
    const std::string name = WaterPipeDirectionName(type);
    for (const auto& t : list)
        if (t && t->name() == name) return t;
    return nullptr;
}

void Show(const engine::Ref<engine::GameObject>& obj, bool on) { UnlockTypePanel::ToggleOjectActive(obj, on); }

// Looks at direct children only, so a ViewPivot nested deeper in the piece is not found.
engine::Transform* ViewPivotOf(WaterPipeSegment* piece) {
    if (!piece) return nullptr;
    engine::Transform* t = piece->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == "ViewPivot") return t->GetChild(i);
    return nullptr;
}

// False in the authoring host. It decides between immediate and deferred destruction, and whether
// Load sets up colliders, the view path and tips or only tidies the node order.
bool InPlay() { return !MorvelMethod::authoringHost; }

// Takes a snapshot of the objects still alive, so a caller can loop over it while the list itself
// changes. The raw pointers are meant for the current call, not for keeping.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> out;
    for (const auto& r : list)
        if (r) out.push_back(r.Get());
    return out;
}

// Sweeps out dead references along with the item, so a call with nullptr is a plain cleanup of the
// list.
template <class T>
void Remove(std::vector<engine::Ref<T>>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return !r || r.Get() == item; }),
               list.end());
}

// A null item would match an emptied reference, so callers check their slot before asking.
template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (const auto& r : list)
        if (r.Get() == item) return true;
    return false;
}

// Ends the physics motion before a tween takes over: leftover speed is cleared and a kinematic
// body no longer follows gravity or forces, which would pull against the flight.
void MakeKinematic(WaterPipeSegment* piece) {
    if (auto* rb = piece->GetComponent<engine::Rigidbody>()) {
        rb->SetVelocity(engine::Vector3(0));
        rb->SetIsKinematic(true);
    }
}
}  // namespace

// ------------------------------------------------------------------------------------------------ snapping

ENGINE_COMPONENT(SnapTransformValue, engine::Component)
void SnapTransformValue::Describe(engine::TypeBuilder<SnapTransformValue>& t) {
    t.Field("localPositionSnapUnit", &SnapTransformValue::localPositionSnapUnit);
    t.Field("localRotationSnapUnit", &SnapTransformValue::localRotationSnapUnit);
    t.Field("localScaleSnapUnit", &SnapTransformValue::localScaleSnapUnit);
    t.Method("SnapValue", &SnapTransformValue::SnapValue);
}

// Rounds the magnitude to the nearest multiple of unit and puts the sign back. For -1.3 with unit
// 0.5: two whole units make 1.0, the rest 0.3 is above 0.25, so the result is -1.5. An exact half
// goes toward zero: 1.25 gives 1.0.
float SnapTransformValue::snapFloat(float v, float unit) {
    // Written as a negation so that NaN is caught as well as zero and negative units; such a unit
    // leaves the value as it is and avoids a division by zero.
    if (!(unit > 0)) return v;
    const float a = std::fabs(v);
    float b = std::trunc(a / unit) * unit;
    if (a - b > unit / 2) b += unit;
    // Keeps a small negative value from turning into -0.
    if (b == 0) return 0;
    return v < 0 ? -b : b;
}

engine::Vector3 SnapTransformValue::snapVector3(engine::Vector3 value, engine::Vector3 unit) {
    return {snapFloat(value.x, unit.x), snapFloat(value.y, unit.y), snapFloat(value.z, unit.z)};
}

void SnapTransformValue::SnapValue() {
    SnapLocalPosition();
    SnapLocalRotaiton();
    SnapLocalScale();
}
void SnapTransformValue::SnapLocalPosition() {
    transform()->SetLocalPosition(snapVector3(transform()->localPosition(), localPositionSnapUnit));
}
void SnapTransformValue::SnapLocalRotaiton() {
    engine::Vector3 e = transform()->localEulerAngles();
    // Brings each angle into 0..360 before snapping. The inner fmod keeps the sign, so 360 is
    // added and the remainder taken again: -30 becomes 330. Snapping may then give 360 itself (350
    // with unit 90), which is the same orientation as 0.
    for (int i = 0; i < 3; ++i) e[i] = std::fmod(std::fmod(e[i], 360.0f) + 360.0f, 360.0f);
    transform()->SetLocalEulerAngles(snapVector3(e, localRotationSnapUnit));
}
// A scale of at most half a unit snaps to 0 on that axis, so the unit has to be small against the
// scales in use: 0.4 with unit 1 gives 0.
void SnapTransformValue::SnapLocalScale() {
    transform()->SetLocalScale(snapVector3(transform()->localScale(), localScaleSnapUnit));
}

// ------------------------------------------------------------------------------------------------ slots

ENGINE_COMPONENT(WaterPipeSetter, EasyPrefabExData)
void WaterPipeSetter::Describe(engine::TypeBuilder<WaterPipeSetter>& t) {
    t.Field("waterPipeSegmentTemplates", &WaterPipeSetter::waterPipeSegmentTemplates);
    t.Field("waterPipeInstance", &WaterPipeSetter::waterPipeInstance);
    t.Field("pipeDirectionType", &WaterPipeSetter::pipeDirectionType);
    t.Field("isMissionSegment", &WaterPipeSetter::isMissionSegment);
    t.Field("isHidePipeFrameMark", &WaterPipeSetter::isHidePipeFrameMark);
    t.Field("isHadAdditionItem", &WaterPipeSetter::isHadAdditionItem);
    t.Field("outFrameItem", &WaterPipeSetter::outFrameItem);
    t.Field("yellowStateItem", &WaterPipeSetter::yellowStateItem);
    t.Field("redStateItem", &WaterPipeSetter::redStateItem);
    t.Field("greenStateItem", &WaterPipeSetter::greenStateItem);
    t.Method("CreateWaterPipe", &WaterPipeSetter::CreateWaterPipe);
    t.Method("CheckWaterPipe", &WaterPipeSetter::CheckWaterPipe);
}

// The keys equal the field names in Describe, which is why this class needs no key translation on
// the way back, unlike WaterPipePlatform.
void WaterPipeSetter::GetExData() {
    EasyPrefabExData::GetExData();
    RegisterEnumValue(WaterPipeDirectionName(pipeDirectionType), "WaterPipeDirectionType", "pipeDirectionType");
    RegisterValue(isMissionSegment, "isMissionSegment");
    RegisterValue(isHidePipeFrameMark, "isHidePipeFrameMark");
    RegisterValue(isHadAdditionItem, "isHadAdditionItem");
}

// Found through the parents on each call; a slot outside a manager gets null, so the trigger
// handlers test the result.
PipeMissionManager* WaterPipeSetter::Manager() const { return GetComponentInParent<PipeMissionManager>(); }

std::shared_ptr<engine::Template> WaterPipeSetter::GetWaterPipe(WaterPipeDirectionType type) const {
    return TemplateOfType(waterPipeSegmentTemplates, type);
}

WaterPipeSegment* WaterPipeSetter::InstantiateItem(const std::shared_ptr<engine::Template>& tpl) {
    engine::GameObject* copy = tpl ? engine::Instantiate(tpl, transform()) : nullptr;
    if (!copy) return nullptr;
    // Gives the copy the template's own name, which is also the name of its direction type, and
    // then puts it exactly on the slot with no offset or turn.
    copy->SetName(tpl->name());
    copy->transform()->SetLocalPosition(engine::Vector3(0));
    copy->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    return copy->GetComponent<WaterPipeSegment>();
}

// In play the destruction is deferred, so the object is switched off first; otherwise the old
// piece would still show beside its replacement. The authoring host removes it at once.
void WaterPipeSetter::DestroyPipe(WaterPipeSegment* piece) {
    if (!piece) return;
    engine::GameObject* go = piece->gameObject();
    if (!InPlay()) {
        engine::DestroyImmediate(go);
    } else {
        go->SetActive(false);
        engine::Destroy(go);
    }
}

// Rebuilds from scratch: the old piece goes first, even when the type is None or has no template,
// and the slot then stays empty.
void WaterPipeSetter::CreateWaterPipe() {
    DestroyPipe(waterPipeInstance.Get());
    waterPipeInstance = engine::Ref<WaterPipeSegment>();
    if (pipeDirectionType == WaterPipeDirectionType::None) return;
    std::shared_ptr<engine::Template> tpl = GetWaterPipe(pipeDirectionType);
    if (!tpl) {
        // Once per slot: a slot without its piece tries again every frame.
        if (!loggedMissingTemplate_)
            engine::LogError(gameObject()->name() + "  Error Water Pipe Type " + WaterPipeDirectionName(pipeDirectionType) +
                                 " -> " + GameTime(),
                             this);
        loggedMissingTemplate_ = true;
        return;
    }
    WaterPipeSegment* piece = InstantiateItem(tpl);
    if (!piece) return;
    waterPipeInstance = piece;
    // True for a fixed slot and for a finished task slot, false for a task slot that is still
    // open.
    piece->SetState(!isMissionSegment || isFinish);
    piece->ToggleAdditionItem(isHadAdditionItem);
    // A hidden slot piece appears once the task is done, because UseWaterPipe sets isFinish before
    // it calls this method again.
    if (isHidePipeFrameMark && !isFinish) piece->gameObject()->SetActive(false);
    SetState(false, isMissionSegment && !isFinish, false, false);
}

// Keeps a piece that already has the wanted type and rebuilds only when it is absent or the type
// was changed.
void WaterPipeSetter::CheckWaterPipe() {
    WaterPipeSegment* piece = waterPipeInstance.Get();
    if (!piece || piece->pipeDirectionType != pipeDirectionType) CreateWaterPipe();
}

// The four marks are independent, so frame and yellow can show together, as a tip does. A finished
// slot turns every mark off whatever the caller asks for, so callers need not test isFinish first.
void WaterPipeSetter::SetState(bool frame, bool yellow, bool red, bool green) {
    Show(outFrameItem, frame && !isFinish);
    Show(yellowStateItem, yellow && !isFinish);
    Show(redStateItem, red && !isFinish);
    Show(greenStateItem, green && !isFinish);
}

void WaterPipeSetter::SetState() { SetState(false, isMissionSegment && !isFinish, false, false); }

// Load has already made the pieces; this fills a slot that has a type but no piece in a later
// frame.
void WaterPipeSetter::Update() {
    if (pipeDirectionType != WaterPipeDirectionType::None && !waterPipeInstance) CreateWaterPipe();
}

// A piece can have several colliders and each one enters by itself, so triggerItems holds
// colliders, each at most once. Colliders that belong to no pipe segment are ignored.
void WaterPipeSetter::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetComponentInParent<WaterPipeSegment>()) return;
    engine::Ref<engine::Collider> ref(&other);
    bool known = false;
    for (const auto& c : triggerItems) known = known || c.Get() == &other;
    if (!known) triggerItems.push_back(ref);
    if (PipeMissionManager* m = Manager()) m->AddTriggerEnterMission(this);
}

// The slot counts as touched until the last collider has left: with A and B inside, A leaving
// changes nothing and B leaving resets the marks. Dead references are dropped here too, so a
// destroyed collider does not hold the slot.
void WaterPipeSetter::OnTriggerExit(engine::Collider& other) {
    if (!other.GetComponentInParent<WaterPipeSegment>()) return;
    triggerItems.erase(std::remove_if(triggerItems.begin(), triggerItems.end(),
                                      [&other](const engine::Ref<engine::Collider>& c) { return !c || c.Get() == &other; }),
                       triggerItems.end());
    if (triggerItems.empty()) {
        // The marks are reset before the slot leaves the manager's list, since FreshMissionState
        // recolours only listed slots and would leave a red or green mark standing.
        SetState(false, isMissionSegment && !isFinish, false, false);
        if (PipeMissionManager* m = Manager()) m->RemoveTriggerMission(this);
    }
}

// The grid starts at initOffset, not at zero, so the offset is taken off before rounding and added
// again after. With offset 0.5 and cell 2, a coordinate of 3.8 becomes 3.3, snaps to 4 and ends at
// 4.5.
void WaterPipeSetter::SnapPosition(WaterPipeSetter* slot) {
    if (!slot) return;
    const engine::Vector3 p = slot->transform()->localPosition();
    slot->transform()->SetLocalPosition(SnapTransformValue::snapVector3(p - initOffset, cellSize) + initOffset);
}

void WaterPipeSetter::SnapPosition(const std::vector<WaterPipeSetter*>& slots) {
    for (WaterPipeSetter* s : slots) SnapPosition(s);
}

// ------------------------------------------------------------------------------------------------ platforms

ENGINE_COMPONENT(WaterPipePlatform, EasyPrefabExData)
void WaterPipePlatform::Describe(engine::TypeBuilder<WaterPipePlatform>& t) {
    t.Field("waterPipeSegmentTemplates", &WaterPipePlatform::waterPipeSegmentTemplates);
    t.Field("pipeDirectionType", &WaterPipePlatform::pipeDirectionType);
    t.Field("count", &WaterPipePlatform::count);
    t.Field("countTexts", &WaterPipePlatform::countTexts);
    t.Field("waterPipeInstance", &WaterPipePlatform::waterPipeInstance);
    t.Field("waterPipeCargoParkArea", &WaterPipePlatform::waterPipeCargoParkArea);
    t.Field("tip", &WaterPipePlatform::tip);
    t.Method("AdjustCount", &WaterPipePlatform::AdjustCount);
}

void WaterPipePlatform::GetExData() {
    EasyPrefabExData::GetExData();
    RegisterEnumValue(WaterPipeDirectionName(pipeDirectionType), "WaterPipeDirectionType", "targetType");
    RegisterValue(count, "count");
}

// The record key is "targetType" while the field is pipeDirectionType, so the key is translated
// before the base class reads it. The renaming is done on a copy and the caller's list stays
// unchanged.
void WaterPipePlatform::SetExData(const std::vector<EasyPrefabsStringData>& list) {
    std::vector<EasyPrefabsStringData> mapped = list;
    for (EasyPrefabsStringData& d : mapped)
        if (d.Name == "targetType") d.Name = "pipeDirectionType";
    EasyPrefabExData::SetExData(mapped);
}

std::shared_ptr<engine::Template> WaterPipePlatform::GetWaterPipe(WaterPipeDirectionType type) const {
    return TemplateOfType(waterPipeSegmentTemplates, type);
}

// Load calls this after the records and group counts are in place, so the text shows the final
// count. A second call makes no second piece, because CreateWaterPipeCargo returns while one is
// waiting.
void WaterPipePlatform::Init() {
    Show(tip, false);
    FreshCountInfo();
    CreateWaterPipeCargo();
}

void WaterPipePlatform::CreateWaterPipeCargo() {
    if (waterPipeInstance) return;
    std::shared_ptr<engine::Template> tpl = GetWaterPipe(pipeDirectionType);
    if (!tpl) {
        engine::LogError(gameObject()->name() + "  Error Water Pipe Type " + WaterPipeDirectionName(pipeDirectionType) +
                             " -> " + GameTime(),
                         this);
        return;
    }
    engine::GameObject* copy = engine::Instantiate(tpl, transform());
    if (!copy) return;
    copy->SetName(tpl->name());
    copy->transform()->SetLocalPosition(engine::Vector3(0));
    copy->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    copy->SetActive(true);
    waterPipeInstance = copy->GetComponent<WaterPipeSegment>();
    // Inactive children are searched too, so the pick-up area is found even when the template has
    // it switched off.
    waterPipeCargoParkArea = copy->GetComponentInChildren<ParkArea>(true);
    // Holds the waiting piece still on the platform until it is taken.
    if (Cargocontrol* cargo = copy->GetComponent<Cargocontrol>())
        if (engine::Rigidbody* rb = cargo->cargoRigidbody.Get()) rb->SetIsKinematic(true);
}

void WaterPipePlatform::FreshCountInfo() {
    for (const auto& t : countTexts)
        if (engine::ui::Text* text = t.Get()) text->SetText(engine::text::FormatInt(count));
}

void WaterPipePlatform::AdjustCount(int offset) {
    count += offset;
    FreshCountInfo();
}

void WaterPipePlatform::ToggleParkArea(bool flag) {
    if (ParkArea* area = waterPipeCargoParkArea.Get()) UnlockTypePanel::ToggleOjectActive(area->gameObject(), flag);
}

// Reacts to a solid collider of the waiting piece leaving; trigger colliders and other pieces
// passing through change nothing.
void WaterPipePlatform::OnTriggerExit(engine::Collider& other) {
    if (other.isTrigger()) return;
    WaterPipeSegment* waiting = waterPipeInstance.Get();
    if (!waiting || other.GetComponentInParent<WaterPipeSegment>() != waiting) return;
    // Both references are cleared before the refill. CreateWaterPipeCargo does nothing while a
    // piece is set, and the taken piece's other colliders no longer match when they leave, so the
    // count drops by one per piece, for example from 3 to 2.
    waterPipeInstance = engine::Ref<WaterPipeSegment>();
    waterPipeCargoParkArea = engine::Ref<ParkArea>();
    AdjustCount(-1);
    CreateWaterPipeCargo();
}

ENGINE_COMPONENT(WaterPipePlatformGroup, EasyPrefabExData)
void WaterPipePlatformGroup::Describe(engine::TypeBuilder<WaterPipePlatformGroup>& t) {
    t.Field("platforms", &WaterPipePlatformGroup::platforms);
    t.Field("countList", &WaterPipePlatformGroup::countList);
}

void WaterPipePlatformGroup::GetExData() {
    EasyPrefabExData::GetExData();
    countList.clear();
    // An empty platform entry still writes a 0, so the counts after it keep their index.
    for (const auto& p : platforms) countList.push_back(p ? p->count : 0);
    RegisterListValue(countList, "countList");
}

void WaterPipePlatformGroup::SetExData(const std::vector<EasyPrefabsStringData>& list) {
    EasyPrefabExData::SetExData(list);
    // Counts and platforms are paired by index and the longer list's rest is ignored: with three
    // platforms and counts {5, 2} the third keeps its own count.
    for (size_t i = 0; i < platforms.size() && i < countList.size(); ++i)
        if (WaterPipePlatform* p = platforms[i].Get()) {
            p->count = countList[i];
            p->FreshCountInfo();
        }
}

// ------------------------------------------------------------------------------------------------ the manager

ENGINE_COMPONENT(PipeMissionManager, engine::Component)
void PipeMissionManager::Describe(engine::TypeBuilder<PipeMissionManager>& t) {
    t.Field("layoutLoader", &PipeMissionManager::layoutLoader);
    t.Field("fluidViewTargetPath", &PipeMissionManager::fluidViewTargetPath);
    t.Field("totalMissionCount", &PipeMissionManager::totalMissionCount);
    t.Field("currentFinishMissionCount", &PipeMissionManager::currentFinishMissionCount);
    t.Field("pipeCellSize", &PipeMissionManager::pipeCellSize);
    t.Field("maxHorizontalCount", &PipeMissionManager::maxHorizontalCount);
    t.Field("maxVerticalCount", &PipeMissionManager::maxVerticalCount);
    t.Field("maxEmptyCargoDuration", &PipeMissionManager::maxEmptyCargoDuration);
    t.Method("Load", &PipeMissionManager::Load);
    t.Method("Save", &PipeMissionManager::Save);
    t.Method("StartFluid", &PipeMissionManager::StartFluid);
}

// Spawns the layout first and gathers everything from the children afterwards. The lists are
// emptied in between, so a repeated Load does not add slots twice. Inactive objects are included
// in each search.
void PipeMissionManager::Load() {
    if (!layoutLoader) layoutLoader = GetComponent<EasyPrefabNode>();
    if (EasyPrefabNode* loader = layoutLoader.Get()) loader->LoadAsset();
    waterPipeSetters.clear();
    waterPipeSettersInMissions.clear();
    triggerInPipeSetterList.clear();
    startSegment = endSegment = engine::Ref<WaterPipeSetter>();
    for (WaterPipeSetter* s : GetComponentsInChildren<WaterPipeSetter>(true)) waterPipeSetters.emplace_back(s);
    const auto paths = GetComponentsInChildren<AnimatorViewTargetPath>(true);
    fluidViewTargetPath = paths.empty() ? nullptr : paths.front();
    for (WaterPipeSetter* s : Live(waterPipeSetters)) {
        // The piece has to exist before the start and end tests below, which read the type from
        // the piece. If several slots are Start or End, the last one found is kept.
        s->CreateWaterPipe();
        if (s->isMissionSegment) waterPipeSettersInMissions.emplace_back(s);
        WaterPipeSegment* piece = s->waterPipeInstance.Get();
        if (!piece) continue;
        if (piece->pipeDirectionType == WaterPipeDirectionType::Start) startSegment = s;
        if (piece->pipeDirectionType == WaterPipeDirectionType::End) endSegment = s;
    }
    if (InPlay()) SetViewPathPosition();
    currentFinishMissionCount = 0;
    totalMissionCount = static_cast<int>(waterPipeSettersInMissions.size());
    // Only task slots need to notice pieces, so the colliders of fixed slots are switched off in
    // play.
    if (InPlay())
        for (WaterPipeSetter* s : Live(waterPipeSetters))
            for (engine::Collider* c : s->GetComponents<engine::Collider>()) c->SetEnabled(s->isMissionSegment);
    // A platform group rebuilt from records has its platforms as children, made after the group took its counts.
    for (WaterPipePlatformGroup* g : GetComponentsInChildren<WaterPipePlatformGroup>(true)) {
        if (!g->platforms.empty()) continue;
        for (WaterPipePlatform* p : g->GetComponentsInChildren<WaterPipePlatform>(true)) g->platforms.emplace_back(p);
        // An empty record list brings in no new values; the call is made for its second half,
        // which hands the countList read earlier to the platforms just found. It must run before
        // the platforms' Init below.
        g->SetExData({});
    }
    waterPipePlatforms.clear();
    for (WaterPipePlatform* p : GetComponentsInChildren<WaterPipePlatform>(true)) {
        waterPipePlatforms.emplace_back(p);
        p->Init();
    }
    CheckMissionError();
    if (!InPlay()) {
        // Each call moves its node in front of the previous one, so the final order is view path,
        // start, end.
        if (endSegment) endSegment->transform()->SetAsFirstSibling();
        if (startSegment) startSegment->transform()->SetAsFirstSibling();
        if (fluidViewTargetPath) fluidViewTargetPath->transform()->SetAsFirstSibling();
    }
    if (InPlay() && Main::Sington()->nowlevel() == 1) ShowMissionTipRandom();
}

// Copies the live layout into the loader and then removes the nodes. With no children it stops at
// once, so an already emptied node does not replace the stored layout.
void PipeMissionManager::Save() {
    if (transform()->childCount() == 0) return;
    if (!layoutLoader) layoutLoader = GetComponent<EasyPrefabNode>();
    EasyPrefabNode* loader = layoutLoader.Get();
    if (!loader) return;
    loader->GetNowData();
    std::vector<WaterPipeSetter*> slots = GetComponentsInChildren<WaterPipeSetter>(true);
    // Counted while the slots still exist, since CleanNodes comes next; the references cleared
    // below would otherwise point at removed nodes.
    totalMissionCount = CaculateMissionCount(slots, false, WaterPipeDirectionType::None);
    fluidViewTargetPath = engine::Ref<AnimatorViewTargetPath>();
    loader->CleanNodes();
    startSegment = endSegment = engine::Ref<WaterPipeSetter>();
    waterPipeSetters.clear();
    waterPipeSettersInMissions.clear();
    waterPipePlatforms.clear();
}

// Counts task slots; None stands for every type. With one finished and one open Straight task and
// one fixed slot, the result is 2, or 1 with requireFinish.
int PipeMissionManager::CaculateMissionCount(const std::vector<WaterPipeSetter*>& slots, bool requireFinish,
                                             WaterPipeDirectionType type) {
    int n = 0;
    for (WaterPipeSetter* s : slots) {
        if (!s || !s->isMissionSegment) continue;
        if (type != WaterPipeDirectionType::None && s->pipeDirectionType != type) continue;
        if (requireFinish && !s->isFinish) continue;
        ++n;
    }
    return n;
}

// The first platform of a type in Load order serves for tips, returned pieces and the stock check,
// even when there are several of that type.
WaterPipePlatform* PipeMissionManager::GetWaterPipePlatform(WaterPipeDirectionType type) const {
    for (const auto& p : waterPipePlatforms)
        if (p && p->pipeDirectionType == type) return p.Get();
    return nullptr;
}

// Follows the chain from the current vehicle through crane and disc to the cargo; a missing link
// means nothing is carried. The piece is looked up, and its pick-up areas hidden, only when the
// cargo changes, so calling this several times a frame is cheap.
void PipeMissionManager::RefreshCargoPipe() {
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) currentVehicleType = rule->currentVehicleType.Get();
    VehicleType* vehicle = currentVehicleType.Get();
    CraneControl* crane = vehicle ? vehicle->targetCrane.Get() : nullptr;
    DiscControl* disc = crane ? crane->disc.Get() : nullptr;
    Cargocontrol* cargo = disc ? disc->currentCargo.Get() : nullptr;
    if (!cargo) {
        currentCargo_ = engine::Ref<engine::Component>();
        currentCargoPipe_ = engine::Ref<WaterPipeSegment>();
        return;
    }
    if (currentCargo_.Get() != cargo) {
        currentCargo_ = cargo;
        currentCargoPipe_ = cargo->GetComponent<WaterPipeSegment>();
        // A lifted piece takes no second pick-up.
        if (WaterPipeSegment* piece = currentCargoPipe_.Get())
            for (ParkArea* area : piece->GetComponentsInChildren<ParkArea>(true)) area->gameObject()->SetActive(false);
    }
}

WaterPipeSegment* PipeMissionManager::currentCargoPipe() {
    RefreshCargoPipe();
    return currentCargoPipe_.Get();
}

// Remembers the last carried piece after it is released, so the nearest slot can still be measured
// from it. It changes when another piece is lifted and reads as null once the piece is destroyed.
WaterPipeSegment* PipeMissionManager::preCargoPipe() {
    WaterPipeSegment* now = currentCargoPipe();
    if (now && now != preCargoPipe_.Get()) preCargoPipe_ = now;
    return preCargoPipe_.Get();
}

// A lifted piece still belongs to its platform until it leaves the platform's trigger and
// OnTriggerExit lets go of it.
bool PipeMissionManager::IsInWaterPipePlatform() {
    WaterPipeSegment* piece = currentCargoPipe();
    if (!piece) return false;
    for (const auto& p : waterPipePlatforms)
        if (p && p->waterPipeInstance.Get() == piece) return true;
    return false;
}

// Has three cases: an empty crane with open tasks runs the idle timer and keeps the tip; a piece
// still on its platform hides the release button; a piece carried away shows it. The last two, and
// an empty crane with no open task, also clear the tip and the timer.
void PipeMissionManager::Update() {
    WaterPipeSegment* carried = currentCargoPipe();
    for (WaterPipePlatform* p : Live(waterPipePlatforms)) p->ToggleParkArea(carried == nullptr);
    CarParkGameRule* rule = CarParkGameRule::Instance();
    CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
    if (!carried || IsInWaterPipePlatform()) {
        if (ui) ui->ToggleReleaseCargoButton(false, false);
        if (!carried && !waterPipeSettersInMissions.empty()) {
            currentEmptyCargoDuration += static_cast<float>(engine::Time::deltaTime);
            // The timer is not reset when the tip appears; the tip reference itself prevents a new
            // random choice in the following frames.
            if (currentEmptyCargoDuration > maxEmptyCargoDuration && !actionTipWaterPipeSetter) ShowMissionTipRandom();
            SearchNearstPipeSetter();
            return;
        }
    } else {
        // Judged against the nearest slot found by the last search, since this frame's search runs
        // at the end of the method.
        const bool fits = CheckCondition(carried, true);
        if (ui) ui->ToggleReleaseCargoButton(true, fits);
    }
    currentEmptyCargoDuration = 0;
    if (WaterPipeSetter* s = actionTipWaterPipeSetter.Get()) s->SetState(false, true, false, false);
    if (WaterPipePlatform* p = actionTipWaterPipePlatform.Get()) Show(p->tip, false);
    // The tip is forgotten before the search, because FreshMissionState draws the frame around
    // whichever slot is still stored here.
    actionTipWaterPipeSetter = engine::Ref<WaterPipeSetter>();
    actionTipWaterPipePlatform = engine::Ref<WaterPipePlatform>();
    SearchNearstPipeSetter();
}

// Picks the closest open slot by world distance, whatever its type, so a wrong piece can be marked
// as wrong there. On equal distances the earlier slot stays. Without a last piece or open tasks
// the old choice is kept unless it is finished.
void PipeMissionManager::SearchNearstPipeSetter() {
    WaterPipeSegment* last = preCargoPipe();
    Remove<WaterPipeSetter>(waterPipeSettersInMissions, nullptr);
    if (last && !waterPipeSettersInMissions.empty()) {
        WaterPipeSetter* best = nullptr;
        float bestDistance = 0;
        const engine::Vector3 at = last->transform()->position();
        for (WaterPipeSetter* s : Live(waterPipeSettersInMissions)) {
            const float d = glm::distance(s->transform()->position(), at);
            if (!best || d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
        nearstPipeSetter = best;
    } else if (WaterPipeSetter* s = nearstPipeSetter.Get(); s && s->isFinish) {
        nearstPipeSetter = engine::Ref<WaterPipeSetter>();
    }
    FreshMissionState();
}

// Colours the touched slots: the nearest is green if the last piece has its type and red
// otherwise, including when there is no last piece; the others go back to yellow.
void PipeMissionManager::FreshMissionState() {
    WaterPipeSegment* last = preCargoPipe_.Get();
    WaterPipeSetter* nearest = nearstPipeSetter.Get();
    for (WaterPipeSetter* s : Live(triggerInPipeSetterList)) {
        const bool frame = s == actionTipWaterPipeSetter.Get();
        if (s != nearest) {
            s->SetState(frame, true, false, false);
        } else {
            const bool right = last && last->pipeDirectionType == s->pipeDirectionType;
            s->SetState(frame, false, !right, right);
        }
    }
}

// Searches at once, so the colours are right on contact without waiting for the next Update.
// Several colliders of one piece report the same slot, hence the duplicate test.
void PipeMissionManager::AddTriggerEnterMission(WaterPipeSetter* slot) {
    if (!slot) return;
    if (!Contains<WaterPipeSetter>(triggerInPipeSetterList, slot)) triggerInPipeSetterList.emplace_back(slot);
    SearchNearstPipeSetter();
}

void PipeMissionManager::RemoveTriggerMission(WaterPipeSetter* slot) { Remove<WaterPipeSetter>(triggerInPipeSetterList, slot); }

// Height is left out, so a piece hanging above the slot can fit. The window reaches one cell to
// each side: with cell 2, offsets x 2 and z 1.9 fit, while z 2 does not.
bool PipeMissionManager::CheckPositionCondition(engine::Vector3 piece, engine::Vector3 slot, float cell) {
    const float dx = slot.x - piece.x, dz = slot.z - piece.z;
    return std::fabs(dx) <= cell && std::fabs(dz) < cell;
}

bool PipeMissionManager::CheckPositionCondition(WaterPipeSegment* piece, WaterPipeSetter* slot) const {
    if (!piece || !slot) return false;
    return CheckPositionCondition(piece->transform()->position(), slot->transform()->position(), pipeCellSize);
}

// Reads nearstPipeSetter, so SearchNearstPipeSetter must have run. The release button also asks
// that the slot is being touched; a dropped piece is judged by type and position alone.
bool PipeMissionManager::CheckCondition(WaterPipeSegment* piece, bool checkRequireTriggerIn) {
    WaterPipeSetter* slot = nearstPipeSetter.Get();
    if (!slot || !piece || slot->pipeDirectionType != piece->pipeDirectionType) return false;
    if (checkRequireTriggerIn && !Contains<WaterPipeSetter>(triggerInPipeSetterList, slot)) return false;
    return CheckPositionCondition(piece, slot);
}

void PipeMissionManager::DealWithWaterPipe(WaterPipeSegment* piece) {
    if (!piece) return;
    // Makes the dropped piece the reference for the search, so the slot is chosen from where it
    // was let go.
    preCargoPipe_ = piece;
    SearchNearstPipeSetter();
    WaterPipeSetter* target = nearstPipeSetter.Get();
    if (!target || waterPipeSettersInMissions.empty()) {
        RecycleWaterPipe(piece, nullptr, false);
        return;
    }
    // A piece of the wrong type inside the window is sent back with the flag set, so the tip
    // afterwards points at this very slot.
    if (CheckCondition(piece, false)) UseWaterPipe(piece, target);
    else RecycleWaterPipe(piece, target, CheckPositionCondition(piece, target));
}

// Detaches the piece from the crane with its world pose kept and flies it onto the slot in one
// second. The slot's own piece gives the goal when there is one. The task counts as done in the
// completion handler, not here.
void PipeMissionManager::UseWaterPipe(WaterPipeSegment* piece, WaterPipeSetter* slot) {
    MakeKinematic(piece);
    piece->transform()->SetParent(nullptr, true);
    WaterPipeSegment* own = slot->waterPipeInstance.Get();
    const engine::Vector3 to = own ? own->transform()->position() : slot->transform()->position();
    const engine::Vector3 euler = own ? own->transform()->eulerAngles() : slot->transform()->eulerAngles();
    ++dealing_;
    engine::tween::Move(piece->transform(), to, 1.0f);
    // Manager, piece and slot may each be gone when the flight ends, so the handler holds
    // references and tests every one instead of using raw pointers.
    engine::Ref<PipeMissionManager> self(this);
    engine::Ref<WaterPipeSegment> pieceRef(piece);
    engine::Ref<WaterPipeSetter> slotRef(slot);
    auto turn = engine::tween::Rotate(piece->transform(), euler, 1.0f, engine::tween::RotateMode::Fast);
    turn.SetUpdate(true);
    turn.OnComplete([self, pieceRef, slotRef] {
        PipeMissionManager* m = self.Get();
        if (WaterPipeSegment* p = pieceRef.Get()) {
            p->gameObject()->SetActive(false);
            engine::Destroy(p->gameObject());
        }
        if (!m) return;
        // Lowered before the slot test, so the count of running flights stays balanced even when
        // the slot has vanished.
        --m->dealing_;
        WaterPipeSetter* s = slotRef.Get();
        if (!s) return;
        // Must be set before CreateWaterPipe, which reads it to build the piece in its finished
        // state, keep it visible and turn the marks off.
        s->isFinish = true;
        s->CreateWaterPipe();
        // Leaving both lists keeps the slot from being chosen as nearest or as a tip, or
        // recoloured, again.
        Remove<WaterPipeSetter>(m->waterPipeSettersInMissions, s);
        Remove<WaterPipeSetter>(m->triggerInPipeSetterList, s);
        ++m->currentFinishMissionCount;
        m->ClearState();
    });
}

// Sends the piece back to a point 3 above its platform, or 3 above where it is if no platform has
// its type. The flying object is destroyed on arrival; what returns is the stock number.
void PipeMissionManager::RecycleWaterPipe(WaterPipeSegment* piece, WaterPipeSetter* target, bool droppedInWindow) {
    MakeKinematic(piece);
    piece->transform()->SetParent(nullptr, true);
    WaterPipePlatform* platform = GetWaterPipePlatform(piece->pipeDirectionType);
    const engine::Vector3 to = (platform ? platform->transform()->position() : piece->transform()->position()) +
                               engine::Vector3(0, 3, 0);
    ++dealing_;
    engine::Ref<PipeMissionManager> self(this);
    engine::Ref<WaterPipeSegment> pieceRef(piece);
    engine::Ref<WaterPipePlatform> platformRef(platform);
    engine::Ref<WaterPipeSetter> targetRef(target);
    auto move = engine::tween::Move(piece->transform(), to, 1.0f);
    move.SetUpdate(true);
    move.OnComplete([self, pieceRef, platformRef, targetRef, droppedInWindow] {
        // Balances the -1 from OnTriggerExit: 3 became 2 when the piece was taken and is 3 again
        // now. It comes before the manager test, so the stock returns even if the manager is gone.
        if (WaterPipePlatform* p = platformRef.Get()) p->AdjustCount(1);
        if (WaterPipeSegment* piece = pieceRef.Get()) {
            piece->gameObject()->SetActive(false);
            engine::Destroy(piece->gameObject());
        }
        PipeMissionManager* m = self.Get();
        if (!m) return;
        --m->dealing_;
        // Comes before the tips, since ClearState would wipe the frame a tip has just switched on.
        m->ClearState();
        if (!targetRef) return;  // no open task slot: no tip
        if (droppedInWindow) m->ShowMissionTip(targetRef.Get());
        else m->ShowMissionTipRandom();
    });
}

// Marks the slot with frame and yellow and shows the tip of the platform that supplies its type,
// if there is one. Finished slots are ignored. The stored slot also holds back the idle tip in
// Update.
void PipeMissionManager::ShowMissionTip(WaterPipeSetter* slot) {
    if (!slot || slot->isFinish) return;
    actionTipWaterPipeSetter = slot;
    actionTipWaterPipePlatform = GetWaterPipePlatform(slot->pipeDirectionType);
    slot->SetState(true, true, false, false);
    if (WaterPipePlatform* p = actionTipWaterPipePlatform.Get()) Show(p->tip, true);
}

void PipeMissionManager::ShowMissionTipRandom() {
    std::vector<WaterPipeSetter*> open = Live(waterPipeSettersInMissions);
    if (open.empty()) return;
    // Relies on the integer Range leaving out its upper bound; the early return above keeps it
    // from being called for an empty list.
    ShowMissionTip(open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))]);
}

// Resets the marks of every slot, touched or not. The stored tip slot and platform are left alone;
// Update drops those when a piece is lifted.
void PipeMissionManager::ClearState() {
    for (WaterPipeSetter* s : Live(waterPipeSetters)) s->SetState(false, s->isMissionSegment && !s->isFinish, false, false);
}

// Moves the ends of the view path onto the pivots of the start and end pieces, so it needs both
// pieces created. A missing pivot is logged and that end keeps its place.
void PipeMissionManager::SetViewPathPosition() {
    AnimatorViewTargetPath* path = fluidViewTargetPath.Get();
    if (!path) return;
    WaterPipeSegment* start = startSegment ? startSegment->waterPipeInstance.Get() : nullptr;
    WaterPipeSegment* end = endSegment ? endSegment->waterPipeInstance.Get() : nullptr;
    if (!start || !end) {
        engine::LogError("Null Item " + GameTime(), this);
        return;
    }
    engine::Transform* a = ViewPivotOf(start);
    engine::Transform* b = ViewPivotOf(end);
    if (!a) engine::LogError("Can't find ViewPivot In " + start->gameObject()->name(), start);
    if (!b) engine::LogError("Can't find ViewPivot In " + end->gameObject()->name(), end);
    if (a) path->SetPosition(0, a->position());
    if (b) path->SetPosition(-1, b->position());
    // The spline is refreshed after its points were moved and before the path takes its position
    // from them.
    if (engine::Spline* spline = path->spline.Get()) SplineAdapter::ForceRefresh(spline);
    path->FreshPosition();
}

// Initialises the pieces of all slots first, then connects them as one set, then starts the flow.
// Without a start piece an error is logged, but the view path still moves.
void PipeMissionManager::StartFluid() {
    std::vector<WaterPipeSegment*> pieces;
    for (WaterPipeSetter* s : Live(waterPipeSetters))
        if (WaterPipeSegment* p = s->waterPipeInstance.Get()) {
            p->Init();
            pieces.push_back(p);
        }
    WaterPipeSegment::ConnectPipe(pieces, false);
    if (WaterPipeSegment* start = startSegment ? startSegment->waterPipeInstance.Get() : nullptr) start->StartFluid(false);
    else engine::LogError("Null Item " + GameTime(), this);
    if (AnimatorViewTargetPath* path = fluidViewTargetPath.Get()) path->StartMove();
}

// Reports layout mistakes to the log and changes nothing. Load calls it once the platforms have
// their counts, which the stock comparison needs.
void PipeMissionManager::CheckMissionError() {
    std::vector<WaterPipeSetter*> slots = Live(waterPipeSetters);
    // Walks the enum by number, so each placeable type must lie between Straight and End.
    for (int t = static_cast<int>(WaterPipeDirectionType::Straight); t <= static_cast<int>(WaterPipeDirectionType::End); ++t) {
        const auto type = static_cast<WaterPipeDirectionType>(t);
        const int needed = CaculateMissionCount(slots, false, type);
        if (needed == 0) continue;
        WaterPipePlatform* platform = GetWaterPipePlatform(type);
        int stock = 0;
        if (!platform)
            engine::LogError(gameObject()->name() + "  Error Water Pipe Type " + WaterPipeDirectionName(type) + " -> " + GameTime(),
                             this);
        else
            stock = platform->count;
        // A type without a platform counts as stock 0 and is logged twice. With a platform, 3 open
        // tasks and a stock of 2 log one error.
        if (stock < needed)
            engine::LogError("Error Mission Count Of " + std::string(WaterPipeDirectionName(type)) + " target Count :" +
                                 engine::text::FormatInt(needed) + " exit count " + engine::text::FormatInt(stock),
                             this);
    }
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (glm::distance(slots[i]->transform()->position(), slots[j]->transform()->position()) < pipeCellSize * 0.5f) {
                engine::LogError(slots[i]->gameObject()->name() + "  in Error Position " + GameTime(), slots[i]);
                break;
            }
    // CreateWaterPipe hides such a piece until its slot is finished, and a fixed slot never enters
    // the task list, so the piece would stay hidden.
    for (WaterPipeSetter* s : slots)
        if (!s->isMissionSegment && s->isHidePipeFrameMark)
            engine::LogError(s->gameObject()->name() + "  in Error isMissionSegment or isHidePipeFrameMark " + GameTime(), s);
}
