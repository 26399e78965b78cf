#pragma once

#include "core/tables/GridOperations.h"

#include <QString>
#include <QTableView>
#include <functional>

class GridItemDelegate;
class GridTable;

// The widget of a table grid: shows a GridTable with its header row and number column, hides the
// columns the table does not show, edits cells with the editor of their column, and offers the
// grid events a window handles (key press, cell double-click, header hint). Columns are counted
// two ways: by fixed index (the table's) and among the shown columns (the current column).
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    // Shows the table with its columns' widths, editors and shown/hidden state.
    void setGridTable(GridTable *table);
    GridTable *gridTable() const { return m_table; }
    // Hides the columns the table does not show and shows the others.
    void applyShownColumns();

    // The shown columns, the number column included.
    int shownColumnCount() const;
    // A column's place among the shown columns, or -1 when it is hidden.
    int shownColumnOf(int column) const;
    // The fixed index of a shown column, or -1.
    int columnAtShown(int shownColumn) const;

    // The current cell in grid rows and shown columns; row and column 0 while there is none.
    GridCursor currentCell() const;
    void setCurrentCell(GridCursor cell);
    // The current grid row (1 for the first data row), 0 when there is none.
    int currentRow() const;
    // The fixed index of the current column, 0 when there is none.
    int currentColumn() const;
    // Gives the grid a current cell, the first shown data cell, when it has none.
    void ensureCurrentCell();

    // Commits and closes the editor of the current cell, if one is open.
    void finishEditing();

    // Width of a column's widest content, header included, with no margin.
    int widestContent(int column) const;

    // The key-press event: runs before the grid handles a character key; setting the key to 0
    // swallows it.
    std::function<void(int &key)> keyPressHandler;
    // The cell double-click event, with the grid row (0 for the header) and the shown column;
    // returns true when it handled the click, so the cell does not open its own editor.
    std::function<bool(int row, int shownColumn)> cellDoubleClickHandler;
    // The hint of a cell, by grid row and fixed column; an empty text gives no hint.
    std::function<QString(int row, int column)> gridHintHandler;

    // Runs the key-press event for key; true when the handler swallowed it. Editors call it too,
    // so Enter behaves the same while a cell is being edited.
    bool keyPressSwallowed(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void headerDoubleClicked(int column);

    GridTable *m_table = nullptr;
    GridItemDelegate *m_delegate;
};
