/*
 * Moves, turns, scales and lays out scene objects by simple arithmetic, re-points stored object
 * references and reduces a fraction; each component registers its fields and methods by name in
 * Describe. TransformAdjustRandom and PivotBottomOffset both end in TransformAdjust::Adjust, the
 * latter through a TransformAdjust on its own object, so oldValue there is the undo slot for their
 * moves too. Two tools work in stages: FreshPathList records paths that CheckItemPath later
 * resolves, and CaculateOffset measures the heights that the moves then use. GridSetPosition and
 * ModNumbers also run from Update, the grid only when something differs from its last layout.
 */
#include "tools/placement_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

// In these three lists the names follow the order and the exact spelling of the enumerators in the
// header, so an enum and its list have to be changed together.
ENGINE_ENUM_NAMES(TransformAdjust::TransformAdjustSpace, "World", "Self", "Local");
ENGINE_ENUM_NAMES(TransformAdjust::TransformProperties, "Position", "Rotaition", "Scale");
ENGINE_ENUM_NAMES(TransformAdjust::TransformAdjustCalculation, "Addition", "multiply", "Divide", "SetValue");

using engine::Vector3;

// ---- GridSetPosition ----

ENGINE_COMPONENT(GridSetPosition, engine::Component)

void GridSetPosition::Describe(engine::TypeBuilder<GridSetPosition>& t) {
    t.Field("targetRoot", &GridSetPosition::targetRoot);
    t.Field("startPosition", &GridSetPosition::startPosition);
    t.Field("offset", &GridSetPosition::offset);
    t.Field("columnCount", &GridSetPosition::columnCount);
    t.Field("rowCount", &GridSetPosition::rowCount);
    t.Field("oldStartPosition", &GridSetPosition::oldStartPosition);
    t.Field("oldOffset", &GridSetPosition::oldOffset);
    t.Field("oldcolumnCount", &GridSetPosition::oldcolumnCount);
    t.Field("oldRowCount", &GridSetPosition::oldRowCount);
    t.Field("ignoreHeight", &GridSetPosition::ignoreHeight);
    t.Field("executeInEditModeFlag", &GridSetPosition::executeInEditModeFlag);
    t.Field("activeCount", &GridSetPosition::activeCount);
    t.Method("SortPosition", &GridSetPosition::SortPosition);
    t.Method("Reset", &GridSetPosition::Reset);
}

void GridSetPosition::Reset() { targetRoot = transform(); }

// Looks at direct children only, and at their own active flag rather than that of their parents. A
// null root counts as 0, which lets SortPosition call this before it has tested the root.
int GridSetPosition::GetActiveCount(const engine::Transform* t) {
    if (!t) return 0;
    int n = 0;
    for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

// Compares the settings with the copies SortPosition took, so the answer turns false again once it
// has run. oldcolumnCount starts at 0 while columnCount starts at 5, so a new component with a
// root asks for a first layout.
bool GridSetPosition::CheckNeedSortPosition() {
    if (!targetRoot) return false;
    auto moved = [](Vector3 a, Vector3 b) {
        const Vector3 d = a - b;
        // The squared distance is compared, so the limit of 1e-10 stands for a shift of about
        // 0.00001; smaller float noise does not cause a new layout.
        return glm::dot(d, d) >= 0.0000000001f;
    };
    return moved(startPosition, oldStartPosition) || moved(offset, oldOffset) || columnCount != oldcolumnCount ||
           rowCount != oldRowCount || GetActiveCount(targetRoot.Get()) != activeCount;
}

void GridSetPosition::SortPosition() {
    engine::Transform* root = targetRoot.Get();
    // The copies are taken before the checks below. If a bad count returned first, Update would
    // find the same difference on the next frame and log the error again and again.
    oldStartPosition = startPosition;
    oldOffset = offset;
    oldcolumnCount = columnCount;
    oldRowCount = rowCount;
    activeCount = GetActiveCount(root);
    if (!root) return;
    // Both counts serve as divisors below, so a 0 must not get past this point.
    if (columnCount < 1 || rowCount < 1) {
        engine::LogError("GridSetPosition: columnCount and rowCount must be at least 1 (" + std::to_string(columnCount) +
                             " x " + std::to_string(rowCount) + "); nothing laid out",
                         this);
        return;
    }
    const int perLayer = columnCount * rowCount;
    int k = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* c = root->GetChild(i);
        // An inactive child keeps its position and takes no slot: k counts only the placed
        // children, so the grid has no gaps.
        if (!c->gameObject()->activeSelf()) continue;
        Vector3 p;
        // k runs along the columns (x) first, then the rows (z), then the layers (y). With 5
        // columns, 5 rows and offset (10, 0, 10), k = 32 gives column 32 % 5 = 2, layer 32 / 25 =
        // 1 and row (32 % 25) / 5 = 1, so x is the start plus 20 and z the start plus 10.
        p.x = startPosition.x + offset.x * static_cast<float>(k % columnCount);
        // With ignoreHeight each child keeps its own height, so children of a second layer get the
        // same x and z as those of the first.
        p.y = ignoreHeight ? c->localPosition().y : startPosition.y + offset.y * static_cast<float>(k / perLayer);
        p.z = startPosition.z + offset.z * static_cast<float>((k % perLayer) / columnCount);
        c->SetLocalPosition(p);
        ++k;
    }
}

