#pragma once
// Pipe pieces of the water-pipe puzzle and the water that runs through them.
//
// A piece (WaterPipeSegment) has two looks, real (its own colliders on) and ghost (colliders off, frame material),
// and one or more channels (WaterPipeSegmentDirection). A channel follows a spline between its openings
// (connectPoints, each facing into the channel) and draws its water with a road-strip maker along that spline.
// Joining pools the channels of the given pieces and links every opening to the channels whose nearest opening
// lies closer than 1 m. Water started in a channel fills it at fluidSpeed metres per second of real time (the
// spline is turned first so that the water runs away from its entry), posts endFluidMeshage when full and flows
// on into every channel joined at its other openings; a filled channel never fills again until Init.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {
class Collider;
class GameObject;
class Renderer;
class Transform;
namespace gfx {
class Material;
}
}  // namespace engine
class SplineRoadMaker;

enum class WaterPipeDirectionType { None = 0, Straight = 1, Corner = 2, Junction = 3, Cross = 4, Start = 5, End = 6 };
ENGINE_ENUM_NAMES(WaterPipeDirectionType, "None", "Straight", "Corner", "Junction", "Cross", "Start", "End");
const char* WaterPipeDirectionName(WaterPipeDirectionType t);

class WaterPipeSegment;

class WaterPipeSegmentDirection : public engine::Component {
    ENGINE_TYPE(WaterPipeSegmentDirection)

    // One joined opening: the channels that meet this channel there.
    struct Connection {
        engine::Ref<WaterPipeSegmentDirection> pipe;
        engine::Ref<engine::Transform> connectPoint;
        std::vector<engine::Ref<WaterPipeSegmentDirection>> connectedPipeDirections;
        void AddConnectedPipe(const std::vector<WaterPipeSegmentDirection*>& list);
        void StartFluid(bool simulate);
    };

    engine::Ref<WaterPipeSegment> waterPipe;
    bool hasFluid = false;
    float fluidSpeed = 12;
    std::vector<engine::Ref<engine::Transform>> connectPoints;
    engine::Ref<SplineRoadMaker> fluidSimulate;
    std::string endFluidMeshage;
    float endFluidStateItemPreShowTime = 0.2f;
    engine::Ref<engine::GameObject> endFluidStateItem;
    std::vector<Connection> connectedPipeDirections;

    void Start() override;
    // Empties the channel: water cut back, running fills and their delayed calls stopped.
    void Init();
    void StartFluid(engine::Transform* entry, bool simulate);
    void EndFluid(engine::Transform* entry, bool simulate);
    void FluidConnectedPipe(engine::Transform* entry, bool simulate);
    // Turns the spline when its start runs more than 45 degrees against the entry's forward.
    void CheckFluidDirection(engine::Transform* entry);
    void ResetFluidDirection();
    // The connection of one of the channel's openings (made on first use); none, with an error, for a stranger.
    Connection* GetConnection(engine::Transform* point);
    engine::Renderer* fluidRenderer();
    // The channel's opening nearest to a position, or none.
    engine::Transform* NearestConnectPoint(engine::Vector3 position) const;
    // Filled so far (0..1).
    float FillFraction() const;

private:
    engine::Ref<engine::Renderer> fluidRenderer_;
};

class WaterPipeSegment : public engine::Component {
    ENGINE_TYPE(WaterPipeSegment)
    WaterPipeDirectionType pipeDirectionType = WaterPipeDirectionType::Straight;
    std::shared_ptr<engine::gfx::Material> frameMateril;
    std::shared_ptr<engine::gfx::Material> transparentMateril;
    std::shared_ptr<engine::gfx::Material> normalMaterial;
    std::vector<engine::Ref<engine::Renderer>> transparentRenderers;
    std::vector<engine::Ref<engine::Renderer>> normalRenderers;
    engine::Ref<engine::GameObject> additionItem;
    std::vector<engine::Ref<WaterPipeSegmentDirection>> pipeDirections;

    void Start() override;
    // The real look (true) or the ghost look.
    void SetState(bool normal);
    void Init();
    // Starts the water in a channel chosen at random, at its first opening.
    void StartFluid(bool simulate);
    void ClearConnect();
    void GetPipeDirections();
    void ToggleAdditionItem(bool flag);

    static void ConnectPipe(const std::vector<WaterPipeSegment*>& pieces, bool onlyConnectInnerPipe);
    static void ClearConnect(const std::vector<WaterPipeSegment*>& pieces);
    static void Init(const std::vector<WaterPipeSegment*>& pieces);
    template <class T>
    static T* GetNearstItem(const std::vector<T*>& items, engine::Vector3 position);

private:
    static void ConnectSet(const std::vector<WaterPipeSegmentDirection*>& channels);
};
