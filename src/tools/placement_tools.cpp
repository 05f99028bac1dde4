#include "tools/placement_tools.h"

#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"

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

int GridSetPosition::GetActiveCount(const engine::Transform* t) {
    if (!t) return 0;
    int n = 0;
    for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

bool GridSetPosition::CheckNeedSortPosition() {
    if (!targetRoot) return false;
    auto moved = [](Vector3 a, Vector3 b) {
        const Vector3 d = a - b;
        return glm::dot(d, d) >= 0.0000000001f;
    };
    return moved(startPosition, oldStartPosition) || moved(offset, oldOffset) || columnCount != oldcolumnCount ||
           rowCount != oldRowCount || GetActiveCount(targetRoot.Get()) != activeCount;
}

void GridSetPosition::SortPosition() {
    engine::Transform* root = targetRoot.Get();
    oldStartPosition = startPosition;
    oldOffset = offset;
    oldcolumnCount = columnCount;
    oldRowCount = rowCount;
    activeCount = GetActiveCount(root);
    if (!root) return;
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
        if (!c->gameObject()->activeSelf()) continue;
        Vector3 p;
        p.x = startPosition.x + offset.x * static_cast<float>(k % columnCount);
        p.y = ignoreHeight ? c->localPosition().y : startPosition.y + offset.y * static_cast<float>(k / perLayer);
        p.z = startPosition.z + offset.z * static_cast<float>((k % perLayer) / columnCount);
        c->SetLocalPosition(p);
        ++k;
    }
}

void GridSetPosition::Update() {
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
        return {a.x != 0 ? v.x / a.x : v.x, a.y != 0 ? v.y / a.y : v.y, a.z != 0 ? v.z / a.z : v.z};
    case TransformAdjustCalculation::SetValue: return a;
    }
    return v;
}

void TransformAdjust::Adjust() {
    oldValue = CurrentValue();
    SetCurrentValue(Calculate(oldValue, adjustValue, targetCaculation));
}

void TransformAdjust::UndoLastAdjust() {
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
        if (a % n == 0 && b % n == 0) {
            a /= n;
            b /= n;
            return n;
        }
    }
    return 1;
}

void ModNumbers::CaculeteFraction() {
    resultNumerator = numerator;
    resultDenominator = denominator;
    if (maxModNumber <= 0) return;
    while (!(resultNumerator == 0 && resultDenominator == 0)) {
        if (GetMaxMod(resultNumerator, resultDenominator, maxModNumber) == 1) break;
    }
}
