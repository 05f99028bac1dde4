// The NPC traffic command: makes a city's spawn points along its lanes (every creatPointDistance metres, none on
// forbidden lanes), removes the turn links into forbidden lanes, and keeps both in the scene file.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "world/easy_traffic.h"
#include "world/traffic_cross.h"

namespace author {
namespace {

using json = nlohmann::ordered_json;

// Values are cut to three decimals before they reach the file: 1.23456 becomes 1.235. A small
// negative such as -0.0004 rounds to -0, which compares equal to 0 and is replaced by plain 0.0,
// so it is not written as "-0.0".
json Round(engine::Vector3 v) {
    auto r = [](float x) {
        const double d = std::round(static_cast<double>(x) * 1000.0) / 1000.0;
        return d == 0 ? 0.0 : d;
    };
    return json::array({r(v.x), r(v.y), r(v.z)});
}

const OperationRegistrar kSpawnPoints({
    "traffic.spawnPoints", "--object PATH",
    "makes the NPC traffic spawn points (template CarTriggerPoint) along the lanes under the EasyTrafficSystem on "
    "PATH, culls the turn links into its forbidden lanes, and keeps both in the scene",
    true, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* sys = obj->GetComponent<EasyTrafficSystem>();
        if (!sys) {
            c.err << "traffic.spawnPoints: " << Document::PathOf(obj) << " has no EasyTrafficSystem\n";
            return false;
        }
        // The list built below is written as the children of this parent, so the parent has to
        // hold spawn points and nothing else. An unset parent and the system's own transform are
        // both refused before anything in the scene is changed.
        if (!sys->carTriggerPointParent || sys->carTriggerPointParent.Get() == obj->transform()) {
            c.err << "traffic.spawnPoints: give the EasyTrafficSystem on " << Document::PathOf(obj)
                  << " a carTriggerPointParent of its own (a child object holding only the spawn points)\n";
            return false;
        }
        // Both calls work on the live scene. The rest of the operation reads back what they left
        // there and copies it into the document.
        sys->CreatPoints();
        sys->CullForbiddenNpcRoads();
        json points = json::array();
        const std::string system = Document::PathOf(obj);
        for (engine::Transform* t : sys->carTriggerPointParent->children()) {
            auto* p = t->gameObject()->GetComponent<CreatCarTrigger>();
            // A child without a CreatCarTrigger, or one whose target is unset, gets no entry in
            // the list.
            if (!p || !p->target) continue;
            // Pointers to live objects mean nothing in a file, so the system and the target
            // control point are written as an object path plus a component name.
            json overrides = {{"CreatCarTrigger.rootSystem", {{"$ref", system}, {"$component", "EasyTrafficSystem"}}},
                              {"CreatCarTrigger.target",
                               {{"$ref", Document::PathOf(p->target->gameObject())}, {"$component", "SplineControlPoint"}}}};
            points.push_back({{"template", "CarTriggerPoint"},
                              {"name", "CarTriggerPoint"},
                              {"transform", {{"position", Round(t->position())}, {"euler", Round(t->eulerAngles())}}},
                              {"overrides", {{".", overrides}}}});
        }
        // Returning false here makes RunAuthor skip the save, so the file on disk keeps its old
        // content.
        if (!c.doc.SetChildren(sys->carTriggerPointParent->gameObject(), points.dump())) {
            c.err << "traffic.spawnPoints: " << Document::PathOf(sys->carTriggerPointParent->gameObject())
                  << " is not in the file\n";
            return false;
        }
        // the turn links without the forbidden lanes
        size_t links = 0;
        for (const auto& r : sys->roads) {
            if (!r || sys->IsForbidden(r.Get())) continue;
            // Links are stored at the ends of a lane, so its first and last visible control points
            // are looked at. An end that is null or has no TrafficCrossPointInfo is passed over.
            for (engine::SplineControlPoint* end : {r->FirstVisibleControlPoint(), r->LastVisibleControlPoint()}) {
                auto* info = end ? end->gameObject()->GetComponent<TrafficCrossPointInfo>() : nullptr;
                if (!info) continue;
                json next = json::array();
                for (const auto& n : info->nextPoints)
                    if (n) next.push_back({{"$ref", Document::PathOf(n->gameObject())}, {"$component", "SplineControlPoint"}});
                links += info->nextPoints.size();
                // Without forbidden lanes the nextPoints in the document are left as they are.
                // Otherwise the whole list is written again from the live one, and an end that has
                // lost its last link gets an empty array.
                if (!sys->forbiddenNpcRoads.empty())
                    c.doc.SetField(info->gameObject(), "TrafficCrossPointInfo", "nextPoints", next.dump());
            }
        }
        c.out << "traffic.spawnPoints: " << points.size() << " spawn points on " << sys->roads.size() << " lanes ("
              << sys->forbiddenNpcRoads.size() << " forbidden), " << links << " turn links kept\n";
        return true;
    }});

}  // namespace
}  // namespace author
