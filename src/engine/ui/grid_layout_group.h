#pragma once
// Places children in a grid of fixed cells, filling rows (startAxis Horizontal) or columns from a start corner;
// the column or row count is free (fits the rect) or fixed by the constraint.
#include "engine/ui/layout_group.h"

namespace engine::ui {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
    ENGINE_TYPE(GridLayoutGroup)
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
};

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight");
ENGINE_ENUM_NAMES(engine::ui::GridAxis, "Horizontal", "Vertical");
ENGINE_ENUM_NAMES(engine::ui::GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount");
