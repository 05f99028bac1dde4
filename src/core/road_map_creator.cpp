/*
 * Builds a road from tile templates laid on a grid, in two ways. CrearWorld makes a new random
 * chain: it clears the old one, calls CreatOne repeatedly, then adds the start and end tiles,
 * recording names, positions and angles as it goes. CreatLevel replays such a record without
 * random choice, and Start runs it when autoCreat is set. Mission nodes are left to the
 * MissionHandle on the same object.
 */
#include "core/road_map_creator.h"

#include <algorithm>

#include "core/mission_handle.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"

namespace {

// Callers test the result, so without a MissionHandle the tile work still runs and only the node
// step is skipped.
MissionHandle* HandleOf(RoadMapCreator& creator) {
    MissionHandle* handle = creator.GetComponent<MissionHandle>();
    if (!handle) engine::LogError("RoadMapCreator: no MissionHandle on " + creator.gameObject()->name(), &creator);
    return handle;
}

}  // namespace

ENGINE_COMPONENT(RoadMapCreator, engine::Component)
void RoadMapCreator::Describe(engine::TypeBuilder<RoadMapCreator>& t) {
    t.Field("autoCreat", &RoadMapCreator::autoCreat);
    t.Field("maps", &RoadMapCreator::maps);
    t.Field("easyCount", &RoadMapCreator::easyCount);
    t.Field("mediumCount", &RoadMapCreator::mediumCount);
    t.Field("hardCount", &RoadMapCreator::hardCount);
    t.Field("easyCountSave", &RoadMapCreator::easyCountSave);
    t.Field("mediumCountSave", &RoadMapCreator::mediumCountSave);
    t.Field("hardCountSave", &RoadMapCreator::hardCountSave);
    t.Field("startMap", &RoadMapCreator::startMap);
    t.Field("endMap", &RoadMapCreator::endMap);
    t.Field("mapIndex", &RoadMapCreator::mapIndex);
    t.Field("loadmap", &RoadMapCreator::loadmap);
    t.Field("nowIndex", &RoadMapCreator::nowIndex);
    t.Field("nowVec", &RoadMapCreator::nowVec);
    t.Field("roadNumber", &RoadMapCreator::roadNumber);
    t.Field("mapsName", &RoadMapCreator::mapsName);
    t.Field("mapsPosition", &RoadMapCreator::mapsPosition);
    t.Field("mapsAnlge", &RoadMapCreator::mapsAnlge);
    t.Field("startMapPosition", &RoadMapCreator::startMapPosition);
    t.Field("endMapPosition", &RoadMapCreator::endMapPosition);
    t.Field("startMapAngle", &RoadMapCreator::startMapAngle);
    t.Field("endMapAngle", &RoadMapCreator::endMapAngle);
    t.Field("BestTime", &RoadMapCreator::BestTime);
    t.Field("weather", &RoadMapCreator::weather);
    t.Field("createChunks", &RoadMapCreator::createChunks);
    t.Method("CreatLevel", &RoadMapCreator::CreatLevel);
    t.Method("LoadLevel", &RoadMapCreator::LoadLevel);
    t.Method("SaveLevel", &RoadMapCreator::SaveLevel);
    t.Method("CrearWorld", &RoadMapCreator::CrearWorld);
    t.Method("Clear", &RoadMapCreator::Clear);
    t.Method("CreatOne", &RoadMapCreator::CreatOne);
}

// The order is tiles, nodes, then InitNodes, which is also called when autoCreat is off.
void RoadMapCreator::Start() {
    MissionHandle* handle = HandleOf(*this);
    if (autoCreat) {
        CreatLevel();
        if (handle) handle->LoadNode();
    }
    if (handle) handle->InitNodes();
}

