#pragma once

class QLineEdit;
class QWidget;

// The byte edits of a dotted address: a full stop typed in one moves on to the next edit, the
// way the address is written. The next edit's whole text is selected, as after a Tab, so the
// digits that follow replace it instead of being appended (127.0.0.2 typed over 192.168.2.205
// must give 127 | 0 | 0 | 2). Both the parameters window and the update window take this path.
namespace ByteEdit {
// Whether a widget can take the focus now: it and every container around it shown and enabled.
bool canTakeFocus(const QWidget *widget);

// The full stop typed in a byte edit whose successor is next (null at the end of a chain): moves
// the focus there and selects its text when it can take the focus. Returns the edit the focus
// moved to, or null. The full stop itself never enters an edit.
QLineEdit *fullStopTyped(QLineEdit *next);
}
