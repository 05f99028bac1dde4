// The road-tile level builder's commands of the authoring host: lay a random chain of road tiles on the grid and
// record it in the level template, clear it, rebuild the recorded level with its mission steps, save the steps.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/map.h"
#include "core/mission_handle.h"
#include "core/road_map_creator.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"

namespace author {
namespace {

// Poses are kept to the millimetre and the thousandth of a degree, so a recorded 0 stays 0 and not 1e-6.
double Tidy(float v) {
    // The value is widened to double before scaling, so the JSON shows a short number such as
    // 1.235 and not the longer tail of digits of the nearest float.
    double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    if (r == 0) r = 0;  // no -0
    return r;
}

nlohmann::json Vec(engine::Vector3 v) { return nlohmann::json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)}); }

// The order is kept, so entry i of a written list still belongs to entry i of mapsName.
nlohmann::json Vecs(const std::vector<engine::Vector3>& vs) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& v : vs) a.push_back(Vec(v));
    return a;
}

// Writes the recorded layout of the creator into the file.
bool KeepLayout(Context& c, engine::GameObject* obj, const RoadMapCreator& rmc) {
    // The names, positions and angles are parallel lists and have to be written together. Each
    // write runs only if the one before it succeeded. After a failure the earlier fields stay
    // changed in the open document, but the callers return this false, so RunAuthor does not save
    // it. The field names follow the spelling of the members, "mapsAnlge" included.
    const char* T = "RoadMapCreator";
    bool ok = c.doc.SetField(obj, T, "mapsName", nlohmann::json(rmc.mapsName).dump());
    ok = ok && c.doc.SetField(obj, T, "mapsPosition", Vecs(rmc.mapsPosition).dump());
    ok = ok && c.doc.SetField(obj, T, "mapsAnlge", Vecs(rmc.mapsAnlge).dump());
    ok = ok && c.doc.SetField(obj, T, "startMapPosition", Vec(rmc.startMapPosition).dump());
    ok = ok && c.doc.SetField(obj, T, "startMapAngle", Vec(rmc.startMapAngle).dump());
    ok = ok && c.doc.SetField(obj, T, "endMapPosition", Vec(rmc.endMapPosition).dump());
    ok = ok && c.doc.SetField(obj, T, "endMapAngle", Vec(rmc.endMapAngle).dump());
    ok = ok && c.doc.SetField(obj, T, "BestTime", nlohmann::json(Tidy(rmc.BestTime)).dump());
    if (!ok) c.err << "the RoadMapCreator of " << Document::PathOf(obj) << " is not written in the file\n";
    return ok;
}

// Each road command gets its creator here, so each also applies its --set options to the live
// component. Null means that the reason has already been printed, either for a missing component
// or for a field that was refused.
RoadMapCreator* CreatorOf(Context& c, engine::GameObject* obj) {
    auto* rmc = obj->GetComponent<RoadMapCreator>();
    if (!rmc) {
        c.err << Document::PathOf(obj) << " has no RoadMapCreator\n";
        return nullptr;
    }
    return c.ApplySets(*rmc) ? rmc : nullptr;
}

// Without --seed the random generator is left as it is and the call succeeds. With one, it must
// run before CrearWorld for the seed to affect the chain.
bool SeedFrom(Context& c) {
    if (!c.args.Has("seed")) return true;
    const std::string text = c.args.Get("seed");
    const std::optional<int> seed = engine::text::ParseInt(text);
    if (!seed || *seed < 0) {
        c.err << "--seed: not a non-negative integer: " << text << "\n";
        return false;
    }
    engine::Random::Seed(static_cast<uint64_t>(*seed));
    return true;
}

// Lists the chain on one line, for instance "2 chain tiles: A (0, 1) yaw 0, B (0, 2) yaw 90". A
// tile with no entry in mapIndex is shown at (0, 0), but mapsAnlge is read without a check and
// must be at least as long as mapsName.
void ReportChain(Context& c, const RoadMapCreator& rmc) {
    c.out << "road.build: " << rmc.mapsName.size() << " chain tiles";
    for (size_t i = 0; i < rmc.mapsName.size(); ++i) {
        const engine::Vector2 g = i < rmc.mapIndex.size() ? rmc.mapIndex[i] : engine::Vector2(0, 0);
        c.out << (i ? ", " : ": ") << rmc.mapsName[i] << " (" << g.x << ", " << g.y << ") yaw "
              << Tidy(rmc.mapsAnlge[i].y);
    }
    c.out << "; end tile at (" << Tidy(rmc.endMapPosition.x) << ", " << Tidy(rmc.endMapPosition.z) << ") yaw "
          << Tidy(rmc.endMapAngle.y) << "; BestTime " << rmc.BestTime << "\n";
}

