#pragma once
// The road-tile level builder on a level template's root, beside its MissionHandle. When the level starts it
// lays the recorded road tiles (130 m squares) at their recorded poses, rebuilds the mission steps from their
// saved records and links and starts the mission. The recorded layout comes from an authoring chain of tiles
// made with the same fields (CrearWorld, run by the authoring host on the template, not in a running level).
#include <memory>
#include <string>
#include <vector>

#include "core/map.h"
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Template;
}

class RoadMapCreator : public engine::Component {
    ENGINE_TYPE(RoadMapCreator)
    bool autoCreat = true;  // lay the tiles and rebuild the steps when the level starts
    std::vector<std::shared_ptr<engine::Template>> maps;  // the tile templates; a tile is known by its template's name
    int easyCount = 0;
    int mediumCount = 0;
    int hardCount = 0;
    int easyCountSave = 0;
    int mediumCountSave = 0;
    int hardCountSave = 0;
    std::shared_ptr<engine::Template> startMap;
    std::shared_ptr<engine::Template> endMap;
    std::vector<engine::Vector2> mapIndex;          // grid coordinates of the chain's tiles (authoring)
    std::vector<engine::Ref<Map>> loadmap;          // live tiles of the last authoring chain
    int nowIndex = 0;
    engine::Vector2 nowVec{0, 0};
    int roadNumber = 10;
    // The recorded layout: one entry per chain tile, start and end tiles excluded.
    std::vector<std::string> mapsName;
    std::vector<engine::Vector3> mapsPosition;      // world positions
    std::vector<engine::Vector3> mapsAnlge;         // world Euler angles, degrees
    engine::Vector3 startMapPosition{0, 0, 0};
    engine::Vector3 endMapPosition{0, 0, 0};
    engine::Vector3 startMapAngle{0, 0, 0};
    engine::Vector3 endMapAngle{0, 0, 0};
    float BestTime = 0;   // 13 s per chain tile, written by the authoring chain
    int weather = 0;
    bool createChunks = false;  // whether this level lays tiles at all

    // With autoCreat: CreatLevel, then LoadNode of the handle; always InitNodes of the handle (the mission starts).
    void Start() override;
    // Lays the recorded layout under this object (nothing when createChunks is false).
    void CreatLevel();
    // CreatLevel, then LoadNode of the MissionHandle on this object.
    void LoadLevel();
    // SaveNodes of the MissionHandle on this object (authoring).
    void SaveLevel();
    // Authoring: a new random chain of tiles from the start tile to the end tile, each turned so its entry
    // meets the previous tile's exit, limited by the difficulty counts and 1000 tries; records the layout and
    // BestTime (13 s a chain tile).
    void CrearWorld();
    // Authoring: removes the chain's tiles (at once) and the mission steps, and empties the recorded layout.
    void Clear();
    // Authoring: tries to add one random tile to the chain (nothing when a difficulty count is used up).
    void CreatOne();

    static constexpr float kTileSize = 130;  // metres on a side
    // The end tile's yaw for the last tile's exit direction (x = 1: 270, x = -1: 90, y = 1: 180, y = -1: 0;
    // tested in that order, the last match winning; 0 for any other).
    static float EndYaw(engine::Vector2 exit);
};
