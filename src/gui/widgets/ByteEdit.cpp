#include "ByteEdit.h"

#include <QLineEdit>

namespace ByteEdit {

bool canTakeFocus(const QWidget *widget)
{
    // isVisible and isEnabled look at every container around the widget too.
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

QLineEdit *fullStopTyped(QLineEdit *next)
{
    if (!canTakeFocus(next))
        return nullptr;
    next->setFocus(Qt::TabFocusReason);
    // A line edit selects its text on a Tab only while its window is active; the user's next
    // digits must replace the old byte in every case.
    next->selectAll();
    return next;
}
}
