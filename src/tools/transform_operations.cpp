// The authoring host's commands over the placement tools beside the grid and the adjust: re-pointing references to
// the objects at the same paths below another root, moving an object without its children, moving by heights
// measured from the mesh's lowest vertex, and a random adjust. Each saves the poses it changed; the adjust-based
// moves also keep their TransformAdjust in the file, so transform.undo takes them back.
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/morvel_method.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "tools/author/author_document.h"
#include "tools/author/operation_registry.h"
#include "tools/placement_tools.h"

namespace author {
namespace {

// Formats a vector as "(x, y, z)" for the commands' report lines; values that go into the file
// take J instead.
std::string V(engine::Vector3 v) {
    return "(" + engine::text::FormatFloat(v.x) + ", " + engine::text::FormatFloat(v.y) + ", " +
           engine::text::FormatFloat(v.z) + ")";
}
nlohmann::ordered_json J(engine::Vector3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

// Prefix for error messages, the document's file and then the object's path, so that a failure
// names both.
std::string Where(Context& c, const engine::GameObject* obj) {
    return c.doc.file().string() + ": " + Document::PathOf(obj);
}

// Hands the object's current pose to the document, so the move must already be done when this is
// called. On false the message is already written, and callers just return false.
bool KeepPose(Context& c, engine::GameObject* obj) {
    if (c.doc.SetPose(obj)) return true;
    c.err << Where(c, obj) << " has no transform in the file to write\n";
    return false;
}

// The adjust as the file keeps it (transform.undo reads it back).
bool KeepAdjust(Context& c, engine::GameObject* obj, const TransformAdjust& a) {
    // The three tables are indexed by the enums' integer values, so their order must follow the
    // enumerators. The spellings, "Rotaition" and the lower-case "multiply" included, are what
    // ends up in the file; changing one changes the stored data.
    static const char* const spaces[] = {"World", "Self", "Local"};
    static const char* const props[] = {"Position", "Rotaition", "Scale"};
    static const char* const calcs[] = {"Addition", "multiply", "Divide", "SetValue"};
    nlohmann::ordered_json f = {{"targetSpace", spaces[static_cast<int>(a.targetSpace)]},
                                {"targetProperties", props[static_cast<int>(a.targetProperties)]},
                                {"targetCaculation", calcs[static_cast<int>(a.targetCaculation)]},
                                {"adjustValue", J(a.adjustValue)},
                                {"oldValue", J(a.oldValue)}};
    // The pose goes first: when the object has no transform to write, the adjust's fields are not
    // stored either.
    if (!KeepPose(c, obj)) return false;
    c.doc.SetComponentFields(obj, "TransformAdjust", f);
    return true;
}

// Comma-separated object paths of the file.
bool Objects(Context& c, const std::string& key, std::vector<engine::GameObject*>* out) {
    // Empty pieces are skipped, so "A,,B" gives two objects and an empty argument gives none and
    // still returns true; a caller that needs at least one must check the list itself. A comma
    // always separates, so a path containing one cannot be given.
    std::stringstream list(c.args.Get(key));
    std::string path;
    while (std::getline(list, path, ',')) {
        if (path.empty()) continue;
        engine::GameObject* go = c.doc.Find(path);
        if (!go) {
            // The first unknown path ends the whole call; objects found before it are already in
            // out.
            c.err << c.doc.file().string() << ": no object \"" << path << "\" (--" << key << ")\n";
            return false;
        }
        out->push_back(go);
    }
    return true;
}

const OperationRegistrar kSearchLocal({
    "transform.search_local",
    "--object ROOT --targets PATH,PATH... [--set childPathList=[\"A/B\",...]] [--set oldStrings=[\"Old\"]] "
    "[--set newStrings=[\"New\"]] [--set trackActiveValue=true] [--keep-position true]",
    "re-points each target to the object at its path below ROOT (the recorded paths, else the targets' own paths "
    "below ROOT), words rewritten old -> new; the found objects take the targets' local pose unless "
    "--keep-position",
    true, [](Context& c) {
        engine::GameObject* root = c.Object();
        if (!root) return false;
        auto* search = c.Tool<SearchLocalTransform>(root);
        if (!search) return false;
        std::vector<engine::GameObject*> targets;
        if (!Objects(c, "targets", &targets)) return false;
        if (targets.empty()) {
            c.err << Where(c, root) << ": transform.search_local needs --targets PATH,PATH...\n";
            return false;
        }
        // The target list is always rebuilt from --targets, while childPathList is left as it is,
        // so recorded paths win over the derived ones below.
        search->targetList.clear();
        for (engine::GameObject* t : targets) search->targetList.emplace_back(t->transform());
        if (search->childPathList.empty()) {
            for (engine::GameObject* t : targets)
                search->childPathList.push_back(MorvelMethod::GetPath(t->transform(), false));
        }
        // Targets and paths are paired by index, so three targets with two paths stop here, before
        // anything is re-pointed.
        if (search->childPathList.size() != search->targetList.size()) {
            c.err << Where(c, root) << ": " << search->targetList.size() << " targets but "
                  << search->childPathList.size() << " paths\n";
            return false;
        }
        // Only "true" and "1" switch this on; any other text counts as false.
        const std::string keep = c.args.Get("keep-position", "false");
        // This works on targetList in place. The local targets vector still holds the original
        // objects, which is what the loop below compares against.
        search->CheckItemPath(keep == "true" || keep == "1");
        int found = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            engine::Transform* now = search->targetList[i].Get();
            // An entry that is empty or still points to the original target is reported as not
            // found. It is not an error: the loop goes on and the command can still succeed.
            if (!now || now == targets[i]->transform()) {
                c.out << Document::PathOf(targets[i]) << " -> not found: " << search->childPathList[i] << "\n";
                continue;
            }
            ++found;
            engine::GameObject* go = now->gameObject();
            // It is the found object's pose that is written, not the original target's.
            if (!KeepPose(c, go)) return false;
            if (search->trackActiveValue) c.doc.SetNodeValue(go, "active", go->activeSelf());
            c.out << Document::PathOf(targets[i]) << " -> " << Document::PathOf(go) << "\n";
        }
        c.out << "transform.search_local: " << found << " of " << targets.size() << " found\n";
        // The tool component was needed only for this run. It goes last because the loop above
        // still reads its lists and trackActiveValue.
        engine::DestroyImmediate(search);
        return true;
    }});

// Moves an object (anchor factor or target place) and writes its pose and its direct children's.
bool AnchorMove(Context& c, bool toTarget) {
    // Shared body of transform.anchor and transform.move_alone; toTarget picks which of the tool's
    // two moves runs.
    engine::GameObject* obj = c.Object();
    if (!obj) return false;
    auto* anchor = c.Tool<AnchorLocalPosition>(obj);
    if (!anchor) return false;
    // Read before the move, since the report line shows the old and the new local position.
    const engine::Vector3 before = obj->transform()->localPosition();
    if (toTarget) anchor->SetToTargetPositionWithoutChangeChildren();
    else anchor->SetToAnchorPositionWithoutChangeChildren();
    if (!KeepPose(c, obj)) return false;
    // Children that stay in place under a moved parent get new local positions, so theirs must be
    // written too. With no rotation and unit scale, a parent going from x 2 to x 5 turns a child's
    // local x 1 into -2. Deeper descendants keep their local poses and need no write.
    for (engine::Transform* child : obj->transform()->children())
        if (!KeepPose(c, child->gameObject())) return false;
    c.out << Document::PathOf(obj) << " " << V(before) << " -> " << V(obj->transform()->localPosition()) << ", "
          << obj->transform()->childCount() << " children kept in place\n";
    engine::DestroyImmediate(anchor);
    return true;
}

const OperationRegistrar kAnchor({
    "transform.anchor", "--object PATH --set anchorValue=[1,0,1]",
    "moves PATH to its local position times anchorValue per axis; its children stay where they are", true,
    [](Context& c) { return AnchorMove(c, false); }});

const OperationRegistrar kMoveAlone({
    "transform.move_alone", "--object PATH --set targetPosition=[x,y,z]",
    "moves PATH to the local position targetPosition; its children stay where they are", true,
    [](Context& c) {
        // Looks for the field among the given --set pairs, so that leaving it out is an error
        // rather than a move to whatever value the tool already holds.
        bool given = false;
        for (const auto& [field, value] : c.args.sets) given = given || field == "targetPosition";
        if (!given) {
            c.err << "transform.move_alone needs --set targetPosition=[x,y,z]\n";
            return false;
        }
        return AnchorMove(c, true);
    }});

const OperationRegistrar kPivot({
    "pivot.bottom", "--object PATH --move offset|lower|ground|HEIGHT",
    "measures the lowest vertex of PATH's mesh and moves PATH up by offset (world y - lowest), by lowest, onto the "
    "ground (lowest vertex at y 0) or by HEIGHT; transform.undo takes the move back",
    true, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        const std::string move = c.args.Get("move");
        // Empty when the text is not a number, so height also tells the numeric form from the
        // three words.
        const auto height = engine::text::ParseFloat(move);
        if (move != "offset" && move != "lower" && move != "ground" && !height) {
            c.err << Where(c, obj) << ": --move takes offset, lower, ground or a height, not \"" << move << "\"\n";
            return false;
        }
        auto* pivot = c.Tool<PivotBottomOffset>(obj);
        if (!pivot) return false;
        // Measures before any move, because the check below and the report both read lowest.
        pivot->CaculateOffset();
        // 3.4028235e38 is the largest float, the value lowest still has when no vertex lowered it.
        // A plain HEIGHT does not depend on the measurement and is let through without a mesh.
        if (!height && pivot->lowest >= 3.4028235e38f) {
            c.err << Where(c, obj) << " has no mesh vertices to measure\n";
            return false;
        }
        const engine::Vector3 before = obj->transform()->position();
        // The last branch may dereference height: the check above has already turned away any text
        // that is neither one of the three words nor a number.
        if (move == "offset") pivot->MoveOffset();
        else if (move == "lower") pivot->MoveLower();
        else if (move == "ground") pivot->SetGroudPosition();
        else pivot->MoveTargetOffset(*height);
        // The adjust is looked up only after the move, and its fields are stored with the new
        // pose. Only the pivot tool is destroyed below; the adjust stays on the object.
        auto* adjust = obj->GetComponent<TransformAdjust>();
        if (!adjust || !KeepAdjust(c, obj, *adjust)) return false;
        c.out << Document::PathOf(obj) << " lowest " << engine::text::FormatFloat(pivot->lowest) << ", " << V(before)
              << " -> " << V(obj->transform()->position()) << "\n";
        engine::DestroyImmediate(pivot);
        return true;
    }});

const OperationRegistrar kAdjustRandom({
    "transform.adjust_random",
    "--object PATH --set randomStartValue=[x,y,z] --set randomEndValue=[x,y,z] [--set targetProperties=...] "
    "[--set targetSpace=...] [--set targetCaculation=...] [--seed N]",
    "draws the operand per axis between the two ends (both included) and adjusts PATH with it; transform.undo "
    "takes it back",
    true, [](Context& c) {
        engine::GameObject* obj = c.Object();
        if (!obj) return false;
        if (c.args.Has("seed")) {
            // Seeding has to come before RandomValue to make the draw repeatable. Without --seed
            // the generator goes on from its current state. A negative seed wraps in the cast: -1
            // becomes 18446744073709551615.
            const auto seed = engine::text::ParseInt(c.args.Get("seed"));
            if (!seed) {
                c.err << "--seed takes a whole number, not \"" << c.args.Get("seed") << "\"\n";
                return false;
            }
            engine::Random::Seed(static_cast<uint64_t>(*seed));
        }
        // The draw happens here, not at the tool's start: the host adds it to a scene that does not play.
        auto* random = obj->GetComponent<TransformAdjustRandom>();
        // A component already on the object is reused, so fields not named in --set keep their
        // earlier values.
        const bool added = random == nullptr;
        if (added) random = obj->AddComponent<TransformAdjustRandom>();
        if (!c.ApplySets(*random)) return false;
        // Drawn after ApplySets, so the ends given on the command line are the ones used.
        random->RandomValue();
        // Stored through the base type under the name "TransformAdjust": the drawn operand and the
        // old value are kept, the two random ends are not.
        if (!KeepAdjust(c, obj, *random)) return false;
        c.out << Document::PathOf(obj) << " drew " << V(random->adjustValue) << ": " << V(random->oldValue) << " -> "
              << V(random->CurrentValue()) << "\n";
        return true;
    }});

}  // namespace
}  // namespace author