const OperationRegistrar kBuild({
    "road.build", "--object PATH [--seed N] [--set easyCount=N] [--set mediumCount=N] [--set hardCount=N]",
    "lays a new random chain of road tiles from the start tile to the end tile and records it in the level", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj || !SeedFrom(c)) return false;
        RoadMapCreator* rmc = CreatorOf(c, obj);
        if (!rmc) return false;
        // The --set options are already applied at this point, so the check sees the value given
        // on the command line, if there is one.
        if (!rmc->createChunks) {
            c.err << "road.build: createChunks is off on " << Document::PathOf(obj) << ": this level lays no tiles\n";
            return false;
        }
        // The new chain exists only in the live creator until KeepLayout copies it into the
        // document at the end.
        rmc->CrearWorld();
        ReportChain(c, *rmc);
        // The creator got these counts in CreatorOf, and here they go into the document as well,
        // so the file shows the counts its chain was built with. The text is passed on as it was
        // typed, since a count such as 3 is already JSON. Other --set fields affect this run but
        // are not recorded by this loop.
        for (const char* f : {"easyCount", "mediumCount", "hardCount"})
            for (const auto& [field, value] : c.args.sets)
                if (field == f) c.doc.SetField(obj, "RoadMapCreator", f, value);
        return KeepLayout(c, obj, *rmc);
    }});

const OperationRegistrar kClear({
    "road.clear", "--object PATH",
    "removes the recorded road tiles of the level (the saved mission steps stay)", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        RoadMapCreator* rmc = CreatorOf(c, obj);
        if (!rmc) return false;
        rmc->Clear();
        // The end poses and the time are reset along with the tiles, so KeepLayout writes zeros
        // for them and not the values of the removed chain.
        rmc->startMapPosition = rmc->endMapPosition = rmc->startMapAngle = rmc->endMapAngle = {0, 0, 0};
        rmc->BestTime = 0;
        c.out << "road.clear: done\n";
        return KeepLayout(c, obj, *rmc);
    }});

// This operation is registered as not modifying, so the rebuilt tiles and steps exist only for the
// listing and RunAuthor does not save them.
const OperationRegistrar kLoad({
    "road.load", "--object PATH",
    "rebuilds the recorded level (its tiles and its mission steps) and lists what it made", false,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        RoadMapCreator* rmc = CreatorOf(c, obj);
        if (!rmc) return false;
        auto* handle = obj->GetComponent<MissionHandle>();
        if (!handle) {
            c.err << Document::PathOf(obj) << " has no MissionHandle\n";
            return false;
        }
        // Children from this index on count as made by LoadLevel: with 3 before and 8 after,
        // indices 3 to 7 are listed. This relies on new children being added behind the existing
        // ones.
        const int before = obj->transform()->childCount();
        rmc->LoadLevel();
        int tiles = 0;
        for (int i = before; i < obj->transform()->childCount(); ++i) {
            engine::Transform* child = obj->transform()->GetChild(i);
            if (!child->gameObject()->GetComponent<Map>()) continue;
            const engine::Vector3 p = child->position(), e = child->eulerAngles();
            c.out << "tile " << child->gameObject()->name() << " at (" << Tidy(p.x) << ", " << Tidy(p.z) << ") yaw "
                  << Tidy(e.y) << "\n";
            ++tiles;
        }
        int steps = 0;
        // Unlike the tiles, the steps are counted over all children of the handle, so step objects
        // that were there before the load are listed too.
        for (int i = 0; i < handle->transform()->childCount(); ++i) {
            engine::GameObject* child = handle->transform()->GetChild(i)->gameObject();
            if (!child->GetComponent<MissionNode>()) continue;
            c.out << "step " << child->name() << "\n";
            ++steps;
        }
        c.out << "road.load: " << tiles << " tiles, " << steps << " mission steps\n";
        return true;
    }});

const OperationRegistrar kSave({
    "road.save", "--object PATH",
    "writes the level's mission steps (the step objects under it) as saved step records", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        RoadMapCreator* rmc = CreatorOf(c, obj);
        if (!rmc) return false;
        auto* handle = obj->GetComponent<MissionHandle>();
        if (!handle) {
            c.err << Document::PathOf(obj) << " has no MissionHandle\n";
            return false;
        }
        // SaveLevel has to come first, because the rows below are built from handle->nodesSave and
        // not from the step objects themselves.
        rmc->SaveLevel();
        nlohmann::json rows = nlohmann::json::array();
        for (const MissionNodeData& d : handle->nodesSave) {
            // There are two names for the type, and whatever is not Parallel is written as
            // "Sequence". A new kind of step would need its own name here.
            nlohmann::json row = {{"name", d.name}, {"position", Vec(d.position)}, {"angle", Vec(d.angle)},
                                  {"scale", Vec(d.scale)}, {"type", d.type == MissionNode::MissionNodeType::Parallel
                                                                        ? "Parallel" : "Sequence"}};
            // Zero counts are left out: a step with ruinCarCount 2 and cargoCount 0 gets only the
            // ruinCarCount key.
            if (d.ruinCarCount) row["ruinCarCount"] = d.ruinCarCount;
            if (d.cargoCount) row["cargoCount"] = d.cargoCount;
            rows.push_back(row);
        }
        c.out << "road.save: " << handle->nodesSave.size() << " steps\n";
        // The whole list is replaced in one write. If that fails, the command fails and nothing is
        // saved, although the step count has already been printed.
        return c.doc.SetField(obj, "MissionHandle", "nodesSave", rows.dump());
    }});

}  // namespace
}  // namespace author
