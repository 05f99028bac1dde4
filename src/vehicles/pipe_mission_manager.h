#pragma once
// The water-pipe puzzle of a crane level.
//
// The level's layout (slots, stock platforms, the camera path) is stored as layout records on the manager's
// EasyPrefabNode and rebuilt by Load. Some slots are tasks: they show the ghost of the piece they need. The player
// lifts a piece off the platform of its type with the crane, carries it over a task slot and releases it; the
// level rules hand the released piece to DealWithWaterPipe a second later. A piece of the slot's type within a
// cell of it (|dx| <= pipeCellSize, |dz| < pipeCellSize, height aside) glides in and fills the slot; any other
// piece floats back above its platform, whose stock rises again. Touched slots light yellow, the nearest open one
// green for the right type and red for a wrong one; after maxEmptyCargoDuration idle seconds a random task slot
// and its platform show a tip. When every task slot is filled (CheckFinish) the water may run: StartFluid joins
// every piece of the grid, starts the water in the Start piece and sends the camera along its path.
//
// A slot's and a platform's piece templates are found by the root name of the template, which is the piece
// type's name ("Straight", "Corner", ...).
#include <memory>
#include <string>
#include <vector>

#include "core/easy_prefab.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "vehicles/water_pipe.h"

namespace engine {
class Collider;
class GameObject;
class Template;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine
class AnimatorViewTargetPath;
class ParkArea;
class VehicleType;
class PipeMissionManager;

// Grid snapping (authoring).
class SnapTransformValue : public engine::Component {
    ENGINE_TYPE(SnapTransformValue)
    engine::Vector3 localPositionSnapUnit{0.01f};
    engine::Vector3 localRotationSnapUnit{0.01f};
    engine::Vector3 localScaleSnapUnit{0.01f};

    // v to the nearest multiple of unit (an exact half goes toward zero); unit <= 0 leaves v.
    static float snapFloat(float v, float unit);
    static engine::Vector3 snapVector3(engine::Vector3 value, engine::Vector3 unit);
    void SnapValue();
    void SnapLocalPosition();
    void SnapLocalRotaiton();
    void SnapLocalScale();
};

// A grid slot: its piece (ghost or real) and its markers.
class WaterPipeSetter : public EasyPrefabExData {
    ENGINE_TYPE(WaterPipeSetter)
    static inline const engine::Vector3 initOffset{3, 0, 3};
    static inline const engine::Vector3 cellSize{6, 6, 6};

    std::vector<std::shared_ptr<engine::Template>> waterPipeSegmentTemplates;
    engine::Ref<WaterPipeSegment> waterPipeInstance;
    bool isFinish = false;
    WaterPipeDirectionType pipeDirectionType = WaterPipeDirectionType::None;
    bool isMissionSegment = false;
    bool isHidePipeFrameMark = false;
    bool isHadAdditionItem = false;
    engine::Ref<engine::GameObject> outFrameItem, yellowStateItem, redStateItem, greenStateItem;
    std::vector<engine::Ref<engine::Collider>> triggerItems;

    void GetExData() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void CreateWaterPipe();
    void CheckWaterPipe();
    void SetState(bool frame, bool yellow, bool red, bool green);
    void SetState();
    std::shared_ptr<engine::Template> GetWaterPipe(WaterPipeDirectionType type) const;
    void DestroyPipe(WaterPipeSegment* piece);
    WaterPipeSegment* InstantiateItem(const std::shared_ptr<engine::Template>& tpl);
    static void SnapPosition(WaterPipeSetter* slot);
    static void SnapPosition(const std::vector<WaterPipeSetter*>& slots);

private:
    PipeMissionManager* Manager() const;
    bool loggedMissingTemplate_ = false;
};

// A stock platform: always offers one piece of its type; count only counts.
class WaterPipePlatform : public EasyPrefabExData {
    ENGINE_TYPE(WaterPipePlatform)
    std::vector<std::shared_ptr<engine::Template>> waterPipeSegmentTemplates;
    WaterPipeDirectionType pipeDirectionType = WaterPipeDirectionType::None;
    int count = 0;
    std::vector<engine::Ref<engine::ui::Text>> countTexts;
    engine::Ref<WaterPipeSegment> waterPipeInstance;
    engine::Ref<ParkArea> waterPipeCargoParkArea;
    engine::Ref<engine::GameObject> tip;

