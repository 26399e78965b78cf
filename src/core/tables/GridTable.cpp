/*
 * Stores the grid as one QStringList per grid row, with the header texts in row 0 and the row
 * numbers in column 0, and serves it to Qt views as a table model shifted by one row. Edits from
 * views come through setData and go through setCell, which emits the matching change signal. The
 * row operations use rowCells and setRowCells, which leave column 0 alone. Check-box columns store
 * "Y" or "N" as text and show it only as a check state.
 */
#include "GridTable.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString ticked = u"Y"_s;
const QString unticked = u"N"_s;
}

GridTable::GridTable(QList<GridColumn> columns, int rowCount, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
    QStringList header;
    header.reserve(m_columns.size());
    for (const GridColumn &gridColumn : std::as_const(m_columns))
        header.append(gridColumn.name);
    // The header row is always present, so a rowCount of 0 or 1 gives a table with no data rows.
    m_cells.append(header);
    for (int row = 1; row < rowCount; ++row)
        m_cells.append(emptyRow(row));
}

QStringList GridTable::emptyRow(int row) const
{
    // One empty text per column; with no columns the list stays empty and holds no number.
    QStringList cells(m_columns.size());
    if (!cells.isEmpty())
        cells[0] = QString::number(row);
    return cells;
}

bool GridTable::isDataCell(int column, int row) const
{
    return row >= 1 && row < gridRowCount() && column >= 1 && column < gridColumnCount();
}

QString GridTable::cell(int column, int row) const
{
    // Unlike the data-row checks, this accepts row 0 and column 0, so header and number texts can
    // be read and written.
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= gridColumnCount())
        return {};
    return m_cells.at(row).at(column);
}

void GridTable::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= gridColumnCount())
        return;
    QString &stored = m_cells[row][column];
    // An unchanged text emits nothing.
    if (stored == text)
        return;
    stored = text;
    // Row 0 is the views' horizontal header, so it signals a header change; grid row r is model
    // row r-1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed);
    }
}

QStringList GridTable::rowCells(int row) const
{
    if (row < 1 || row >= gridRowCount())
        return {};
    return m_cells.at(row).mid(1);
}

void GridTable::setRowCells(int row, const QStringList &cells)
{
    if (row < 1 || row >= gridRowCount() || gridColumnCount() < 2)
        return;
    QStringList &stored = m_cells[row];
    for (int column = 1; column < gridColumnCount(); ++column)
        stored[column] = column - 1 < cells.size() ? cells.at(column - 1) : QString();
    // Emits for the whole row, columns 1 to C-1, even when nothing changed.
    emit dataChanged(index(row - 1, 1), index(row - 1, gridColumnCount() - 1));
}

void GridTable::setGridRowCount(int rowCount)
{
    // At least the header row is kept.
    rowCount = qMax(rowCount, 1);
    if (rowCount == gridRowCount())
        return;
    beginResetModel();
    // Existing rows keep their cells; added rows start as empty lists, whose size differs from the
    // column count, so the loop below gives them numbered empty cells.
    m_cells.resize(rowCount);
    for (int row = 1; row < rowCount; ++row) {
        if (m_cells.at(row).size() != m_columns.size())
            m_cells[row] = emptyRow(row);
    }
    endResetModel();
}

void GridTable::clearData()
{
    for (int row = 1; row < gridRowCount(); ++row)
        m_cells[row] = emptyRow(row);
    if (gridRowCount() > 1 && gridColumnCount() > 0)
        emit dataChanged(index(0, 0), index(gridRowCount() - 2, gridColumnCount() - 1));
}

int GridTable::rowCount(const QModelIndex &parent) const
{
    // The header row is not a model row: 51 grid rows give 50 model rows.
    return parent.isValid() ? 0 : gridRowCount() - 1;
}

int GridTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : gridColumnCount();
}

QVariant GridTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const int column = index.column();
    // Model row r reads grid row r+1.
    const QString &text = m_cells.at(index.row() + 1).at(column);
    if (column > 0 && isCheckBox(column)) {
        // The check box shows the cell; its text is what is stored and edited.
        switch (role) {
        case Qt::CheckStateRole:
            // Only the exact text "Y" shows as ticked; "N", an empty cell or any other text shows
            // unticked. No display text is given, so only the box is drawn.
            return text == ticked ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole:
            return text;
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text;
    return {};
}

bool GridTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !checkIndex(index) || index.column() == 0)
        return false;
    const int column = index.column();
    const int row = index.row() + 1;
    // A check-box click writes "Y" or "N" through setCell, which emits dataChanged.
    if (role == Qt::CheckStateRole) {
        if (!isCheckBox(column))
            return false;
        setCell(column, row, value.toInt() == Qt::Checked ? ticked : unticked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // The edit role writes any text into any data column, check boxes included.
    setCell(column, row, value.toString());
    return true;
}

Qt::ItemFlags GridTable::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    // The number column is fixed: it can be neither current nor edited.
    if (index.column() == 0)
        return Qt::NoItemFlags;
    if (isCheckBox(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant GridTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < gridColumnCount())
        return m_cells.at(0).at(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < gridRowCount() - 1)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}
