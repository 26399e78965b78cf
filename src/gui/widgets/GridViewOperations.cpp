/*
 * Two grid actions that a window calls from the GridView callbacks. Grid_Auto_Size_Col acts only
 * with its option on, while Grid_Enter_Next_Cell leaves that choice to nextCellOnEnter.
 */
#include "GridViewOperations.h"

#include "core/tables/GridTable.h"
#include "gui/widgets/GridView.h"

void Grid_Enter_Next_Cell(GridView &grid, bool jumpOption, int &key)
{
    if (!grid.gridTable())
        return;
    GridCursor current = grid.currentCell();
    const GridCursor before = current;
    nextCellOnEnter(jumpOption, key, current, grid.shownColumnCount(), grid.gridTable()->gridRowCount());
    // The grid moves only when nextCellOnEnter changed the cursor.
    if (current != before)
        grid.setCurrentCell(current);
}

void Grid_Auto_Size_Col(GridView &grid, bool autoSizeOption, int row, int shownColumn)
{
    // Only a header double-click (row 0) fits a column; a hidden column maps to -1 and is skipped.
    if (!autoSizeOption || row != 0)
        return;
    const int column = grid.columnAtShown(shownColumn);
    if (column < 0)
        return;
    grid.setColumnWidth(column, grid.widestContent(column));
}
