#pragma once
// Mission steps that stage a mission rather than move the player: a camera cut to a numbered view target
// (AnimatorViewNode), a scripted crane animation (CraneAnimatorNode), the door tween (DoorNode), the two steps of a
// water-pipe level (PipeMissionNode builds the network, PipeSimulateFluidNode lets the water run) and a tip that
// holds the game at time scale 0 until it is tapped away (TipNode). Beside them the numbered camera targets
// (AnimatorViewTarget), a camera target travelling along a spline (AnimatorViewTargetPath) and numbered crane
// animations (CraneAnimatorItem), each kind found by its id among the enabled instances.
#include <functional>
#include <string>
#include <vector>

#include "core/easy_prefab.h"
#include "core/mission_node.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/audio/audio_voice.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class Spline;
}  // namespace engine
namespace JointItems {
class JointItemSequenceAction;
}
class PipeMissionManager;
class SmoothFollow;

// Layout records carry each one's number or duration as a field triple.
class AnimatorViewTarget : public EasyPrefabExData {
    ENGINE_TYPE(AnimatorViewTarget)
    void GetExData() override;
    int viewTargetId = 0;
    engine::Ref<engine::Transform> viewTarget;

    static std::vector<engine::Ref<AnimatorViewTarget>>& viewTaragetList();
    // The first enabled target with the id, or none (logged).
    static AnimatorViewTarget* GetViewTarget(int id);
    void OnEnable() override;
    void OnDisable() override;
};

class AnimatorViewTargetPath : public EasyPrefabExData {
    ENGINE_TYPE(AnimatorViewTargetPath)
    void GetExData() override;
    engine::Ref<engine::Spline> spline;
    engine::Ref<engine::Transform> viewTarget;
    float FromTF = 0, ToTF = 1, nowTf = 0;
    float duration = 1;
    engine::tween::Ease ease = engine::tween::Ease::Linear;
    bool ignoreTimeScale = true;
    int loopCount = 1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    bool applyPosition = false, applyRotation = false;
    engine::Vector3 rotationAdjustOffset{0};
    bool rotationAdjustInWorld = true;  // the offset turns about the world axes (else the target's own)

    // Moves a control point (a negative index: the last one) to a world position.
    void SetPosition(int index, engine::Vector3 worldPosition);
    void StartMove(float from, float to);
    void StartMove();
    void FreshPosition();
};

class CraneAnimatorItem : public EasyPrefabExData {
    ENGINE_TYPE(CraneAnimatorItem)
    void GetExData() override;
    int itemId = 0;
    std::vector<engine::Ref<JointItems::JointItemSequenceAction>> actionList;
    engine::Ref<JointItems::JointItemSequenceAction> currentAction;
    std::vector<engine::Ref<JointItems::JointItemSequenceAction>> waitingList;
    std::function<void()> finishCallback;

    static std::vector<engine::Ref<CraneAnimatorItem>>& itemList();
    static CraneAnimatorItem* GetTarget(int id);
    // Plays the actions one after another, then runs the callback.
    void StartAction(std::function<void()> callback);
    void StartAction() { StartAction(nullptr); }
    void NextAction();
    void FinishAction();
    void OnEnable() override;
    void OnDisable() override;
};

class AnimatorViewNode : public MissionNode {
    ENGINE_TYPE(AnimatorViewNode)
    engine::Ref<AnimatorViewTargetPath> viewTargetPath;
    std::string cameraViewName;
    int viewTargetId = 0;
    bool fadeToChange = false;
    bool withoutTween = false;
    bool useSelfAsTarget = false;
    engine::Ref<SmoothFollow> followCamera;

    void MissionInit() override;
    void MissionStart() override;
    void MissionComplete() override;
    void ChangeView();
    void ChangeViewTarget();

private:
    void HandPathToPipeLevel();
};

class CraneAnimatorNode : public MissionNode {
    ENGINE_TYPE(CraneAnimatorNode)
    int itemId = 0;
    bool requireFinishAction = false;
    std::string soundEffectName;
    engine::audio::VoicePtr soundEffect;
    bool stopSoundAfterFinish = false;
    engine::Ref<CraneAnimatorItem> targetItem;

    void MissionStart() override;
    // Completes without starting the steps after it: the graph does not go on from a crane animation.
    void MissionComplete() override;
    void StartAction(std::function<void()> callback);
    void FinishCraneAnimator();
    void SetInitPosition(engine::Transform* t);
};

class DoorNode : public MissionNode {
    ENGINE_TYPE(DoorNode)
    bool isOpen = true;

    void MissionStart() override;
    void MissionComplete() override;
};

class PipeMissionNode : public MissionNode {
    ENGINE_TYPE(PipeMissionNode)
    engine::Ref<PipeMissionManager> pipeMission;

    // Builds the pipe level "PipeMission/PipeMission<n>" of the player's pipe level and hands it to the level.
    void MissionInit() override;
    void MissionComplete() override;
    void Update() override;
};

class PipeSimulateFluidNode : public MissionNode {
    ENGINE_TYPE(PipeSimulateFluidNode)
    engine::Ref<PipeMissionManager> pipeMission;
    std::vector<engine::Ref<engine::Component>> waterPipes;  // the pipe segments (not used by the step)
    std::string fluidingSoundEffect;
    std::string fluidFinishSoundEffect;
    bool requireFinishFluid = false;
    float delayTime = 5;

    void Start() override;
    void MissionStart() override;
    // Completes once per run (a second end of the same run is ignored), successors 2 s of real time later.
    void MissionComplete() override;
    void ShowFluidButton();
    void StartSimulateFluid();
    void SkipSimulateFluid();
    void EndSimulateFluid();

private:
    engine::tween::TweenHandle delayedFinish_;
};

class TipNode : public MissionNode {
    ENGINE_TYPE(TipNode)
    bool readOver = false;
    float delayTime = 1;
    bool startNextMission = false;
    engine::Ref<engine::GameObject> tip;

    void MissionInit() override;
    // Running without becoming the handle's current step: the arrow keeps pointing at the step before.
    void MissionStart() override;
    void MissionComplete() override;
    void ShowTip();
    void ReadOver() { readOver = true; }
    void Update() override;
};
