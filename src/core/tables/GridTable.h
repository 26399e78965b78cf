#pragma once

#include "core/tables/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A table grid as the row operations see it: a matrix of text cells addressed by fixed column
// index (hidden columns included) and grid row, where row 0 is the header row and column 0 the
// row-number column. Views see the data rows as model rows (grid row r is model row r - 1) and
// the header row as the horizontal header; column indices are the same in both.
class GridTable : public QAbstractTableModel {
    Q_OBJECT
public:
    // rowCount counts the header row: a table of 50 data rows has 51 rows.
    GridTable(QList<GridColumn> columns, int rowCount, QObject *parent = nullptr);

    int gridRowCount() const { return static_cast<int>(m_cells.size()); }
    int gridColumnCount() const { return static_cast<int>(m_columns.size()); }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    const QList<GridColumn> &columns() const { return m_columns; }
    bool isCheckBox(int column) const { return m_columns.at(column).editor == GridEditor::CheckBox; }

    // Row 0 holds the header texts. Outside the grid: an empty text, and writes are ignored.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Columns 1 to C-1 of a data row, in column order.
    QStringList rowCells(int row) const;
    // Writes columns 1 to C-1 of a data row from cells (missing entries give empty texts).
    void setRowCells(int row, const QStringList &cells);

    // Gives the table rowCount rows (header included); new rows are empty and numbered.
    void setGridRowCount(int rowCount);
    // Numbers every data row and empties every other data cell, hidden columns included.
    void clearData();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList emptyRow(int row) const;
    bool isDataCell(int column, int row) const;

    QList<GridColumn> m_columns;
    QList<QStringList> m_cells;
};
