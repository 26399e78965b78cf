#include "GridItemDelegate.h"

#include "core/tables/GridTable.h"
#include "gui/widgets/GridView.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
// Set on a list editor once the user picks an item, which leaves its line unmodified.
constexpr char pickedProperty[] = "gridItemPicked";

const GridColumn *columnOf(const QModelIndex &index)
{
    const auto *table = qobject_cast<const GridTable *>(index.model());
    if (!table || index.column() < 0 || index.column() >= table->gridColumnCount())
        return nullptr;
    return &table->column(index.column());
}
}

GridItemDelegate::GridItemDelegate(GridView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QWidget *GridItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const GridColumn *column = columnOf(index);
    if (!column || index.column() == 0)
        return nullptr;
    switch (column->editor) {
    case GridEditor::CheckBox:
        return nullptr;
    case GridEditor::DropDownList:
    case GridEditor::EditableDropDown: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(column->editor == GridEditor::EditableDropDown);
        combo->addItems(column->items);
        if (combo->isEditable()) {
            // The list offers its items; what the user types stays exactly as typed: no inline
            // completion ("$v" must not become "$VALUE$"), and Enter adds nothing to the list.
            combo->setCompleter(nullptr);
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        combo->setFrame(false);
        connect(combo, &QComboBox::activated, combo, [combo] { combo->setProperty(pickedProperty, true); });
        return combo;
    }
    case GridEditor::Text:
        break;
    }
    auto *line = new QLineEdit(parent);
    line->setFrame(false);
    return line;
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
            combo->lineEdit()->setModified(false);
            // As in a text cell, typing replaces the cell's text.
            combo->lineEdit()->selectAll();
        } else {
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        combo->setProperty(pickedProperty, false);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        line->setModified(false);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const bool picked = combo->property(pickedProperty).toBool();
        if (combo->isEditable()) {
            if (picked || combo->lineEdit()->isModified())
                model->setData(index, combo->currentText(), Qt::EditRole);
        } else if (picked && combo->currentIndex() >= 0) {
            // A value the list does not hold stays until the user picks one.
            model->setData(index, combo->currentText(), Qt::EditRole);
        }
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (line->isModified())
            model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    // A click anywhere in a check-box cell toggles it, not only one on the small box: the cells
    // are narrow and the box is a small target.
    const Qt::ItemFlags flags = index.flags();
    const bool mouse = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    if (mouse && flags.testFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled)) {
        const auto *click = static_cast<const QMouseEvent *>(event);
        if (click->button() != Qt::LeftButton || !option.rect.contains(click->position().toPoint()))
            return false;
        // The release of a click toggles; a double-click is taken, so it toggles once, as on the
        // box itself (the view lets no release after it count as a click).
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 0) {
        // The number column looks like the header it stands for.
        option->backgroundBrush = option->palette.button();
        option->displayAlignment = Qt::AlignCenter;
        option->state |= QStyle::State_Enabled;
    }
}

bool GridItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_view->keyPressSwallowed(enterKey))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
