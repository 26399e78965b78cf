#pragma once

#include <QStyledItemDelegate>

class GridView;

// Edits a grid cell with its column's editor: a line for text, a list for a drop-down (typing
// allowed or not), nothing for a check box, which toggles in place. An editor closed without a
// change leaves the cell's text exactly as it was: a single-line editor would otherwise fold
// the line breaks of a template. Enter in an editor goes to the grid's key-press event first.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridItemDelegate(GridView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridView *m_view;
};
