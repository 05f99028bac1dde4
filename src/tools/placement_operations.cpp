// The placement commands of the authoring host: a grid layout of an object's children and the arithmetic adjust
// of a transform with its one-step undo (kept in the file, so a second undo redoes).
#include <nlohmann/json.hpp>

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "tools/placement_tools.h"

namespace author {
namespace {

// The readable form for the command's output lines; the file gets the array from VecJson instead.
std::string VecText(engine::Vector3 v) {
    return "(" + engine::text::FormatFloat(v.x) + ", " + engine::text::FormatFloat(v.y) + ", " +
           engine::text::FormatFloat(v.z) + ")";
}

nlohmann::ordered_json VecJson(engine::Vector3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

// These three tables are indexed by the enum values of TransformAdjust, so their order must follow
// the enumerators. The spellings are written to the file and listed in the usage text, so altering
// one changes the stored format.
const char* const kSpaces[] = {"World", "Self", "Local"};
const char* const kProps[] = {"Position", "Rotaition", "Scale"};
const char* const kCalcs[] = {"Addition", "multiply", "Divide", "SetValue"};

// The adjust's settings and undo value as the file keeps them.
nlohmann::ordered_json AdjustFields(const TransformAdjust& a) {
    return {{"targetSpace", kSpaces[static_cast<int>(a.targetSpace)]},
            {"targetProperties", kProps[static_cast<int>(a.targetProperties)]},
            {"targetCaculation", kCalcs[static_cast<int>(a.targetCaculation)]},
            {"adjustValue", VecJson(a.adjustValue)},
            {"oldValue", VecJson(a.oldValue)}};
}

// Copies the object's current pose into the document. On failure it reports the object's path
// itself, so callers only need to return false.
bool SavePose(Context& c, engine::GameObject* obj) {
    if (c.doc.SetPose(obj)) return true;
    c.err << c.doc.file().string() << ": " << Document::PathOf(obj) << " has no transform in the file to write\n";
    return false;
}

const OperationRegistrar kGrid({
    "grid.layout",
    "--object PATH [--set columnCount=5] [--set rowCount=5] [--set offset=[10,0,10]] [--set startPosition=[0,0,0]] "
    "[--set ignoreHeight=true]",
    "lays the active children of PATH out in columns, then rows, then layers", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* grid = c.Tool<GridSetPosition>(obj);
        if (!grid) return false;
        // Checked before SortPosition runs, so a refused grid moves no child.
        if (grid->columnCount < 1 || grid->rowCount < 1) {
            c.err << c.doc.file().string() << ": " << Document::PathOf(obj)
                  << ": columnCount and rowCount must be at least 1\n";
            return false;
        }
        grid->SortPosition();
        engine::Transform* root = grid->targetRoot.Get();
        int placed = 0;
        // An empty root ends the loop at once, and the command still succeeds with "0 placed".
        for (int i = 0; root && i < root->childCount(); ++i) {
            engine::GameObject* child = root->GetChild(i)->gameObject();
            // Inactive children are neither saved nor counted; only the child's own flag is
            // tested, not its parents'.
            if (!child->activeSelf()) continue;
            // One failure ends the whole command, although the children before it have already
            // been handed to the document and printed.
            if (!SavePose(c, child)) return false;
            c.out << Document::PathOf(child) << " " << VecText(child->transform()->localPosition()) << "\n";
            ++placed;
        }
        c.out << "grid.layout: " << placed << " placed\n";
        // The grid component is removed once the poses are saved, because nothing later reads it.
        // The adjust command instead stores its component's fields for undo.
        engine::DestroyImmediate(grid);
        return true;
    }});

const OperationRegistrar kAdjust({
    "transform.adjust",
    "--object PATH [--set targetProperties=Position|Rotaition|Scale] [--set targetSpace=World|Self|Local] "
    "[--set targetCaculation=Addition|multiply|Divide|SetValue] --set adjustValue=[x,y,z]",
    "changes PATH's position, rotation or scale (a zero divisor leaves its axis); transform.undo takes it back", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        auto* adj = c.Tool<TransformAdjust>(obj);
        if (!adj) return false;
        adj->Adjust();
        // The pose goes first: if it cannot be written, the command stops before storing an undo
        // value for a change the document does not hold.
        if (!SavePose(c, obj)) return false;
        c.doc.SetComponentFields(obj, "TransformAdjust", AdjustFields(*adj));
        c.out << Document::PathOf(obj) << " " << VecText(adj->oldValue) << " -> " << VecText(adj->CurrentValue()) << "\n";
        return true;
    }});

const OperationRegistrar kUndo({
    "transform.undo", "--object PATH",
    "takes PATH's last transform.adjust back (run again, it redoes it)", true,
    [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        // Looks for an existing component only, so an object without an adjust is refused with a
        // message.
        auto* adj = obj->GetComponent<TransformAdjust>();
        if (!adj) {
            c.err << c.doc.file().string() << ": " << Document::PathOf(obj) << " has no transform.adjust to undo\n";
            return false;
        }
        // Must be read before the undo changes the transform, or the output line would show the
        // same value on both sides.
        const engine::Vector3 before = adj->CurrentValue();
        adj->UndoLastAdjust();
        if (!SavePose(c, obj)) return false;
        // The fields are stored again because the undo leaves a new oldValue for the next run.
        // After an adjust from 2 to 5, the undo restores 2 and keeps 5, which a second undo brings
        // back.
        c.doc.SetComponentFields(obj, "TransformAdjust", AdjustFields(*adj));
        c.out << Document::PathOf(obj) << " " << VecText(before) << " -> " << VecText(adj->CurrentValue()) << "\n";
        return true;
    }});

}  // namespace
}  // namespace author
