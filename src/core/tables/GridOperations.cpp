/*
 * Row operations on a GridTable, built only from its rowCells and setRowCells, which skip column
 * 0, so row numbers never move. Each command first checks that the row is a data row, 1 to
 * gridRowCount()-1. Paste is split into a check, the check's text index and the write, and
 * Grid_Paste_Row runs them in that order with the user's messages in between. nextCellOnEnter is
 * the Enter-key cursor step for the grid.
 */
#include "GridOperations.h"

#include "core/base/TextTrim.h"
#include "core/base/UserMessages.h"
#include "core/tables/GridTable.h"
#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
bool isDataRow(const GridTable &table, int row)
{
    return row >= 1 && row < table.gridRowCount();
}
}

void Grid_Delete_Row(GridTable &table, int row)
{
    if (!isDataRow(table, row))
        return;
    const int last = table.gridRowCount() - 1;
    // Each row takes the next one's cells: deleting row 5 of 51 moves rows 6 to 50 up to 5 to 49
    // and empties row 50.
    for (int i = row; i < last; ++i)
        table.setRowCells(i, table.rowCells(i + 1));
    table.setRowCells(last, {});
}

void Grid_Insert_Row(GridTable &table, int row, bool enabledDefault)
{
    if (!isDataRow(table, row))
        return;
    // Runs bottom-up so no row is overwritten before it has moved; the last row's content is
    // dropped.
    for (int i = table.gridRowCount() - 2; i >= row; --i)
        table.setRowCells(i + 1, table.rowCells(i));
    QStringList opened;
    // Only column 1 gets "Y"; setRowCells leaves the other columns empty.
    if (enabledDefault && table.gridColumnCount() > 1)
        opened.append(u"Y"_s);
    table.setRowCells(row, opened);
}

void Grid_Copy_Row(const GridTable &table, int row, QStringList &buffer)
{
    if (!isDataRow(table, row))
        return;
    buffer = table.rowCells(row);
}

bool isRowInUse(const GridTable &table, int row)
{
    // Column 0 holds the row number, so it is skipped; a row outside the grid reads as empty cells
    // and so counts as unused.
    for (int column = 1; column < table.gridColumnCount(); ++column) {
        if (!table.isCheckBox(column) && !trimBlanksAndControls(table.cell(column, row)).isEmpty())
            return true;
    }
    return false;
}

PasteCheck checkPaste(const GridTable &table, int row, bool copied, const QStringList &buffer)
{
    if (!copied)
        return PasteCheck::NotCopied;
    // Grid_Copy_Row fills C-1 entries, so a buffer from a table of another width is refused.
    if (buffer.size() != table.gridColumnCount() - 1)
        return PasteCheck::SizeMismatch;
    if (isRowInUse(table, row))
        return PasteCheck::RowInUse;
    return PasteCheck::Free;
}

int pasteCheckText(PasteCheck check)
{
    switch (check) {
    case PasteCheck::NotCopied:
        return 1102;
    case PasteCheck::SizeMismatch:
        return 1101;
    case PasteCheck::RowInUse:
        return 1100;
    case PasteCheck::Free:
        break;
    }
    return 0;
}

void pasteRow(GridTable &table, int row, const QStringList &buffer)
{
    if (!isDataRow(table, row))
        return;
    table.setRowCells(row, buffer);
}

void Grid_Paste_Row(
    GridTable &table, int row, bool copied, const QStringList &buffer, const TextTable &texts, UserMessages &messages)
{
    if (!isDataRow(table, row))
        return;
    const PasteCheck check = checkPaste(table, row, copied, buffer);
    switch (check) {
    case PasteCheck::NotCopied:
    case PasteCheck::SizeMismatch:
        messages.error(texts(pasteCheckText(check)));
        return;
    case PasteCheck::RowInUse:
        // Declining the question leaves the row untouched.
        if (!messages.question(texts(pasteCheckText(check))))
            return;
        break;
    case PasteCheck::Free:
        break;
    }
    pasteRow(table, row, buffer);
}

void nextCellOnEnter(bool jumpOption, int &key, GridCursor &current, int shownColumnCount, int rowCount)
{
    if (!jumpOption || key != enterKey)
        return;
    // A cursor on the number column or the header row does not move, though the key is still
    // consumed. With 4 shown columns and 51 rows, (row 5, column 3) becomes (row 6, column 1) and
    // (row 50, column 3) becomes (row 1, column 1).
    if (current.column > 0 && current.row > 0) {
        if (current.column < shownColumnCount - 1) {
            ++current.column;
        } else {
            current.column = 1;
            current.row = current.row >= rowCount - 1 ? 1 : current.row + 1;
        }
    }
    key = 0;
}