void GridSetPosition::Update() {
    // The flag gates only this automatic path; a direct call of SortPosition lays out without it.
    if (executeInEditModeFlag && CheckNeedSortPosition()) SortPosition();
}

// ---- TransformAdjust ----

ENGINE_COMPONENT(TransformAdjust, engine::Component)

void TransformAdjust::Describe(engine::TypeBuilder<TransformAdjust>& t) {
    t.Field("targetSpace", &TransformAdjust::targetSpace);
    t.Field("targetProperties", &TransformAdjust::targetProperties);
    t.Field("targetCaculation", &TransformAdjust::targetCaculation);
    t.Field("adjustValue", &TransformAdjust::adjustValue);
    t.Field("oldValue", &TransformAdjust::oldValue);
    t.Method("Adjust", &TransformAdjust::Adjust);
    t.Method("UndoLastAdjust", &TransformAdjust::UndoLastAdjust);
}

// Self and Local both read the local values; only World differs. Scale is read locally whatever
// the space.
Vector3 TransformAdjust::CurrentValue() const {
    const engine::Transform* t = transform();
    const bool world = targetSpace == TransformAdjustSpace::World;
    switch (targetProperties) {
    case TransformProperties::Position: return world ? t->position() : t->localPosition();
    case TransformProperties::Rotaition: return world ? t->eulerAngles() : t->localEulerAngles();
    case TransformProperties::Scale: return t->localScale();
    }
    return {0, 0, 0};
}

// Must pick the same property and space as CurrentValue, because Adjust and UndoLastAdjust read
// through that one and write back through this one.
void TransformAdjust::SetCurrentValue(Vector3 v) {
    engine::Transform* t = transform();
    const bool world = targetSpace == TransformAdjustSpace::World;
    switch (targetProperties) {
    case TransformProperties::Position:
        if (world) t->SetPosition(v);
        else t->SetLocalPosition(v);
        return;
    case TransformProperties::Rotaition:
        if (world) t->SetEulerAngles(v);
        else t->SetLocalEulerAngles(v);
        return;
    case TransformProperties::Scale: t->SetLocalScale(v); return;
    }
}

Vector3 TransformAdjust::Calculate(Vector3 v, Vector3 a, TransformAdjustCalculation c) {
    switch (c) {
    case TransformAdjustCalculation::Addition: return v + a;
    case TransformAdjustCalculation::multiply: return v * a;
    case TransformAdjustCalculation::Divide:
        // Per axis, a divisor of 0 leaves the value as it is: (6, 4, 2) divided by (2, 0, 4) gives
        // (3, 4, 0.5).
        return {a.x != 0 ? v.x / a.x : v.x, a.y != 0 ? v.y / a.y : v.y, a.z != 0 ? v.z / a.z : v.z};
    case TransformAdjustCalculation::SetValue: return a;
    }
    return v;
}

void TransformAdjust::Adjust() {
    // Saved before the write, since this is the value that UndoLastAdjust puts back. Each call
    // overwrites it, so only the last step can be undone.
    oldValue = CurrentValue();
    SetCurrentValue(Calculate(oldValue, adjustValue, targetCaculation));
}

