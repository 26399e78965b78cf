#pragma once

#include <QFrame>
#include <QPushButton>
#include <QSize>
#include <QStyle>
#include <QString>
#include <QVBoxLayout>

class QHBoxLayout;
class QLabel;
class QWidget;

// The flags of a window the user does not resize: a title with the system menu and the close
// button, and no minimise or maximise button.
Qt::WindowFlags fixedSizeWindowFlags(Qt::WindowType type);

// The layout a fixed-size window is built on, its content top to bottom. The window takes the
// size its content asks for but never less than minimum - the size it has with the built-in
// English texts - and follows the content as it changes, so a longer translation widens the
// window at once instead of cutting captions. The user cannot resize it.
class WindowLayout : public QVBoxLayout {
public:
    WindowLayout(QWidget *window, const QSize &minimum);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    int heightForWidth(int width) const override;

private:
    QSize m_minimum;
};

// Makes a label's text wrap at the width the window has for it rather than widen the window.
void wrapWithinWindow(QLabel *label);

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
// margins, that the caller fills. With a valid minimum the dialog has a fixed size laid out as
// WindowLayout does; without one the user may resize it and the body grows with it. Returns the
// body.
QVBoxLayout *titledDialogBody(QWidget *dialog, TitlePanel *title, const QMargins &bodyMargins,
                              const QSize &minimum = QSize());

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

// Fixes a window's client area whatever its content asks for: for a window whose content (an
// editor, a table) would ask for more than the window is meant to take.
void fixClientSize(QWidget *window, int width, int height);
// Centres a window, at the size its content asks for, on the screen it opens on.
void centreOnScreen(QWidget *window);
