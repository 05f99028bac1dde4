/*
 * Turns a road tile so that it leads from an entry direction to a randomly picked exit.
 * ChooseRotateRandom loads the table for the tile's kind and leaves its result in the transform's
 * yaw and in outMapVec, so is90 must be set before the call. Separately, Awake gathers the
 * renderers that the two visibility methods switch.
 */
#include "core/map.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

namespace {

bool SameDirection(engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 d = a - b;
    // A squared distance below 1e-10 means less than 0.00001 apart, which absorbs rounding that an
    // exact comparison would reject.
    return d.x * d.x + d.y * d.y < 1e-10f;
}

}  // namespace

ENGINE_RECORD(MapData)
void MapData::Describe(engine::RecordBuilder<MapData>& r) {
    r.Field("inMap", &MapData::inMap);
    r.Field("outRotate", &MapData::outRotate);
    r.Field("outMap", &MapData::outMap);
}

ENGINE_COMPONENT(Map, engine::Component)
void Map::Describe(engine::TypeBuilder<Map>& t) {
    t.Field("easy", &Map::easy);
    t.Field("medium", &Map::medium);
    t.Field("hard", &Map::hard);
    t.Field("list", &Map::list);
    t.Field("mapDatas", &Map::mapDatas);
    t.Field("is90", &Map::is90);
    t.Field("outMapVec", &Map::outMapVec);
    t.Method("ChooseRotateRandom", &Map::ChooseRotateRandom);
    t.Method("SetVisibal", &Map::SetVisibal);
    t.Method("SetDisVisibal", &Map::SetDisVisibal);
    t.Method("BatchObj", &Map::BatchObj);
}

void Map::Awake() {
    const std::vector<engine::Renderer*> found = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    list.assign(found.begin(), found.end());
    Invoke("BatchObj", 0.1f);
}

std::vector<MapData> Map::LoadExitTable(bool is90) {
    const std::string path = is90 ? "RoadMapData/90Road" : "RoadMapData/0Road";
    auto table = engine::Resources::Load<engine::Template>(path);
    if (!table) return {};
    auto fields = table->FindComponentData("", "Map");
    if (!fields) {
        engine::LogError(path + ": the exit table template has no Map on its root");
        return {};
    }
    for (const auto& [name, value] : *fields) {
        if (name != "mapDatas") continue;
        std::vector<MapData> rows;
        std::string err;
        // A table that fails to decode is dropped whole, so callers never get part of its rows.
        if (engine::detail::Codec<std::vector<MapData>>::FromValue(value, rows, &err)) return rows;
        engine::LogError(path + ": Map.mapDatas: " + err);
        return {};
    }
    return {};
}

void Map::ChooseRotateRandom(engine::Vector2 entry) {
    mapDatas = LoadExitTable(is90);
    for (const MapData& row : mapDatas) {
        // The first matching row decides; every path after the match returns, so a later duplicate
        // is not read.
        if (!SameDirection(row.inMap, entry)) continue;
        // Without exits neither the yaw nor outMapVec changes.
        if (row.outMap.empty()) return;
        if (row.outRotate.size() != row.outMap.size()) {
            engine::LogError("Map " + gameObject()->name() + ": an exit-table row has " +
                                 std::to_string(row.outRotate.size()) + " yaws for " +
                                 std::to_string(row.outMap.size()) + " exits; the tile stays unturned",
                             this);
            return;
        }
        // One index serves both lists, so the yaw and the exit belong together: with yaws 0 and 90
        // and exits (1, 0) and (-1, 0), a = 1 turns the tile to 90 and stores (-1, 0).
        const int a = engine::Random::Range(0, static_cast<int>(row.outMap.size()));
        transform()->SetEulerAngles(engine::Vector3(0, row.outRotate[static_cast<size_t>(a)], 0));
        outMapVec = row.outMap[static_cast<size_t>(a)];
        return;
    }
}

void Map::SetVisibal() {
    for (const auto& r : list)
        if (engine::Renderer* renderer = r.Get()) renderer->SetEnabled(true);
}

void Map::SetDisVisibal() {
    for (const auto& r : list)
        if (engine::Renderer* renderer = r.Get()) renderer->SetEnabled(false);
}

void Map::BatchObj() {}