void TransformAdjust::UndoLastAdjust() {
    // Swaps the present value with oldValue. After 1 + 2 = 3 an undo sets 1 and keeps 3, and the
    // next undo sets 3 again. targetSpace and targetProperties have to be the same as in the
    // Adjust call, or the saved value is written to another property.
    const Vector3 now = CurrentValue();
    SetCurrentValue(oldValue);
    oldValue = now;
}

// ---- ModNumbers ----

ENGINE_COMPONENT(ModNumbers, engine::Component)

void ModNumbers::Describe(engine::TypeBuilder<ModNumbers>& t) {
    t.Field("numerator", &ModNumbers::numerator);
    t.Field("denominator", &ModNumbers::denominator);
    t.Field("resultNumerator", &ModNumbers::resultNumerator);
    t.Field("resultDenominator", &ModNumbers::resultDenominator);
    t.Field("maxModNumber", &ModNumbers::maxModNumber);
    t.Method("CaculeteFraction", &ModNumbers::CaculeteFraction);
}

int ModNumbers::GetMaxMod(int& a, int& b, int countLenght) {
    for (int n = countLenght; n >= 1; --n) {
        // Zero is divisible by every n, so 0 and 5 with a limit of 100 become 0 and 1. For a limit
        // of at least 1 the loop ends at n = 1 at the latest, which changes nothing.
        if (a % n == 0 && b % n == 0) {
            a /= n;
            b /= n;
            return n;
        }
    }
    return 1;
}

void ModNumbers::CaculeteFraction() {
    // The work is done on copies, so the calls from Update start from the untouched inputs each
    // frame.
    resultNumerator = numerator;
    resultDenominator = denominator;
    if (maxModNumber <= 0) return;
    while (!(resultNumerator == 0 && resultDenominator == 0)) {
        // One pass may not be enough when the common divisor is above the limit. With a limit of
        // 100, 360/840 is divided by 60 to 6/14, then by 2 to 3/7, and the next pass returns 1.
        // 101/202 stays as it is, because 101 is never tried.
        if (GetMaxMod(resultNumerator, resultDenominator, maxModNumber) == 1) break;
    }
}

// ---- TransformAdjustRandom ----

ENGINE_COMPONENT(TransformAdjustRandom, TransformAdjust)

void TransformAdjustRandom::Describe(engine::TypeBuilder<TransformAdjustRandom>& t) {
    t.Field("randomStartValue", &TransformAdjustRandom::randomStartValue);
    t.Field("randomEndValue", &TransformAdjustRandom::randomEndValue);
    t.Method("RandomValue", &TransformAdjustRandom::RandomValue);
}

void TransformAdjustRandom::RandomValue() {
    // The three axes are drawn independently and replace whatever adjustValue held. Space,
    // property and calculation still come from the inherited fields.
    adjustValue = {engine::Random::Range(randomStartValue.x, randomEndValue.x),
                   engine::Random::Range(randomStartValue.y, randomEndValue.y),
                   engine::Random::Range(randomStartValue.z, randomEndValue.z)};
    Adjust();
}

// ---- SearchLocalTransform ----

ENGINE_COMPONENT(SearchLocalTransform, engine::Component)

void SearchLocalTransform::Describe(engine::TypeBuilder<SearchLocalTransform>& t) {
    t.Field("trackActiveValue", &SearchLocalTransform::trackActiveValue);
    t.Field("targetList", &SearchLocalTransform::targetList);
    t.Field("childPathList", &SearchLocalTransform::childPathList);
    t.Field("oldStrings", &SearchLocalTransform::oldStrings);
    t.Field("newStrings", &SearchLocalTransform::newStrings);
    t.Method("FreshPathList", &SearchLocalTransform::FreshPathList);
    t.Method("SearchLocal", &SearchLocalTransform::SearchLocal);
    t.Method("SearchLocalAndKeepPosition", &SearchLocalTransform::SearchLocalAndKeepPosition);
}

void SearchLocalTransform::FreshPathList() {
    // Run this while the targets still lie below this object: a target elsewhere is recorded as
    // "", which CheckTransform cannot resolve later. The entries match targetList index by index.
    childPathList.clear();
    for (const auto& target : targetList) childPathList.push_back(GetChildPath(transform(), target.Get()));
}

