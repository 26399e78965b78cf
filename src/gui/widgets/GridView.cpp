/*
 * A QTableView over a GridTable: the constructor sets up editing, selection and the header, and
 * setGridTable hands over the table with its widths and shown columns. Model rows are one less
 * than grid rows, because grid row 0 is the header. Each column has a fixed index, the model's,
 * and a place among the shown columns; the helpers convert between the two by walking the hidden
 * flags. Key presses and cell double-clicks go first to callbacks a window sets, and reach
 * QTableView only when no callback takes them. Tooltips on cells and on the header are built here,
 * from the hint callback or the cell's own text.
 */
#include "GridView.h"

#include "core/tables/GridTable.h"
#include "gui/widgets/GridItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

using namespace Qt::StringLiterals;

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new GridItemDelegate(this))
{
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing opens on a double-click, the platform edit key, any typed character, or a click on a
    // cell that is already selected. A double-click that cellDoubleClickHandler handles still
    // keeps the editor closed; see mouseDoubleClickEvent.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    // The number column stands in for the vertical header.
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // A header cell is not a button: pressing it must not move the current cell, which the
    // double-click handler reads.
    header->setSectionsClickable(false);
    // Fitting a column on a header double-click is the window's choice, governed by an option;
    // the view's own fitting on a border double-click would bypass it.
    QObject::disconnect(header, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(header, &QHeaderView::sectionDoubleClicked, this, &GridView::headerDoubleClicked);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &GridView::headerDoubleClicked);
    // The header's tooltip events go to its viewport, not to this view, so eventFilter answers
    // them.
    header->viewport()->installEventFilter(this);
}

void GridView::setGridTable(GridTable *table)
{
    m_table = table;
    // A null table detaches the model and leaves m_table null, and every helper below then returns
    // its empty value.
    setModel(table);
    if (!table)
        return;
    // Every column, hidden ones included, takes the width stored in the table, so it is already
    // right when it is shown later.
    for (int column = 0; column < table->gridColumnCount(); ++column)
        setColumnWidth(column, table->column(column).width);
    applyShownColumns();
}

void GridView::applyShownColumns()
{
    if (!m_table)
        return;
    // Column 0, the number column, is always shown whatever its flag says, which is why the loop
    // starts at 1.
    setColumnHidden(0, false);
    for (int column = 1; column < m_table->gridColumnCount(); ++column)
        setColumnHidden(column, !m_table->column(column).shown);
}

int GridView::shownColumnCount() const
{
    if (!m_table)
        return 0;
    int count = 0;
    for (int column = 0; column < m_table->gridColumnCount(); ++column) {
        if (!isColumnHidden(column))
            ++count;
    }
    return count;
}

int GridView::shownColumnOf(int column) const
{
    // Example: with columns 0 to 3 and column 2 hidden, column 3 counts 0 and 1 before it and is
    // shown column 2, while column 2 itself gives -1.
    if (!m_table || column < 0 || column >= m_table->gridColumnCount() || isColumnHidden(column))
        return -1;
    int shown = 0;
    for (int before = 0; before < column; ++before) {
        if (!isColumnHidden(before))
            ++shown;
    }
    return shown;
}

int GridView::columnAtShown(int shownColumn) const
{
    if (!m_table || shownColumn < 0)
        return -1;
    int shown = 0;
    for (int column = 0; column < m_table->gridColumnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        // The inverse of shownColumnOf: with column 2 hidden, shown column 2 walks past 0, 1 and
        // the hidden 2 and returns 3. A place past the last shown column gives -1.
        if (shown == shownColumn)
            return column;
        ++shown;
    }
    return -1;
}

GridCursor GridView::currentCell() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    // Model row r is grid row r+1. A current index in a hidden column has no shown place, and qMax
    // turns its -1 into 0.
    return { current.row() + 1, qMax(shownColumnOf(current.column()), 0) };
}

