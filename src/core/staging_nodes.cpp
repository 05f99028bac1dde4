/*
 * Each step begins its effect in MissionStart and later reaches MissionComplete through a timer, a
 * callback, a poll or a tap, or at once for the door; whether the next nodes then start depends on
 * the step. Steps find camera targets and crane animations by id in static lists that instances
 * join in OnEnable and leave in OnDisable. The pipe steps share one manager through
 * CarParkGameRule: PipeMissionNode has to store it there before the camera step can hand over its
 * path or the fluid step can start the water. Delayed callbacks hold a Ref and test it, since the
 * node may be gone by then.
 */
#include "core/staging_nodes.h"

#include <algorithm>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/main.h"
#include "core/mission_handle.h"
#include "core/notification_center.h"
#include "core/smooth_follow.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/spline/spline.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "metagame/mode_info.h"
#include "ui/sound_setting.h"
#include "ui/tween_enum_names.h"
#include "ui/ui_tween.h"
#include "vehicles/joint_items.h"
#include "vehicles/pipe_mission_manager.h"

using engine::Vector3;
using Varnel::Widget::UITween;

namespace {
void LogMissingId(int id) {
    engine::LogError("Can't find Taraget Item with error id " + engine::text::FormatInt(id) + " --> Time " +
                     engine::text::FormatFloat(static_cast<float>(engine::Time::time)));
}

// Drops dead entries and self before adding, so an instance is listed at most once. Enabling again
// moves it to the end, which matters for duplicate ids because lookups take the first match: with
// A and B both using id 7, turning A off and on makes B the one found.
template <class T>
void Register(std::vector<engine::Ref<T>>& list, T* self, bool add) {
    std::erase_if(list, [self](const engine::Ref<T>& r) { return !r || r.Get() == self; });
    if (add) list.emplace_back(self);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(AnimatorViewTarget, EasyPrefabExData)
void AnimatorViewTarget::Describe(engine::TypeBuilder<AnimatorViewTarget>& t) {
    t.Field("viewTargetId", &AnimatorViewTarget::viewTargetId);
    t.Field("viewTarget", &AnimatorViewTarget::viewTarget);
}

// The list is created on the first call, so it exists whenever the first instance registers, and
// it is shared by reference.
std::vector<engine::Ref<AnimatorViewTarget>>& AnimatorViewTarget::viewTaragetList() {
    static std::vector<engine::Ref<AnimatorViewTarget>> list;
    return list;
}

AnimatorViewTarget* AnimatorViewTarget::GetViewTarget(int id) {
    for (auto& r : viewTaragetList())
        if (AnimatorViewTarget* t = r.Get(); t && t->viewTargetId == id) return t;
    LogMissingId(id);
    return nullptr;
}

void AnimatorViewTarget::OnEnable() {
    // An unassigned viewTarget falls back to the object's own transform before the instance can be
    // found by id.
    if (!viewTarget) viewTarget = transform();
    Register(viewTaragetList(), this, true);
}
void AnimatorViewTarget::OnDisable() { Register(viewTaragetList(), this, false); }

// ---------------------------------------------------------------------------------------------------------------
void AnimatorViewTarget::GetExData() {
    EasyPrefabExData::GetExData();
    RegisterValue(viewTargetId, "viewTargetId");
}

ENGINE_COMPONENT(AnimatorViewTargetPath, EasyPrefabExData)
void AnimatorViewTargetPath::Describe(engine::TypeBuilder<AnimatorViewTargetPath>& t) {
    t.Field("spline", &AnimatorViewTargetPath::spline);
    t.Field("viewTarget", &AnimatorViewTargetPath::viewTarget);
    t.Field("FromTF", &AnimatorViewTargetPath::FromTF);
    t.Field("ToTF", &AnimatorViewTargetPath::ToTF);
    t.Field("duration", &AnimatorViewTargetPath::duration);
    t.Field("ease", &AnimatorViewTargetPath::ease);
    t.Field("ignoreTimeScale", &AnimatorViewTargetPath::ignoreTimeScale);
    t.Field("loopCount", &AnimatorViewTargetPath::loopCount);
    t.Field("loopType", &AnimatorViewTargetPath::loopType);
    t.Field("applyPosition", &AnimatorViewTargetPath::applyPosition);
    t.Field("applyRotation", &AnimatorViewTargetPath::applyRotation);
    t.Field("rotationAdjustOffset", &AnimatorViewTargetPath::rotationAdjustOffset);
    t.Field("rotationAdjustInWorld", &AnimatorViewTargetPath::rotationAdjustInWorld);
    t.Method("StartMove", static_cast<void (AnimatorViewTargetPath::*)()>(&AnimatorViewTargetPath::StartMove));
}

// Any negative index means the last point, and an index past the end is ignored: with 4 points, -1
// and -3 both move point 3, while 4 does nothing.
void AnimatorViewTargetPath::SetPosition(int index, Vector3 worldPosition) {
    engine::Spline* s = spline.Get();
    if (!s || s->ControlPointCount() == 0) return;
    if (index < 0) index = s->ControlPointCount() - 1;
    if (index >= s->ControlPointCount()) return;
    s->ControlPoint(index)->transform()->SetPosition(worldPosition);
    // The point was moved through its transform, so the spline has to be told that its shape
    // changed.
    s->MarkChanged();
}

void AnimatorViewTargetPath::StartMove(float from, float to) {
    FromTF = from;
    ToTF = to;
    StartMove();
}

void AnimatorViewTargetPath::StartMove() {
    // The tween's id is this object's address. Killing by that id first keeps a restart from
    // leaving two tweens that both write nowTf.
    engine::tween::TweenManager::Instance().Kill(engine::tween::TweenId(static_cast<const void*>(this)));
    nowTf = FromTF;
    // Puts the target at the start straight away instead of waiting for the tween's first step.
    FreshPosition();
    engine::Ref<AnimatorViewTargetPath> self(this);
    engine::tween::Float(FromTF, ToTF, duration, [self](float v) {
        if (AnimatorViewTargetPath* p = self.Get()) {
            p->nowTf = v;
            p->FreshPosition();
        }
    }, this)
        .SetEase(ease)
        .SetLoops(loopCount, loopType)
        .SetUpdate(ignoreTimeScale)
        .SetId(engine::tween::TweenId(static_cast<const void*>(this)));
}

// Applies nowTf to the target. Position and rotation are switched separately, so a path can carry
// the target, turn it, or do both; with neither flag set the target stays untouched.
void AnimatorViewTargetPath::FreshPosition() {
    engine::Spline* s = spline.Get();
    engine::Transform* target = viewTarget.Get();
    if (!s || !target) return;
    // The spline answers in its own local space, so the point goes through its transform to become
    // a world position.
    if (applyPosition) target->SetPosition(s->transform()->TransformPoint(s->Interpolate(nowTf)));
    if (applyRotation) {
        const Vector3 tangent = s->transform()->TransformDirection(s->GetTangent(nowTf));
        // A zero tangent gives no direction to look along, so no look rotation is built from it.
        if (glm::length(tangent) > 0) target->SetRotation(engine::LookRotation(tangent, Vector3(0, 1, 0)));
        // On a sloping path the two spaces differ: an offset of (0, 90, 0) turns about the
        // vertical in world space, but about the target's own tilted up axis in self space.
        target->Rotate(rotationAdjustOffset, rotationAdjustInWorld ? engine::Space::World : engine::Space::Self);
    }
}

// ---------------------------------------------------------------------------------------------------------------
void AnimatorViewTargetPath::GetExData() {
    EasyPrefabExData::GetExData();
    RegisterValue(duration, "duration");
}

ENGINE_COMPONENT(CraneAnimatorItem, EasyPrefabExData)
void CraneAnimatorItem::Describe(engine::TypeBuilder<CraneAnimatorItem>& t) {
    t.Field("itemId", &CraneAnimatorItem::itemId);
    t.Field("actionList", &CraneAnimatorItem::actionList);
    t.Method("StartAction", static_cast<void (CraneAnimatorItem::*)()>(&CraneAnimatorItem::StartAction));
}

std::vector<engine::Ref<CraneAnimatorItem>>& CraneAnimatorItem::itemList() {
    static std::vector<engine::Ref<CraneAnimatorItem>> list;
    return list;
}

CraneAnimatorItem* CraneAnimatorItem::GetTarget(int id) {
    for (auto& r : itemList())
        if (CraneAnimatorItem* t = r.Get(); t && t->itemId == id) return t;
    LogMissingId(id);
    return nullptr;
}

void CraneAnimatorItem::OnEnable() { Register(itemList(), this, true); }
void CraneAnimatorItem::OnDisable() { Register(itemList(), this, false); }

void CraneAnimatorItem::StartAction(std::function<void()> callback) {
    finishCallback = std::move(callback);
    currentAction = nullptr;
    // The run consumes this copy, so actionList stays whole for the next start.
    waitingList = actionList;
    NextAction();
}

// Starts one live action and returns; that action's end calls back in here for the next. For the
// list A, dead, B the first call starts A, the second skips the dead entry and starts B, and the
// third finds the queue empty and runs the callback. An empty list therefore runs the callback
// directly from StartAction.
void CraneAnimatorItem::NextAction() {
    while (!waitingList.empty()) {
        engine::Ref<JointItems::JointItemSequenceAction> next = waitingList.front();
        // Removed before the action begins, because an action that ends at once re-enters this
        // method and must find only the remaining entries.
        waitingList.erase(waitingList.begin());
        currentAction = next;
        if (JointItems::JointItemSequenceAction* seq = next.Get()) {
            engine::Ref<CraneAnimatorItem> self(this);
            seq->BeginSequenceAction([self] {
                if (CraneAnimatorItem* item = self.Get()) item->NextAction();
            });
            return;
        }
    }
    if (finishCallback) {
        // Called through a copy, since the callback may start this item again and replace
        // finishCallback while it is still executing.
        std::function<void()> cb = finishCallback;
        cb();
    }
}

// Reports an end on demand: the queue and currentAction stay as they are, and the callback stays
// stored.
void CraneAnimatorItem::FinishAction() {
    if (finishCallback) finishCallback();
}

// ---------------------------------------------------------------------------------------------------------------
void CraneAnimatorItem::GetExData() {
    EasyPrefabExData::GetExData();
    RegisterValue(itemId, "itemId");
}

ENGINE_COMPONENT(AnimatorViewNode, MissionNode)
void AnimatorViewNode::Describe(engine::TypeBuilder<AnimatorViewNode>& t) {
    t.Field("viewTargetPath", &AnimatorViewNode::viewTargetPath);
    t.Field("cameraViewName", &AnimatorViewNode::cameraViewName);
    t.Field("viewTargetId", &AnimatorViewNode::viewTargetId);
    t.Field("fadeToChange", &AnimatorViewNode::fadeToChange);
    t.Field("withoutTween", &AnimatorViewNode::withoutTween);
    t.Field("useSelfAsTarget", &AnimatorViewNode::useSelfAsTarget);
    t.Method("ChangeView", &AnimatorViewNode::ChangeView);
    t.Method("ChangeViewTarget", &AnimatorViewNode::ChangeViewTarget);
}

// Does something only in crane mode, with a path assigned and a pipe manager already stored in the
// rule. Otherwise it returns quietly, which is why it can be called at both init and start.
void AnimatorViewNode::HandPathToPipeLevel() {
    if (!ModeInfo::GetSington()->IsInCraneMode() || !viewTargetPath) return;
    CarParkGameRule* rule = CarParkGameRule::Instance();
    PipeMissionManager* pipe = rule ? rule->pipeMissionManager.Get() : nullptr;
    if (!pipe) return;
    // The path goes in before SetViewPathPosition, which is the call that works with it.
    pipe->fluidViewTargetPath = viewTargetPath.Get();
    pipe->SetViewPathPosition();
}

void AnimatorViewNode::MissionInit() {
    MissionNode::MissionInit();
    // The camera is taken once here and reused by ChangeView and ChangeViewTarget; both skip their
    // camera calls if it is null.
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) followCamera = rule->followCamera.Get();
    HandPathToPipeLevel();
}

void AnimatorViewNode::MissionStart() {
    MissionNode::MissionStart();
    // The pipe level may have been built after this step's init.
    HandPathToPipeLevel();
    // Runs before ChangeView, so the view named by this step is requested last.
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->ChangeVehicle(nullptr, false, 0);
    ChangeView();
    // The step ends after this fixed delay, whether or not the view or its target was found.
    Invoke("MissionComplete", 0.5f);
}

// Changes the view first and the target second. With a fade the target waits 0.5 s, the same time
// given to the fade; without one both change in this call.
void AnimatorViewNode::ChangeView() {
    SmoothFollow* cam = followCamera.Get();
    if (fadeToChange) {
        if (cam) cam->ChangeCameraByNameWithFade(cameraViewName, 0.5f, 0);
        engine::Ref<AnimatorViewNode> self(this);
        // The delay runs in real time, so it also elapses while the time scale is 0.
        engine::tween::DelayedCall(0.5f, [self] {
            if (AnimatorViewNode* n = self.Get()) n->ChangeViewTarget();
        }, true, this);
    } else {
        if (cam) cam->ChangeCameraByName(cameraViewName, true);
        ChangeViewTarget();
    }
}

void AnimatorViewNode::ChangeViewTarget() {
    SmoothFollow* cam = followCamera.Get();
    engine::Transform* target = nullptr;
    // The node's own transform wins over viewTargetId, which is then not looked up and cannot log
    // a missing id.
    if (useSelfAsTarget) target = transform();
    else if (AnimatorViewTarget* t = AnimatorViewTarget::GetViewTarget(viewTargetId)) target = t->viewTarget.Get();
    if (!cam || !target) return;
    cam->ChangeTargetNow(target);
    // Three forced updates in a row advance the camera within this frame instead of leaving the
    // whole move to later frames.
    if (withoutTween)
        for (int i = 0; i < 3; ++i) cam->UpdateCamera(true);
}

void AnimatorViewNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(CraneAnimatorNode, MissionNode)
void CraneAnimatorNode::Describe(engine::TypeBuilder<CraneAnimatorNode>& t) {
    t.Field("itemId", &CraneAnimatorNode::itemId);
    t.Field("requireFinishAction", &CraneAnimatorNode::requireFinishAction);
    t.Field("soundEffectName", &CraneAnimatorNode::soundEffectName);
    t.Field("stopSoundAfterFinish", &CraneAnimatorNode::stopSoundAfterFinish);
    t.Method("FinishCraneAnimator", &CraneAnimatorNode::FinishCraneAnimator);
}

// The step ends in one of two ways. With requireFinishAction the animation's callback completes
// it; without, the 0.5 s timer does, and FinishCraneAnimator ignores the callback when it arrives.
void CraneAnimatorNode::MissionStart() {
    MissionNode::MissionStart();
    engine::Ref<CraneAnimatorNode> self(this);
    StartAction([self] {
        if (CraneAnimatorNode* n = self.Get()) n->FinishCraneAnimator();
    });
    if (!requireFinishAction) Invoke("MissionComplete", 0.5f);
}

void CraneAnimatorNode::StartAction(std::function<void()> callback) {
    targetItem = CraneAnimatorItem::GetTarget(itemId);
    if (CraneAnimatorItem* item = targetItem.Get()) item->StartAction(std::move(callback));
    // The voice is kept so that MissionComplete can stop it. The sound does not depend on the
    // item: it plays even when the id was not found.
    if (!soundEffectName.empty()) soundEffect = SoundSetting::PlaySoundWithReturn(soundEffectName, 1);
}

void CraneAnimatorNode::FinishCraneAnimator() {
    // The isActive test ignores an animation that ends after the step is over.
    if (requireFinishAction && isActive) MissionComplete();
}

// Moves the node to the world pose of t, position and rotation together; null leaves it where it
// is.
void CraneAnimatorNode::SetInitPosition(engine::Transform* t) {
    if (!t) return;
    transform()->SetPositionAndRotation(t->position(), t->rotation());
}

void CraneAnimatorNode::MissionComplete() {
    // Without requireFinishAction this cuts the sound at 0.5 s, even if the crane animation is
    // still going.
    if (stopSoundAfterFinish && soundEffect && soundEffect->isPlaying()) soundEffect->Stop();
    MissionNode::MissionComplete();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(DoorNode, MissionNode)
void DoorNode::Describe(engine::TypeBuilder<DoorNode>& t) { t.Field("isOpen", &DoorNode::isOpen); }

// Does not wait for the door: the tween is only triggered, so the next nodes start in the same
// call. Only opening has a sound.
void DoorNode::MissionStart() {
    MissionNode::MissionStart();
    if (isOpen) {
        UITween::ShowTween("Door", true);
        SoundSetting::PlaySound("Door_Open");
    } else {
        UITween::HideTween("Door", true);
    }
    MissionComplete();
}

void DoorNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(PipeMissionNode, MissionNode)
void PipeMissionNode::Describe(engine::TypeBuilder<PipeMissionNode>& t) {
    t.Field("pipeMission", &PipeMissionNode::pipeMission);
}

void PipeMissionNode::MissionInit() {
    MissionNode::MissionInit();
    // The number comes from the user data, so that must be available before init; level 3 loads
    // "PipeMission/PipeMission3".
    const std::string path = "PipeMission/PipeMission" + engine::text::FormatInt(Main::Sington()->GetUserData()->nowPipeLevel.Get());
    auto tpl = engine::Resources::Load<engine::Template>(path);
    engine::GameObject* copy = tpl ? engine::Instantiate(tpl) : nullptr;
    // Each stage passes null on, so a missing template and a template without a manager both end
    // in the one error below, and neither pipeMission nor the rule is changed.
    PipeMissionManager* manager = copy ? copy->GetComponent<PipeMissionManager>() : nullptr;
    if (!manager) {
        engine::LogError("PipeMissionNode: no pipe level at " + path, this);
        return;
    }
    pipeMission = manager;
    // Loaded before it is stored in the rule, so steps that fetch the manager from there get one
    // whose Load has run.
    manager->Load();
    if (CarParkGameRule* rule = CarParkGameRule::Instance()) rule->pipeMissionManager = manager;
}

// Polls the manager each frame, but only while the step runs, so a level solved earlier completes
// the step on its first active frame.
void PipeMissionNode::Update() {
    if (!isActive) return;
    if (PipeMissionManager* m = pipeMission.Get(); m && m->CheckFinish()) MissionComplete();
}

void PipeMissionNode::MissionComplete() {
    MissionNode::MissionComplete();
    StartNextNodes();
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(PipeSimulateFluidNode, MissionNode)
void PipeSimulateFluidNode::Describe(engine::TypeBuilder<PipeSimulateFluidNode>& t) {
    t.Field("pipeMission", &PipeSimulateFluidNode::pipeMission);
    t.Field("fluidingSoundEffect", &PipeSimulateFluidNode::fluidingSoundEffect);
    t.Field("fluidFinishSoundEffect", &PipeSimulateFluidNode::fluidFinishSoundEffect);
    t.Field("requireFinishFluid", &PipeSimulateFluidNode::requireFinishFluid);
    t.Field("delayTime", &PipeSimulateFluidNode::delayTime);
    t.Method("ShowFluidButton", &PipeSimulateFluidNode::ShowFluidButton);
    t.Method("StartSimulateFluid", &PipeSimulateFluidNode::StartSimulateFluid);
    t.Method("SkipSimulateFluid", &PipeSimulateFluidNode::SkipSimulateFluid);
    t.Method("EndSimulateFluid", &PipeSimulateFluidNode::EndSimulateFluid);
}

void PipeSimulateFluidNode::Start() {
    // The subscription is not tied to the step's run. A notification outside it still switches the
    // sounds in EndSimulateFluid, but completes nothing.
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->AddObserver(this, "EndSimulateFluid");
}

void PipeSimulateFluidNode::MissionStart() {
    MissionNode::MissionStart();
    ShowFluidButton();
}

void PipeSimulateFluidNode::ShowFluidButton() {
    CarParkGameRule* rule = CarParkGameRule::Instance();
    if (rule) {
        // Stored in the rule so that code holding the rule can reach this step and start, skip or
        // end the water.
        rule->pipeSimulateNode = this;
        pipeMission = rule->pipeMissionManager.Get();
    }
    CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
    // Falls back to starting by itself when there is no UI or the button could not be shown, so
    // the step never waits for a press that cannot come.
    if (!ui || !ui->ToggleStartFluidButton(true)) StartSimulateFluid();
}

void PipeSimulateFluidNode::StartSimulateFluid() {
    SoundSetting::StopMusic();
    SoundSetting::PlaySound(fluidingSoundEffect, 1, 1.0f, 0);
    SoundSetting::StopSound(fluidFinishSoundEffect);
    if (PipeMissionManager* m = pipeMission.Get()) m->StartFluid();
    // A second start cancels the earlier timer, so the delay counts from the latest start.
    if (engine::tween::Tween* t = delayedFinish_.Get()) t->Kill();
    delayedFinish_ = {};
    // Here the step completes after delayTime, 5 s by default, even if the water is still running.
    // With requireFinishFluid set no timer is made and the step waits for EndSimulateFluid.
    if (!requireFinishFluid) {
        engine::Ref<PipeSimulateFluidNode> self(this);
        delayedFinish_ = engine::tween::DelayedCall(delayTime, [self] {
            if (PipeSimulateFluidNode* n = self.Get(); n && n->isActive) n->MissionComplete();
        }, true, this);
    }
}

void PipeSimulateFluidNode::SkipSimulateFluid() {
    if (engine::tween::Tween* t = delayedFinish_.Get()) t->Kill();
    delayedFinish_ = {};
    // Skipping shares the normal ending, so sounds and completion match those of water that ran to
    // its end.
    EndSimulateFluid();
}

// Reached by notification, by skipping or by a direct call, and it may come more than once; the
// sounds switch each time, while completion depends on isActive.
void PipeSimulateFluidNode::EndSimulateFluid() {
    SoundSetting::StopSound(fluidingSoundEffect);
    SoundSetting::PlaySound(fluidFinishSoundEffect, 1, 1.0f, 0);
    // If the water ends at 3 s of a 5 s delay, the timer is dropped here and cannot fire for a
    // later run.
    if (engine::tween::Tween* t = delayedFinish_.Get()) t->Kill();
    delayedFinish_ = {};
    if (isActive) MissionComplete();
}

void PipeSimulateFluidNode::MissionComplete() {
    // Tested before the base call, since a second pass would schedule the next nodes again.
    if (!enabled() || !isActive) return;
    MissionNode::MissionComplete();
    engine::Ref<PipeSimulateFluidNode> self(this);
    // Adds to any earlier wait: a step completed by the default 5 s timer starts its successors 7
    // s after the water began. If the node is gone by then, they are not started.
    engine::tween::DelayedCall(2.0f, [self] {
        if (PipeSimulateFluidNode* n = self.Get()) n->StartNextNodes();
    }, true, this);
}

// ---------------------------------------------------------------------------------------------------------------
ENGINE_COMPONENT(TipNode, MissionNode)
void TipNode::Describe(engine::TypeBuilder<TipNode>& t) {
    t.Field("readOver", &TipNode::readOver);
    t.Field("delayTime", &TipNode::delayTime);
    t.Field("startNextMission", &TipNode::startNextMission);
    t.Field("tip", &TipNode::tip);
    t.Method("ShowTip", &TipNode::ShowTip);
    t.Method("ReadOver", &TipNode::ReadOver);
}

void TipNode::MissionInit() {
    MissionNode::MissionInit();
    // Hidden until ShowTip, whatever state the scene left it in.
    if (engine::GameObject* t = tip.Get()) t->SetActive(false);
}

void TipNode::MissionStart() {
    // Sets the running state by hand instead of calling the base method.
    isActive = true;
    gameObject()->SetName(nodeName + "--Running...");
    // A handle that is already set is kept; otherwise it is looked up on the parent object, and a
    // node without a parent goes on without one.
    if (!missionHandle)
        if (engine::Transform* parent = transform()->parent())
            missionHandle = parent->gameObject()->GetComponent<MissionHandle>();
    Invoke("ShowTip", delayTime);
}

void TipNode::ShowTip() {
    engine::Log("Show Tip :" + gameObject()->name(), this);
    engine::GameObject* t = tip.Get();
    if (t) {
        // Detached with its world pose kept, so the tip's visibility no longer depends on the node
        // or its parents being active.
        t->transform()->SetParent(nullptr, true);
        t->SetActive(true);
    }
    TimeManager::SetScale(0);
    engine::Ref<TipNode> self(this);
    // Has to run in real time, because the time scale was just set to 0 and a scaled delay would
    // never elapse. For this second taps are ignored, so one meant for the game does not dismiss
    // the tip unread; ReadOver can lift the wait early.
    engine::tween::DelayedCall(1.0f, [self] {
        if (TipNode* n = self.Get()) n->readOver = true;
    }, true, this);
}

void TipNode::Update() {
    // Needs a fresh press: a button held since before the wait ended does not count.
    if (readOver && isActive && engine::Input::GetMouseButtonDown(0)) MissionComplete();
}

void TipNode::MissionComplete() {
    // Cleared so that another run of this step has to wait again before it accepts a tap.
    readOver = false;
    MissionNode::MissionComplete();
    if (engine::GameObject* t = tip.Get()) {
        t->SetActive(false);
        // Undoes the detachment from ShowTip, so the tip belongs to the node again.
        t->transform()->SetParent(transform(), true);
    }
    // Time goes back to 1, not to the scale in force before the tip, and does so before the next
    // nodes start, so their scaled timers can run.
    TimeManager::SetScale(1);
    if (startNextMission) StartNextNodes();
}
