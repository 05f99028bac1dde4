/*
 * Lays children out in equal cells, in two steps. CalculateLayoutInput reports sizes per axis;
 * without a constraint its vertical pass derives the row count from the rect's current width, so
 * the width has to be settled first. SetLayout then does all placement in its vertical call,
 * working out the cells per line, the occupied block and its aligned start, and mirroring
 * positions for the start corner.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::ui {

ENGINE_COMPONENT(GridLayoutGroup, engine::ui::LayoutGroup)

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Lines needed for a items at b per line: 7 at 3 gives (7 + 2) / 3 = 3.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
// Cells that fit along an axis of `size` (at least 1).
int Fit(float size, float cell, float space) {
    // Cells that take no room fit without limit; the callers clamp the result by the child count.
    if (cell + space <= 0) return INT_MAX;
    // n cells have n - 1 gaps, so one gap is added to size: 320 with cells of 100 and gaps of 10
    // gives 330 / 110 = 3. The 0.001 keeps rounding from dropping a cell that just fits.
    return std::max(1, static_cast<int>(std::floor((size + space + 0.001f) / (cell + space))));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    const int count = static_cast<int>(Children().size());
    const int fixed = std::max(1, constraintCount);
    if (axis == 0) {
        int minCols = 0, prefCols = 0;
        if (constraint == GridConstraint::FixedColumnCount) minCols = prefCols = fixed;
        else if (constraint == GridConstraint::FixedRowCount) minCols = prefCols = CeilDiv(count, fixed);
        else { minCols = 1; prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }
        auto width = [&](int cols) { return padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x; };
        SetTotals(0, width(minCols), width(prefCols), -1);
    } else {
        int rows = 0;
        if (constraint == GridConstraint::FixedColumnCount) rows = CeilDiv(count, fixed);
        else if (constraint == GridConstraint::FixedRowCount) rows = fixed;
        else {
            const float w = rect() ? rect()->rect().width : 0;
            const int cols = Fit(w - padding.horizontal(), cellSize.x, spacing.x);
            // Capping cols at the child count also keeps INT_MAX out of CeilDiv, where the sum
            // would overflow.
            rows = CeilDiv(count, std::min(cols, std::max(1, count)));
        }
        const float h = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
        SetTotals(1, h, h, -1);
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    // Both axes are placed in the vertical pass, once the group's own width is final.
    if (axis != 1 || !rect()) return;
    auto kids = Children();
    const int count = static_cast<int>(kids.size());
    if (count == 0) return;
    const Rect r = rect()->rect();
    const int fixed = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cellsX = fixed;
        cellsY = CeilDiv(count, cellsX);
    } else if (constraint == GridConstraint::FixedRowCount) {
        cellsY = fixed;
        cellsX = CeilDiv(count, cellsY);
    } else {
        cellsX = Fit(r.width - padding.horizontal(), cellSize.x, spacing.x);
        cellsY = Fit(r.height - padding.vertical(), cellSize.y, spacing.y);
    }
    // perMain is how many cells are filled before a new line starts. It is capped at count, so a
    // single short line sizes the block by what it holds.
    int perMain, actualX, actualY;
    if (startAxis == GridAxis::Horizontal) {
        perMain = std::clamp(cellsX, 1, count);
        actualX = perMain;
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMain));
    } else {
        perMain = std::clamp(cellsY, 1, count);
        actualY = perMain;
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMain));
    }
    const Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                           actualY * cellSize.y + (actualY - 1) * spacing.y};
    const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis == GridAxis::Horizontal) { px = i % perMain; py = i / perMain; }
        else { px = i / perMain; py = i % perMain; }
        // Relies on the GridCorner order: odd values are right corners, 2 and 3 are lower ones.
        // With 5 children in 3 columns from UpperRight, child 3 starts as column 0, row 1 and is
        // mirrored to column 2.
        if (corner % 2 == 1) px = actualX - 1 - px;
        if (corner / 2 == 1) py = actualY - 1 - py;
        SetChildAlongAxis(*kids[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(*kids[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

}  // namespace engine::ui
