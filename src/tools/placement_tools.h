#pragma once
// Placement tools of the authoring host (and of scenes): GridSetPosition lays the active children of an object out
// in columns, rows and layers, again whenever its settings or the number of active children change;
// TransformAdjust changes a position, rotation or scale arithmetically with a one-step undo (a second undo redoes);
// TransformAdjustRandom does the same with an operand drawn at random; SearchLocalTransform re-points references to
// the objects at the same relative paths under another root; AnchorLocalPosition moves an object without moving its
// children; PivotBottomOffset moves an object by heights measured from its mesh's lowest vertex; ModNumbers
// reduces a fraction.
#include <string>
#include <vector>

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

class TransformAdjustRandom : public TransformAdjust {
    ENGINE_TYPE(TransformAdjustRandom)
public:
    engine::Vector3 randomStartValue{0, 0, 0}, randomEndValue{0, 0, 0};
    // adjustValue = per axis a uniform draw between the two ends (both included), then Adjust.
    void RandomValue();
    void Start() override { RandomValue(); }
};

class SearchLocalTransform : public engine::Component {
    ENGINE_TYPE(SearchLocalTransform)
public:
    bool trackActiveValue = false;
    std::vector<engine::Ref<engine::Transform>> targetList;
    std::vector<std::string> childPathList;
    std::vector<std::string> oldStrings, newStrings;

    // childPathList = each target's path below this object ("" for a target elsewhere).
    void FreshPathList();
    void SearchLocal() { CheckItemPath(false); }
    void SearchLocalAndKeepPosition() { CheckItemPath(true); }
    // childNode's path below parentNode without parentNode's own path; "" when the child is missing, is the parent
    // itself or lies elsewhere.
    static std::string GetChildPath(const engine::Transform* parentNode, const engine::Transform* childNode);
    // Re-points every target outside this object to the object at its recorded path below it (the path's words
    // rewritten by the oldStrings -> newStrings pairs first); a path found is recorded in its new form.
    void CheckItemPath(bool keepOldPositon);
    // One entry: false when the target is missing, already below targetParent, or its path is not found there
    // (logged). Pairs whose old word is empty or that have no new word are skipped.
    static bool CheckTransform(engine::Ref<engine::Transform>& checkTarget, std::string& transformPath,
                               engine::Transform* targetParent, const std::vector<std::string>& oldStrings,
                               const std::vector<std::string>& newStrings, bool keepOldPositon, bool trackActiveValue);
};

class AnchorLocalPosition : public engine::Component {
    ENGINE_TYPE(AnchorLocalPosition)
public:
    engine::Vector3 anchorValue{1, 1, 1};
    engine::Vector3 targetPosition{0, 0, 0};
    // targetPosition = the local position times anchorValue per axis, then the move below.
    void SetToAnchorPositionWithoutChangeChildren();
    // Moves to targetPosition; the direct children are moved back so they stay where they were in the world.
    void SetToTargetPositionWithoutChangeChildren();
    void Reset();
};

class PivotBottomOffset : public engine::Component {
    ENGINE_TYPE(PivotBottomOffset)
public:
    float offset = 0;  // world y minus lowest
    float lowest = 0;  // the lowest vertex height in the mesh's own coordinates

    // Reads the own mesh (+3.4028235e38 as lowest for a mesh without vertices or no mesh).
    void CaculateOffset();
    // Moves the object up by h in world space through its TransformAdjust (added when missing), so the move can be
    // taken back there.
    void MoveTargetOffset(float targetOffset);
    // The three moves need a measured mesh: without vertices they log and move nothing.
    void MoveOffset();
    void MoveLower();
    // Puts the lowest vertex on world height 0 (in mesh units: the object's scale and rotation are not applied).
    void SetGroudPosition();

private:
    bool Measured() const;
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