std::string SearchLocalTransform::GetChildPath(const engine::Transform* parentNode,
                                               const engine::Transform* childNode) {
    // The cut below is by length only, so it is valid only for a node that really lies under
    // parentNode.
    if (!childNode || !parentNode || childNode == parentNode || !ExtensionMethod::HasChildNode(parentNode, childNode))
        return "";
    const std::string childPath = MorvelMethod::GetPath(childNode, true);
    const std::string parentPath = MorvelMethod::GetPath(parentNode, true);
    engine::Log("childPath : " + childPath);
    engine::Log("parentPath : " + parentPath);
    // Drops the parent's path and the separator after it: "A/B/C" with the parent "A/B" is cut at
    // 4 and leaves "C". The min keeps substr from throwing when the child path is shorter than
    // that.
    return childPath.substr(std::min(childPath.size(), parentPath.size() + 1));
}

void SearchLocalTransform::CheckItemPath(bool keepOldPositon) {
    // Paths and targets are paired by index, so after a change to targetList the paths have to be
    // recorded again.
    if (childPathList.size() != targetList.size()) {
        engine::LogError("Error Path List Count", this);
        return;
    }
    for (size_t i = 0; i < targetList.size(); ++i) {
        // Works on a copy, so a failed search leaves the recorded path as it was. Otherwise a
        // retry would rewrite it twice: with "A" -> "AB", "A" would become "AB" and then "ABB".
        std::string path = childPathList[i];
        if (CheckTransform(targetList[i], path, transform(), oldStrings, newStrings, keepOldPositon, trackActiveValue))
            childPathList[i] = path;
    }
}

bool SearchLocalTransform::CheckTransform(engine::Ref<engine::Transform>& checkTarget, std::string& transformPath,
                                          engine::Transform* targetParent, const std::vector<std::string>& oldStrings,
                                          const std::vector<std::string>& newStrings, bool keepOldPositon,
                                          bool trackActiveValue) {
    engine::Transform* old = checkTarget.Get();
    if (!old || !targetParent || ExtensionMethod::HasChildNode(targetParent, old)) return false;
    const size_t pairs = std::min(oldStrings.size(), newStrings.size());
    // The pairs apply in order, each to the result of the one before: "A" -> "B" followed by "B"
    // -> "A" turns "A" back into "A".
    for (size_t k = 0; k < pairs; ++k) {
        const std::string& from = oldStrings[k];
        if (from.empty()) continue;  // an empty word would match everywhere, for ever
        // The search goes on behind the inserted word, so a new word that contains the old one,
        // such as "Left" -> "LeftArm", is not replaced again without end.
        for (size_t at = transformPath.find(from); at != std::string::npos;
             at = transformPath.find(from, at + newStrings[k].size())) {
            transformPath.replace(at, from.size(), newStrings[k]);
        }
    }
    engine::Transform* found = transformPath.empty() ? nullptr : targetParent->Find(transformPath);
    const std::string parentName = targetParent->gameObject()->name();
    if (!found) {
        engine::LogError(parentName + " Can not find " + transformPath, targetParent->gameObject());
        return false;
    }
    // Local values are copied, so the found object takes the same place relative to its own parent
    // as the old one had relative to its parent.
    if (!keepOldPositon) {
        found->SetLocalPosition(old->localPosition());
        found->SetLocalRotation(old->localRotation());
        found->SetLocalScale(old->localScale());
    }
    if (trackActiveValue) found->gameObject()->SetActive(old->gameObject()->activeSelf());
    // The reference changes only here; the failing returns above leave it on the old object.
    checkTarget = found;
    engine::Log(parentName + " Find Target:" + transformPath, targetParent->gameObject());
    return true;
}

// ---- AnchorLocalPosition ----

ENGINE_COMPONENT(AnchorLocalPosition, engine::Component)

void AnchorLocalPosition::Describe(engine::TypeBuilder<AnchorLocalPosition>& t) {
    t.Field("anchorValue", &AnchorLocalPosition::anchorValue);
    t.Field("targetPosition", &AnchorLocalPosition::targetPosition);
    t.Method("SetToAnchorPositionWithoutChangeChildren", &AnchorLocalPosition::SetToAnchorPositionWithoutChangeChildren);
    t.Method("SetToTargetPositionWithoutChangeChildren", &AnchorLocalPosition::SetToTargetPositionWithoutChangeChildren);
    t.Method("Reset", &AnchorLocalPosition::Reset);
}