void RoadMapCreator::CreatLevel() {
    if (!createChunks) return;
    if (mapsPosition.size() < mapsName.size() || mapsAnlge.size() < mapsName.size())
        engine::LogError("RoadMapCreator " + gameObject()->name() + ": " + std::to_string(mapsName.size()) +
                             " recorded tiles but " + std::to_string(mapsPosition.size()) + " positions and " +
                             std::to_string(mapsAnlge.size()) + " angles; tiles without a pose are skipped",
                         this);
    // The three lists are matched by index and the shortest sets the limit: 5 names, 4 positions
    // and 5 angles give 4 recorded tiles.
    const size_t count = std::min({mapsName.size(), mapsPosition.size(), mapsAnlge.size()});
    for (size_t i = 0; i < count; ++i) {
        for (const auto& tile : maps) {
            // Every template of that name is copied (two of the same name both are).
            if (!tile || tile->name() != mapsName[i]) continue;
            engine::Instantiate(*tile, mapsPosition[i], engine::EulerToQuaternion(mapsAnlge[i]), transform());
        }
    }
    if (startMap) engine::Instantiate(*startMap, startMapPosition, engine::EulerToQuaternion(startMapAngle), transform());
    else engine::LogError("RoadMapCreator " + gameObject()->name() + ": no startMap", this);
    if (endMap) engine::Instantiate(*endMap, endMapPosition, engine::EulerToQuaternion(endMapAngle), transform());
    else engine::LogError("RoadMapCreator " + gameObject()->name() + ": no endMap", this);
}

void RoadMapCreator::LoadLevel() {
    CreatLevel();
    if (MissionHandle* handle = HandleOf(*this)) handle->LoadNode();
}

void RoadMapCreator::SaveLevel() {
    if (MissionHandle* handle = HandleOf(*this)) handle->SaveNodes();
}

// --- Authoring chain

namespace {

// A squared difference below 1e-10 means that a and b lie less than 1e-5 apart.
bool Near(float a, float b) { return (a - b) * (a - b) < 1e-10f; }

}  // namespace

// Turns the last tile's exit direction into the end tile's yaw in degrees: (0, 1) gives 180 and
// (1, 0) gives 270. Later tests overwrite earlier ones, so a match on y wins over x; a vector that
// matches none, such as (0, 0), gives 0.
float RoadMapCreator::EndYaw(engine::Vector2 exit) {
    float yaw = 0;
    if (Near(exit.x, 1)) yaw = 270;
    if (Near(exit.x, -1)) yaw = 90;
    if (Near(exit.y, 1)) yaw = 180;
    if (Near(exit.y, -1)) yaw = 0;
    return yaw;
}

void RoadMapCreator::Clear() {
    nowIndex = 0;
    nowVec = {0, 0};
    // The objects are reached through loadmap, so they must be destroyed before the list is
    // emptied.
    for (const auto& tile : loadmap)
        if (Map* m = tile.Get()) engine::DestroyImmediate(m->gameObject());
    mapIndex.clear();
    loadmap.clear();
    mapsName.clear();
    mapsPosition.clear();
    mapsAnlge.clear();
    if (MissionHandle* handle = HandleOf(*this)) handle->ClearNode();
}

