// The spline editing commands of the authoring host and the mesh makers' rebuild report.
#include "engine/core/transform.h"
#include "engine/spline/spline.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "world/spline_editing_tools.h"
#include "world/spline_mesh_maker.h"

namespace author {
namespace {

// Walks the tree afresh at each call instead of keeping a total, so a call before an edit and one
// after it give the two figures that spline.thin and spline.fill print. Two splines of 4 and 7
// points count as 11, a tree without splines as 0.
int CountPoints(engine::GameObject* root) {
    int n = 0;
    for (engine::Spline* s : root->GetComponentsInChildren<engine::Spline>(true)) n += s->ControlPointCount();
    return n;
}

// The flag before the handler is true for the commands here that edit splines and false for those
// that list, measure or rebuild meshes.
const OperationRegistrar kConnect({
    "spline.connect", "--object PATH [--set connectMaxOffset=0.5] [--set targetConnectType=LastConnectFirst]",
    "joins the splines below PATH whose ends meet into longer splines (the absorbed ones are removed)", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* tool = c.Tool<SplineConnector>(obj);
        if (!tool) return false;
        // Taken before ConnectSplines because the same list is read again afterwards for the
        // second figure.
        const size_t before = tool->sourceSplineList.size();
        tool->ConnectSplines();
        c.out << "spline.connect: " << before << " splines -> " << tool->sourceSplineList.size() << "\n";
        // The report reads the tool's list, so the tool can be destroyed only after it; without
        // this step it would stay behind on the edited object.
        engine::DestroyImmediate(tool);
        return true;
    }});

const OperationRegistrar kThin({
    "spline.thin", "--object PATH [--set minDistance=10] [--set maxAngleOffset=1]",
    "deletes inner control points on nearly straight, closely spaced stretches of the splines below PATH", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* tool = c.Tool<SplineSegmentManager>(obj);
        if (!tool) return false;
        // Has to be counted before the points are deleted. Both counts cover the same tree, so "40
        // control points -> 31" means that 9 were removed.
        const int before = CountPoints(obj);
        tool->DecreaseSegmentCount();
        c.out << "spline.thin: " << before << " control points -> " << CountPoints(obj) << "\n";
        engine::DestroyImmediate(tool);
        return true;
    }});

const OperationRegistrar kFill({
    "spline.fill", "--object PATH --set maxDistance=METRES",
    "inserts control points into gaps of 1.5 maxDistance or more on the splines below PATH", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* tool = c.Tool<SplineSegmentManager>(obj);
        if (!tool) return false;
        // Written as a negation so that NaN is refused along with 0 and negative values, since
        // every ordered comparison with NaN is false. The tool exists by now, so this way out
        // destroys it too.
        if (!(tool->maxDistance > 0)) {
            c.err << "spline.fill: --set maxDistance=METRES (greater than 0) is required\n";
            engine::DestroyImmediate(tool);
            return false;
        }
        const int before = CountPoints(obj);
        tool->IncreaseSegmentCount();
        c.out << "spline.fill: " << before << " control points -> " << CountPoints(obj) << "\n";
        engine::DestroyImmediate(tool);
        return true;
    }});

const OperationRegistrar kSelect({
    "spline.select", "--object PATH --set parentKeyStr=TEXT",
    "lists the splines below PATH whose parent's name contains the text", false,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* tool = c.Tool<SplineSelector>(obj);
        if (!tool) return false;
        // A root that is already set is kept; otherwise the search starts at the object itself.
        // SearchChildrenSpline takes no argument, so the root has to be in place before the call.
        if (!tool->root) tool->root = obj->transform();
        tool->SearchChildrenSpline();
        // When nothing matches, no line is printed and the command still succeeds.
        for (const auto& s : tool->childrenSpline) c.out << Document::PathOf(s->gameObject()) << "\n";
        engine::DestroyImmediate(tool);
        return true;
    }});

const OperationRegistrar kNearest({
    "spline.nearest", "--object PATH --set paintedPosition=[x,y,z]",
    "names the control point of the spline at PATH nearest to the position", false,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        // Tested before the tool is added, so this failure leaves nothing on the object to remove.
        if (!obj->GetComponent<engine::Spline>()) {
            c.err << "spline.nearest: " << Document::PathOf(obj) << " has no spline\n";
            return false;
        }
        auto* tool = c.Tool<SplineCustom>(obj);
        if (!tool) return false;
        tool->CheckNearestPoint();
        // The answer is left in the tool's fields: a null nearstPoint is reported as a result, not
        // as an error. The fields are read before the tool is destroyed.
        if (tool->nearstPoint) {
            c.out << Document::PathOf(tool->nearstPoint->gameObject()) << " index " << tool->nearstPoint->index()
                  << " distance " << tool->minDistance << "\n";
        } else {
            c.out << "no control point\n";
        }
        engine::DestroyImmediate(tool);
        return true;
    }});

const OperationRegistrar kMeshes({
    "mesh.rebuild", "--object PATH",
    "builds the meshes of every spline mesh maker below PATH and reports their sizes (meshes are built at load, "
    "so nothing is saved)",
    false, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        for (SplineMeshMaker* m : obj->GetComponentsInChildren<SplineMeshMaker>(true)) {
            // Runs before the report because meshInfo is read right after it. A tree without
            // makers prints nothing and still succeeds.
            m->UpdateMesh();
            c.out << Document::PathOf(m->gameObject()) << ": " << m->GetType().name() << " " << m->meshInfo << "\n";
        }
        return true;
    }});

}  // namespace
}  // namespace author
