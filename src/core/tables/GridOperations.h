#pragma once

#include <QStringList>

class GridTable;
class TextTable;
class UserMessages;

// The row operations every table grid offers. They never touch column 0, so the row numbers
// stay where they are, and they treat hidden columns exactly like shown ones. The table never
// grows or shrinks. A row outside the data rows changes nothing.

// Removes the row; the rows below move up and the last row ends empty.
void Grid_Delete_Row(GridTable &table, int row);

// Opens an empty row; the rows below move down and the last row's content is lost. With
// enabledDefault, column 1 of the new row is ticked ("Y").
void Grid_Insert_Row(GridTable &table, int row, bool enabledDefault);

// Replaces buffer with columns 1 to C-1 of the row.
void Grid_Copy_Row(const GridTable &table, int row, QStringList &buffer);

// What a paste would do, checked in this order.
enum class PasteCheck {
    NotCopied, // no row of this table was copied since its window was shown (text 1102)
    SizeMismatch, // the buffer does not fit the table (text 1101)
    RowInUse, // the target row holds text; the user must agree to overwrite it (text 1100)
    Free, // the paste may go ahead without a question
};
PasteCheck checkPaste(const GridTable &table, int row, bool copied, const QStringList &buffer);
// The text that reports the check, or 0 for Free.
int pasteCheckText(PasteCheck check);

// A row is in use when one of its non-check-box cells holds more than blanks and control
// characters; check boxes never make a row used.
bool isRowInUse(const GridTable &table, int row);

// Writes the buffer into the row, check-box texts included unchanged.
void pasteRow(GridTable &table, int row, const QStringList &buffer);

// The paste command: the checks in order, an error box for a refusal, the overwrite question
// for a used row, then the paste. The buffer and the copied flag stay as they are.
void Grid_Paste_Row(
    GridTable &table, int row, bool copied, const QStringList &buffer, const TextTable &texts, UserMessages &messages);

// The grid's current cell, its column counted among the shown columns only (0 is the number
// column, 1 the first shown data column).
struct GridCursor {
    int row = 0;
    int column = 0;
    friend bool operator==(const GridCursor &, const GridCursor &) = default;
};

inline constexpr int enterKey = 13;

// The Enter-key jump: with the option on, Enter moves to the next shown column, wrapping to the
// first shown data column of the next row and from the last row to row 1, and the key is
// consumed (set to 0) even when nothing could move. With the option off, or any other key,
// nothing changes. shownColumnCount includes the number column; rowCount the header row.
void nextCellOnEnter(bool jumpOption, int &key, GridCursor &current, int shownColumnCount, int rowCount);