// Tries to add one random tile to the chain. A draw whose difficulty count is used up places
// nothing, and CrearWorld simply draws again.
void RoadMapCreator::CreatOne() {
    if (maps.empty()) return;
    const int a = engine::Random::Range(0, static_cast<int>(maps.size()));
    const std::shared_ptr<engine::Template>& tile = maps[static_cast<size_t>(a)];
    if (!tile) return;
    // The difficulty flags as the template stores them (the tile is not made unless its counts allow it).
    Map flags;
    if (auto fields = tile->FindComponentData("", "Map")) {
        for (const auto& [name, value] : *fields) {
            if (name == "easy") flags.easy = value.AsBool();
            else if (name == "medium") flags.medium = value.AsBool();
            else if (name == "hard") flags.hard = value.AsBool();
        }
    }
    // Pairs each flag with the address of its counter, so one loop can test and take all three. A
    // tile with no flag passes without using a count; one flagged easy and hard needs both counts
    // above zero.
    struct Gate { bool flag; int* count; };
    for (const Gate& g : {Gate{flags.easy, &easyCountSave}, Gate{flags.medium, &mediumCountSave},
                          Gate{flags.hard, &hardCountSave}}) {
        if (!g.flag) continue;
        if (*g.count <= 0) return;  // counts already taken by earlier flags stay taken
        --*g.count;
    }
    Map* last = loadmap.empty() ? nullptr : loadmap.back().Get();
    // The first tile steps by (0, 1) from the origin, where CrearWorld puts the start tile; later
    // ones step by the previous tile's exit. From cell (0, 1) with exit (1, 0) the next cell is
    // (1, 1), so x and z are both kTileSize.
    const engine::Vector2 entry = loadmap.empty() || !last ? engine::Vector2(0, 1) : last->outMapVec;
    nowVec += entry;
    engine::GameObject* obj = engine::Instantiate(
        *tile, engine::Vector3(kTileSize * nowVec.x, 0, kTileSize * nowVec.y), engine::Quaternion(1, 0, 0, 0),
        nullptr);
    if (!obj) return;
    obj->SetName(tile->name());
    Map* map = obj->GetComponent<Map>();
    if (!map) {
        engine::LogError("RoadMapCreator " + gameObject()->name() + ": tile template " + tile->name() +
                             " has no Map; it is not placed",
                         this);
        engine::DestroyImmediate(obj);
        // Takes the step back, so the next draw tries the same cell.
        nowVec -= entry;
        return;
    }
    // Runs before the pose is recorded, so any turn made here is in the angle that CreatLevel
    // replays.
    map->ChooseRotateRandom(entry);
    obj->transform()->SetParent(transform(), true);
    loadmap.push_back(map);
    mapIndex.push_back(nowVec);
    // These three lists grow together, because CreatLevel matches them by index.
    mapsName.push_back(tile->name());
    mapsPosition.push_back(obj->transform()->position());
    mapsAnlge.push_back(obj->transform()->eulerAngles());
    ++nowIndex;
}

void RoadMapCreator::CrearWorld() {
    Clear();
    if (!createChunks) return;
    // CreatOne counts down these copies, which leaves the configured counts intact for the next
    // run.
    easyCountSave = easyCount;
    mediumCountSave = mediumCount;
    hardCountSave = hardCount;
    if (easyCount >= 0) {
        // A refused draw uses up a pass too, so 1000 caps the tries, not the tiles placed. A
        // negative mediumCount or hardCount ends the loop before the first draw.
        for (int i = 0; i < 1000; ++i) {
            if (mediumCountSave < 0 || hardCountSave < 0) break;
            CreatOne();
            if (easyCountSave < 0) break;
        }
    }
    if (!startMap || !endMap) {
        engine::LogError("RoadMapCreator " + gameObject()->name() + ": a chain needs a startMap and an endMap", this);
        return;
    }
    engine::GameObject* start = engine::Instantiate(*startMap, engine::Vector3(0, 0, 0), engine::Quaternion(1, 0, 0, 0),
                                                    transform());
    Map* startTile = start ? start->GetComponent<Map>() : nullptr;
    if (start) {
        // Inserted only after the draws, because CreatOne takes an empty loadmap as the first
        // step. The start tile gets no entry in mapsName, so loadmap[1] belongs to mapsName[0].
        loadmap.insert(loadmap.begin(), startTile);
        startMapPosition = start->transform()->position();
        startMapAngle = start->transform()->eulerAngles();
    }
    // Without middle tiles this is the start tile, and the end tile follows its exit directly.
    Map* last = loadmap.empty() ? nullptr : loadmap.back().Get();
    const engine::Vector2 exit = last ? last->outMapVec : engine::Vector2(0, 0);
    nowVec += exit;
    engine::GameObject* end = engine::Instantiate(
        *endMap, engine::Vector3(kTileSize * nowVec.x, 0, kTileSize * nowVec.y),
        engine::EulerToQuaternion(engine::Vector3(0, EndYaw(exit), 0)), transform());
    if (end) {
        loadmap.push_back(end->GetComponent<Map>());
        endMapPosition = end->transform()->position();
        endMapAngle = end->transform()->eulerAngles();
    }
    // Only the middle tiles count: 6 of them give 78.
    BestTime = 13.0f * static_cast<float>(mapsName.size());
}
