#pragma once
// Placement tools of the authoring host (and of scenes): GridSetPosition lays the active children of an object out
// in columns, rows and layers, again whenever its settings or the number of active children change;
// TransformAdjust changes a position, rotation or scale arithmetically with a one-step undo (a second undo redoes);
// ModNumbers reduces a fraction.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

class GridSetPosition : public engine::Component {
    ENGINE_TYPE(GridSetPosition)
public:
    engine::Ref<engine::Transform> targetRoot;
    engine::Vector3 startPosition{0, 0, 0};
    engine::Vector3 offset{10, 0, 10};
    int columnCount = 5, rowCount = 5;
    engine::Vector3 oldStartPosition{0, 0, 0}, oldOffset{0, 0, 0};
    int oldcolumnCount = 0, oldRowCount = 5;
    bool ignoreHeight = false;
    bool executeInEditModeFlag = false;
    int activeCount = 0;

    bool CheckNeedSortPosition();
    // Lays the active children out; counts below 1 lay out nothing (logged).
    void SortPosition();
    static int GetActiveCount(const engine::Transform* t);
    void Reset();
    void Update() override;
};

class TransformAdjust : public engine::Component {
    ENGINE_TYPE(TransformAdjust)
public:
    enum class TransformAdjustSpace { World = 0, Self = 1, Local = 2 };
    enum class TransformProperties { Position = 0, Rotaition = 1, Scale = 2 };
    enum class TransformAdjustCalculation { Addition = 0, multiply = 1, Divide = 2, SetValue = 3 };
    TransformAdjustSpace targetSpace = TransformAdjustSpace::Self;
    TransformProperties targetProperties = TransformProperties::Position;
    TransformAdjustCalculation targetCaculation = TransformAdjustCalculation::Addition;
    engine::Vector3 adjustValue{0, 0, 0};
    engine::Vector3 oldValue{0, 0, 0};

    engine::Vector3 CurrentValue() const;
    void SetCurrentValue(engine::Vector3 v);
    void Adjust();
    void UndoLastAdjust();
    static engine::Vector3 Calculate(engine::Vector3 v, engine::Vector3 a, TransformAdjustCalculation c);
};

class ModNumbers : public engine::Component {
    ENGINE_TYPE(ModNumbers)
public:
    int numerator = 0, denominator = 0;
    int resultNumerator = 0, resultDenominator = 0;
    int maxModNumber = 100;
    // The input fraction with every common factor removable by divisors up to maxModNumber removed. 0/0 (every
    // number divides it, so the reduction would never end) stays 0/0.
    void CaculeteFraction();
    // Divides both by the largest n from countLenght down to 1 that divides both, and returns it (1 and no change
    // when countLenght < 1).
    static int GetMaxMod(int& a, int& b, int countLenght);
    void Update() override { CaculeteFraction(); }
};
