#include "core/road_map_creator.h"

#include <algorithm>

#include "core/mission_handle.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"

namespace {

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
}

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