    void GetExData() override;
    void SetExData(const std::vector<EasyPrefabsStringData>& list) override;
    void OnTriggerExit(engine::Collider& other) override;

    void Init();
    void CreateWaterPipeCargo();
    void FreshCountInfo();
    void AdjustCount(int offset);
    void ToggleParkArea(bool flag);
    std::shared_ptr<engine::Template> GetWaterPipe(WaterPipeDirectionType type) const;
};

class WaterPipePlatformGroup : public EasyPrefabExData {
    ENGINE_TYPE(WaterPipePlatformGroup)
    std::vector<engine::Ref<WaterPipePlatform>> platforms;
    std::vector<int> countList;

    void GetExData() override;
    // Restores countList, then gives each platform its count in order (platforms beyond the list keep theirs).
    void SetExData(const std::vector<EasyPrefabsStringData>& list) override;
};

class PipeMissionManager : public engine::Component {
    ENGINE_TYPE(PipeMissionManager)
    engine::Ref<EasyPrefabNode> layoutLoader;
    engine::Ref<AnimatorViewTargetPath> fluidViewTargetPath;
    std::vector<engine::Ref<WaterPipePlatform>> waterPipePlatforms;
    engine::Ref<WaterPipeSetter> startSegment, endSegment;
    std::vector<engine::Ref<WaterPipeSetter>> waterPipeSetters;
    std::vector<engine::Ref<WaterPipeSetter>> waterPipeSettersInMissions;
    engine::Ref<WaterPipeSetter> nearstPipeSetter;
    std::vector<engine::Ref<WaterPipeSetter>> triggerInPipeSetterList;
    int totalMissionCount = 0;
    int currentFinishMissionCount = 0;
    float pipeCellSize = 6;
    int maxHorizontalCount = 6, maxVerticalCount = 6;
    engine::Ref<VehicleType> currentVehicleType;
    float maxEmptyCargoDuration = 10;
    float currentEmptyCargoDuration = 0;
    engine::Ref<WaterPipeSetter> actionTipWaterPipeSetter;
    engine::Ref<WaterPipePlatform> actionTipWaterPipePlatform;

    // The piece carried last (kept after release) / the piece on the crane's disc now.
    WaterPipeSegment* preCargoPipe();
    WaterPipeSegment* currentCargoPipe();

    void Update() override;
    void Load();
    void Save();
    void StartFluid();
    bool CheckFinish() const { return currentFinishMissionCount >= totalMissionCount; }
    void DealWithWaterPipe(WaterPipeSegment* piece);
    void SetViewPathPosition();
    static int CaculateMissionCount(const std::vector<WaterPipeSetter*>& slots, bool requireFinish,
                                    WaterPipeDirectionType type);
    WaterPipePlatform* GetWaterPipePlatform(WaterPipeDirectionType type) const;
    void ShowMissionTip(WaterPipeSetter* slot);
    void ShowMissionTipRandom();
    void ClearState();
    void SearchNearstPipeSetter();
    void FreshMissionState();
    void AddTriggerEnterMission(WaterPipeSetter* slot);
    void RemoveTriggerMission(WaterPipeSetter* slot);
    bool CheckCondition(WaterPipeSegment* piece, bool checkRequireTriggerIn);
    bool CheckPositionCondition(WaterPipeSegment* piece, WaterPipeSetter* slot) const;
    static bool CheckPositionCondition(engine::Vector3 piece, engine::Vector3 slot, float cell);
    bool IsInWaterPipePlatform();
    void CheckMissionError();
    // Whether a released piece is gliding into a slot or floating back now.
    bool IsDealingPiece() const { return dealing_ > 0; }

private:
    void RefreshCargoPipe();
    void UseWaterPipe(WaterPipeSegment* piece, WaterPipeSetter* slot);
    void RecycleWaterPipe(WaterPipeSegment* piece, WaterPipeSetter* target, bool droppedInWindow);
    engine::Ref<WaterPipeSegment> preCargoPipe_;
    engine::Ref<WaterPipeSegment> currentCargoPipe_;
    engine::Ref<engine::Component> currentCargo_;
    int dealing_ = 0;
};
