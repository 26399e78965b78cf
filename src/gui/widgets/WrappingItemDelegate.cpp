/*
 * Sizes first-column items of a QTreeView as the style would draw them wrapped at the column's
 * usable width, so rows grow taller instead of cutting the text.
 */
#include "WrappingItemDelegate.h"

#include <QTreeView>

QSize WrappingItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QTreeView *>(option.widget);
    if (!view || index.column() != 0)
        return QStyledItemDelegate::sizeHint(option, index);
    int width = view->columnWidth(0);
    // Example: a width of 300 with indentation 20, at depth 2 under a decorated root, gives
    // 300-40-20 = 240.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        width -= view->indentation();
    if (view->rootIsDecorated())
        width -= view->indentation();
    QStyleOptionViewItem wrapped = option;
    wrapped.features |= QStyleOptionViewItem::WrapText;
    // The style wraps only within a valid rectangle, which needs a height as well.
    wrapped.rect = QRect(0, 0, qMax(40, width), 1);
    return QStyledItemDelegate::sizeHint(wrapped, index);
}
