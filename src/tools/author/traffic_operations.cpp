// The city preparation command: builds a city's road graph lists, turn links and path table and keeps them in the
// scene file.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "world/traffic_cross.h"
#include "world/traffic_navigation.h"

namespace author {
namespace {

using nlohmann::json;

// Turns a component pointer into the form the scene file keeps: a Spline on the object Road
// becomes {"$ref": path of Road, "$component": "Spline"}, and a null pointer becomes JSON null.
// The type text comes from the caller and is not compared with the component's real type.
json RefOf(const engine::Component* c, const char* type) {
    if (!c) return nullptr;
    return json{{"$ref", Document::PathOf(c->gameObject())}, {"$component", type}};
}

// Leaves out "$component", because the reference names the object as a whole and not one of its
// components.
json ObjRefOf(const engine::Transform* t) {
    if (!t) return nullptr;
    return json{{"$ref", Document::PathOf(t->gameObject())}};
}

// Empty references are kept as null entries instead of being dropped, so entry i of the JSON array
// still stands for entry i of the list.
template <class T>
json RefList(const std::vector<engine::Ref<T>>& list, const char* type) {
    json out = json::array();
    for (const auto& r : list) out.push_back(RefOf(r.Get(), type));
    return out;
}

json ObjRefList(const std::vector<engine::Ref<engine::Transform>>& list) {
    json out = json::array();
    for (const auto& r : list) out.push_back(ObjRefOf(r.Get()));
    return out;
}

// Writes single fields into the document and remembers whether one of them failed. A failure does
// not stop the later calls, so one run reports each component that is absent from the file.
struct Saver {
    Context& c;
    // Starts true and is only ever lowered by Set, so a later success cannot hide an earlier
    // failure.
    bool ok = true;
    void Set(const engine::Component* comp, const char* type, const char* field, const json& value) {
        if (!c.doc.SetField(comp->gameObject(), type, field, value.dump())) {
            c.err << "traffic.prepare: " << Document::PathOf(comp->gameObject()) << " has no " << type
                  << " in the file\n";
            ok = false;
        }
    }
};

// Keeps every prepared list of the city below nav in the file.
bool SavePrepared(Context& c, TrafficNavigation& nav) {
    Saver s{c};
    s.Set(&nav, "TrafficNavigation", "trafficRoads", RefList(nav.trafficRoads, "Spline"));
    s.Set(&nav, "TrafficNavigation", "crossList", RefList(nav.crossList, "TrafficCross"));
    s.Set(&nav, "TrafficNavigation", "specialAreaRoadList",
          RefList(nav.specialAreaRoadList, "TrafficNavigationSpecialRoads"));
    s.Set(&nav, "TrafficNavigation", "specialNavigationAreaList",
          RefList(nav.specialNavigationAreaList, "TrafficNavigationSpecialArea"));
    // Entries whose crosses are empty are written too, which keeps the table's size and order as
    // they are in memory.
    json table = json::array();
    for (const TrafficCrossPath& p : nav.crossPathList) table.push_back({{"crosses", p.crosses}, {"length", p.length}});
    s.Set(&nav, "TrafficNavigation", "crossPathList", table);
    for (const auto& r : nav.crossList) {
        TrafficCross* x = r.Get();
        if (!x) continue;
        // A RoadDirection is written inline as an object within the crossing's "directions" field,
        // while the lane ends and crossings it lists are written as references to their own
        // components.
        json dirs = json::array();
        for (const RoadDirection& d : x->directions)
            dirs.push_back({{"allPoints", RefList(d.allPoints, "TrafficCrossPointInfo")},
                            {"nextCrossList", RefList(d.nextCrossList, "TrafficCross")},
                            {"crossList", RefList(d.crossList, "TrafficCross")}});
        s.Set(x, "TrafficCross", "crossIndex", x->crossIndex);
        s.Set(x, "TrafficCross", "directions", dirs);
        s.Set(x, "TrafficCross", "nextCrossList", RefList(x->nextCrossList, "TrafficCross"));
        s.Set(x, "TrafficCross", "connectCrossList", RefList(x->connectCrossList, "TrafficCross"));
        s.Set(x, "TrafficCross", "roads", RefList(x->roads, "Spline"));
        s.Set(x, "TrafficCross", "inited", x->inited);
        // The directions above hold only references to the lane ends, so the links stored in each
        // TrafficCrossPointInfo need this second pass to reach the file.
        for (const RoadDirection& d : x->directions)
            for (const auto& e : d.allPoints) {
                if (!e) continue;
                // The field names in the file carry a leading underscore for the two values that
                // are read through accessor functions here.
                s.Set(e.Get(), "TrafficCrossPointInfo", "_controlPoint", RefOf(e->controlPoint(), "SplineControlPoint"));
                s.Set(e.Get(), "TrafficCrossPointInfo", "_inversePoint", RefOf(e->inversePoint(), "TrafficCrossPointInfo"));
                s.Set(e.Get(), "TrafficCrossPointInfo", "targetTrafficCross", RefOf(e->targetTrafficCross.Get(), "TrafficCross"));
                s.Set(e.Get(), "TrafficCrossPointInfo", "nextPoints", RefList(e->nextPoints, "SplineControlPoint"));
            }
    }
    for (const auto& r : nav.specialAreaRoadList) {
        if (!r) continue;
        s.Set(r.Get(), "TrafficNavigationSpecialRoads", "inited", r->inited);
        s.Set(r.Get(), "TrafficNavigationSpecialRoads", "connectCrossList", RefList(r->connectCrossList, "TrafficCross"));
        s.Set(r.Get(), "TrafficNavigationSpecialRoads", "connectRoads", RefList(r->connectRoads, "Spline"));
        // These entries are transforms and not typed components, hence the object form of the
        // reference.
        s.Set(r.Get(), "TrafficNavigationSpecialRoads", "crossPointList", ObjRefList(r->crossPointList));
        s.Set(r.Get(), "TrafficNavigationSpecialRoads", "areaRangeList", RefList(r->areaRangeList, "BoxCollider"));
    }
    for (const auto& a : nav.specialNavigationAreaList) {
        if (!a) continue;
        s.Set(a.Get(), "TrafficNavigationSpecialArea", "navigationPoint", ObjRefOf(a->navigationPoint.Get()));
        s.Set(a.Get(), "TrafficNavigationSpecialArea", "areaRangeList", RefList(a->areaRangeList, "BoxCollider"));
    }
    return s.ok;
}

const OperationRegistrar kPrepare({
    "traffic.prepare", "--object PATH",
    "prepares the city's road graph below the TrafficNavigation on PATH: names and indexes lanes and crossings, "
    "sorts the lane ends, makes the turn links and the N x N path table, and keeps it all in the scene",
    true, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        // Looked up on the object itself, so PATH has to name the object that carries the
        // TrafficNavigation and not a parent of it.
        auto* nav = obj->GetComponent<TrafficNavigation>();
        if (!nav) {
            c.err << "traffic.prepare: " << Document::PathOf(obj) << " has no TrafficNavigation\n";
            return false;
        }
        // Holds the names as they were before preparation, lanes first and then crossings.
        // References are saved as object paths, so an object renamed in memory alone would be
        // written under a path the file does not have; comparing the names afterwards catches
        // this.
        std::vector<std::string> before;
        // Fills both lists, so the names can be recorded before PrepareTrafficCity has a chance to
        // change them.
        nav->GetRoadsAndCross();
        for (const auto& r : nav->trafficRoads) before.push_back(r ? r->gameObject()->name() : "");
        for (const auto& r : nav->crossList) before.push_back(r ? r->gameObject()->name() : "");
        const int links = PrepareTrafficCity(*nav);
        size_t k = 0;
        for (const auto& r : nav->trafficRoads)
            if (r && r->gameObject()->name() != before[k++]) {
                // The index was already advanced in the condition, so k - 1 is the entry just
                // compared and the message shows the old name. Returning here comes before
                // SavePrepared, so no prepared list has been written yet.
                c.err << "traffic.prepare: name the lanes TrafficRoad_0.. and the crossings TrafficCross_0.. in "
                         "hierarchy order in the file first (" << before[k - 1] << ")\n";
                return false;
            }
        for (const auto& r : nav->crossList)
            if (r && r->gameObject()->name() != before[k++]) {
                c.err << "traffic.prepare: name the crossings TrafficCross_0.. in hierarchy order first ("
                      << before[k - 1] << ")\n";
                return false;
            }
        // An unconnected entry does not fail the command; the number is only reported, so that a
        // gap in the road graph shows up in the output.
        size_t unconnected = 0;
        for (const TrafficCrossPath& p : nav->crossPathList)
            if (p.crosses.empty()) ++unconnected;
        // Saving comes before the summary, so the counts are printed only for a city whose fields
        // were all accepted by the document.
        if (!SavePrepared(c, *nav)) return false;
        c.out << "traffic.prepare: " << nav->trafficRoads.size() << " lanes, " << nav->crossList.size()
              << " crossings, " << links << " turn links, " << nav->crossPathList.size() << " table entries ("
              << unconnected << " unconnected)\n";
        return true;
    }});

}  // namespace
}  // namespace author