void AnchorLocalPosition::Reset() { targetPosition = transform()->localPosition(); }

void AnchorLocalPosition::SetToAnchorPositionWithoutChangeChildren() {
    // Starts from the present local position, so repeated calls multiply again: with 0.5 on x, 2
    // becomes 1 and then 0.5.
    targetPosition = transform()->localPosition() * anchorValue;
    SetToTargetPositionWithoutChangeChildren();
}

void AnchorLocalPosition::SetToTargetPositionWithoutChangeChildren() {
    engine::Transform* t = transform();
    const Vector3 before = t->position();
    t->SetLocalPosition(targetPosition);
    // Measured in world space after the move, because a rotated or scaled parent makes the world
    // shift differ from the local one. The move shifts all children by this same vector, so
    // subtracting it puts them back.
    const Vector3 moved = t->position() - before;
    for (engine::Transform* child : t->children()) child->SetPosition(child->position() - moved);
}

// ---- PivotBottomOffset ----

ENGINE_COMPONENT(PivotBottomOffset, engine::Component)

void PivotBottomOffset::Describe(engine::TypeBuilder<PivotBottomOffset>& t) {
    t.Field("offset", &PivotBottomOffset::offset);
    t.Field("lowest", &PivotBottomOffset::lowest);
    t.Method("CaculateOffset", &PivotBottomOffset::CaculateOffset);
    t.Method("MoveOffset", &PivotBottomOffset::MoveOffset);
    t.Method("MoveLower", &PivotBottomOffset::MoveLower);
    t.Method("SetGroudPosition", &PivotBottomOffset::SetGroudPosition);
    t.Method("MoveTargetOffset", &PivotBottomOffset::MoveTargetOffset);
}

namespace {
// The largest finite float, so an ordinary vertex height is smaller and replaces it in the min
// below.
constexpr float kNoVertex = 3.4028235e38f;
}

void PivotBottomOffset::CaculateOffset() {
    lowest = kNoVertex;
    if (auto* filter = GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh())
        for (const Vector3& v : filter->sharedMesh()->vertices()) lowest = std::min(lowest, v.y);
    // A snapshot: neither offset nor lowest follows later moves, so call this again once the
    // object or its mesh has changed.
    offset = transform()->position().y - lowest;
}

bool PivotBottomOffset::Measured() const {
    // CaculateOffset leaves lowest at kNoVertex when it found no vertex; used as a distance, that
    // would throw the object out to about 3.4e38.
    if (lowest < kNoVertex) return true;
    engine::LogError("PivotBottomOffset: " + gameObject()->name() + " has no mesh vertices to measure; not moved", this);
    return false;
}

void PivotBottomOffset::MoveTargetOffset(float targetOffset) {
    auto* adjust = GetComponent<TransformAdjust>();
    if (!adjust) adjust = gameObject()->AddComponent<TransformAdjust>();
    // Overwrites the settings of a TransformAdjust that is already on the object, and they stay
    // that way afterwards, which is what its undo needs to restore the position.
    adjust->targetSpace = TransformAdjust::TransformAdjustSpace::World;
    adjust->targetProperties = TransformAdjust::TransformProperties::Position;
    adjust->targetCaculation = TransformAdjust::TransformAdjustCalculation::Addition;
    adjust->adjustValue = {0, targetOffset, 0};
    adjust->Adjust();
}

void PivotBottomOffset::MoveOffset() {
    if (Measured()) MoveTargetOffset(offset);
}
void PivotBottomOffset::MoveLower() {
    // lowest is added with its sign, so a lowest vertex at -0.5 moves the object down by 0.5.
    if (Measured()) MoveTargetOffset(lowest);
}
void PivotBottomOffset::SetGroudPosition() {
    // Uses the present height, not the stored offset. At y = 5 with lowest = -0.5 the move is -5 +
    // 0.5 = -4.5; the object ends at 0.5 and its lowest vertex at 0.
    if (Measured()) MoveTargetOffset(-transform()->position().y - lowest);
}