void GridView::setCurrentCell(GridCursor cell)
{
    const int column = columnAtShown(cell.column);
    // Grid rows run from 1 to gridRowCount()-1, since row 0 is the header. The number column
    // (fixed 0) and an unknown shown column (-1) are refused, and the call then does nothing.
    if (!m_table || column < 1 || cell.row < 1 || cell.row >= m_table->gridRowCount())
        return;
    setCurrentIndex(m_table->index(cell.row - 1, column));
}

int GridView::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int GridView::currentColumn() const
{
    const QModelIndex current = currentIndex();
    // Unlike currentCell, this gives the fixed index; 0 stands both for the number column and for
    // no current cell.
    return current.isValid() ? current.column() : 0;
}

void GridView::ensureCurrentCell()
{
    // On a table with no data rows, setCurrentCell refuses row 1, and the grid stays without a
    // current cell.
    if (!currentIndex().isValid())
        setCurrentCell({ 1, 1 });
}

void GridView::finishEditing()
{
    if (QWidget *editor = indexWidget(currentIndex())) {
        // The editor's text is written to the model before the editor closes; closing it alone
        // would drop what was typed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int GridView::widestContent(int column) const
{
    if (!m_table || column < 0 || column >= m_table->gridColumnCount())
        return 0;
    // What the header and the cells need to show whole, as the style in use draws them: their
    // margins and padding count too, or the widest text is cut ("plant/line2/te...").
    return qMax(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
}

bool GridView::keyPressSwallowed(int key)
{
    if (!keyPressHandler || key == 0)
        return false;
    keyPressHandler(key);
    // The handler changes this local copy through its reference, and only setting it to 0 counts
    // as swallowing the key.
    return key == 0;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    int key = 0;
    // Return and Enter become the shared enterKey, and any other key becomes its first typed
    // character. Keys that type nothing, such as the arrows, keep 0 and go straight to QTableView.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = enterKey;
    else if (!event->text().isEmpty())
        key = event->text().at(0).unicode();
    if (key != 0 && keyPressSwallowed(key)) {
        event->accept();
        return;
    }
    // A key that was not swallowed gets the normal handling, which may open an editor through the
    // AnyKeyPressed trigger.
    QTableView::keyPressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The number column and buttons other than the left one skip the handler.
    if (index.isValid() && index.column() > 0 && event->button() == Qt::LeftButton && cellDoubleClickHandler) {
        // The handler works on the current cell: the double-clicked one.
        if (index != currentIndex())
            setCurrentIndex(index);
        // When the handler returns true, QTableView's handling is skipped, because under the
        // DoubleClicked trigger it would open the editor.
        if (cellDoubleClickHandler(index.row() + 1, shownColumnOf(index.column()))) {
            event->accept();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::headerDoubleClicked(int column)
{
    // Row 0 tells the handler that the header was double-clicked; a hidden column reaches it as
    // shown column -1.
    if (cellDoubleClickHandler && column >= 0)
        cellDoubleClickHandler(0, shownColumnOf(column));
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_table) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString hint;
        // The handler gets the fixed column here, as it does for the header, not the shown one.
        if (index.isValid() && gridHintHandler)
            hint = gridHintHandler(index.row() + 1, index.column());
        // A cell whose text does not fit shows its whole text.
        if (hint.isEmpty() && index.isValid() && index.column() > 0 && !m_table->isCheckBox(index.column())) {
            const QString text = m_table->cell(index.column(), index.row() + 1);
            // A line break counts as overflow too, because a single-line cell never shows the text
            // after it.
            if (sizeHintForIndex(index).width() > columnWidth(index.column()) || text.contains(u'\n'))
                hint = text;
        }
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(index));
        // The tooltip event is always consumed, so a cell never shows QTableView's own tooltip,
        // and moving onto a cell that fits hides the old tip.
        return true;
    }
    return QTableView::viewportEvent(event);
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int column = horizontalHeader()->logicalIndexAt(help->pos());
        // Header hints use row 0 and the fixed column under the pointer; -1, off any section,
        // gives no hint.
        const QString hint = column >= 0 && gridHintHandler ? gridHintHandler(0, column) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, horizontalHeader()->viewport());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
