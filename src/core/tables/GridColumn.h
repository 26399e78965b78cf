#pragma once

#include <QString>
#include <QStringList>

// How a column's cells are edited. Only the check box changes what the row operations do: its
// cells hold "Y" or "N" and never make a row count as used.
enum class GridEditor {
    Text,
    CheckBox,
    // A list the user picks from; typing is not allowed.
    DropDownList,
    // A list the user may pick from or type over.
    EditableDropDown,
};

// One column of a table grid. Columns keep their index whether shown or hidden; a hidden column
// travels with its row through every row operation.
struct GridColumn {
    QString name;
    GridEditor editor = GridEditor::Text;
    bool shown = true;
    // Initial width in pixels of a shown column.
    int width = 64;
    // The items of a drop-down column.
    QStringList items;
};
