#pragma once
// A road tile (130 m on a side) of the road-tile level builder: its difficulty flags, whether it is a straight
// or a 90-degree piece, its renderers, and the exit table that says which exits it offers for an entry direction.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

namespace engine {
class Renderer;
}

// One row of an exit table. In templates: {"inMap": [0, 1], "outRotate": [0, 90], "outMap": [[1, 0], [-1, 0]]}.
struct MapData {
    engine::Vector2 inMap{0, 0};               // an entry direction in grid units (x, then y = world z)
    std::vector<float> outRotate;              // the tile's yaw in degrees for each exit
    std::vector<engine::Vector2> outMap;       // the exit direction for each exit (same length as outRotate)
    static void Describe(engine::RecordBuilder<MapData>& r);
};

class Map : public engine::Component {
    ENGINE_TYPE(Map)
    bool easy = false;
    bool medium = false;
    bool hard = false;
    std::vector<engine::Ref<engine::Renderer>> list;  // the tile's renderers, collected when it is created
    std::vector<MapData> mapDatas;                     // the exit table in use
    bool is90 = false;                                 // a 90-degree piece (exit table "RoadMapData/90Road")
    engine::Vector2 outMapVec{0, 0};                   // grid direction of the chosen exit

    // Collects the renderers under the tile and batches its geometry 0.1 s later (game time).
    void Awake() override;
    // Takes the exit table of the tile's kind, finds the row of the entry direction, picks one of its exits at
    // random and turns the tile to it; without a matching row the tile stays unturned.
    void ChooseRotateRandom(engine::Vector2 entry);
    // Switches every renderer of the tile on.
    void SetVisibal();
    // Switches every renderer of the tile off.
    void SetDisVisibal();
    // Combines the tile's static geometry for drawing; the renderer draws tiles as they are, so nothing to do.
    void BatchObj();

    // The rows of the exit table template "RoadMapData/0Road" or "RoadMapData/90Road" (empty, logged, when
    // it cannot be read).
    static std::vector<MapData> LoadExitTable(bool is90);
};
