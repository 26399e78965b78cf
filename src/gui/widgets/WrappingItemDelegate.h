#pragma once

#include <QStyledItemDelegate>

// Lets the texts of a tree view's first column wrap instead of being cut off: the height of a
// row follows from the width the column gives it, indentation taken off. The other columns keep
// their texts on one line.
class WrappingItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
