#pragma once

#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The title panel every dialog carries: the software code, large, and the dialog's subtitle.
class TitlePanel : public QFrame {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget *parent);
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
};

// A button with its given object name.
QPushButton *makeButton(QWidget *parent, const QString &objectName, QStyle::StandardPixmap icon = QStyle::SP_CustomBase);

// The frame the dialogs share: the title panel across the top and under it a body, with the given
// margins, that the caller fills and that grows with the window. Returns the body.
QVBoxLayout *titledDialogBody(QWidget *dialog, TitlePanel *title, const QMargins &bodyMargins);

// A row of buttons kept at its right end, in the given order (on parent when given).
QHBoxLayout *buttonRow(const QList<QWidget *> &buttons, QWidget *parent = nullptr);

// Sets an object's name and returns it, so controls are declared and named in one line.
template<typename T>
T *named(T *object, const QString &objectName)
{
    object->setObjectName(objectName);
    return object;
}

// The grey of the system's labels: titles, step names and configuration lines. A palette, not a
// style sheet: style sheets cost every window a style of its own at start-up.
void makeGrey(QWidget *widget);

// Fixes a window's client area and centres it on the screen it opens on.
void fixClientSize(QWidget *window, int width, int height);
void centreOnScreen(QWidget *window);
