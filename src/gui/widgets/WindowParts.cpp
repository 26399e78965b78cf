#include "WindowParts.h"

#include "core/app/ProgramInfo.h"
#include "gui/widgets/DrawnIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TitlePanel::TitlePanel(QWidget *parent)
    : QFrame(parent)
    , L_SW_Code(named(new QLabel(this), u"L_SW_Code"_s))
    , L_SW_Desc(named(new QLabel(this), u"L_SW_Desc"_s))
{
    setObjectName(u"P_Title"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    setPalette(panelPalette);

    QFont codeFont = L_SW_Code->font();
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.8);
    codeFont.setBold(true);
    L_SW_Code->setFont(codeFont);
    makeGrey(L_SW_Code);
    L_SW_Code->setText(ProgramInfo::softwareCode());
    QFont descFont = L_SW_Desc->font();
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);
    makeGrey(L_SW_Desc);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(0);
    layout->addWidget(L_SW_Code);
    layout->addWidget(L_SW_Desc);
}

Qt::WindowFlags fixedSizeWindowFlags(Qt::WindowType type)
{
    // The size alone does not keep every window manager from offering to maximise a window, and
    // the maximise hint alone does not keep it from resizing one: the fixed-size windows need both.
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
         | Qt::MSWindowsFixedSizeDialogHint;
}

WindowLayout::WindowLayout(QWidget *window, const QSize &minimum)
    : QVBoxLayout(window)
    , m_minimum(minimum)
{
    // The layout fixes the window's size to its size hint each time the content changes.
    setSizeConstraint(QLayout::SetFixedSize);
}

QSize WindowLayout::sizeHint() const
{
    return QVBoxLayout::sizeHint().expandedTo(m_minimum);
}

QSize WindowLayout::minimumSize() const
{
    return QVBoxLayout::minimumSize().expandedTo(m_minimum);
}

int WindowLayout::heightForWidth(int width) const
{
    const int height = QVBoxLayout::heightForWidth(width);
    return height < 0 ? height : qMax(height, m_minimum.height());
}

void wrapWithinWindow(QLabel *label)
{
    label->setWordWrap(true);
    // A wrapped label's size hint asks for up to eighty characters a line; the window's width is
    // set by its other controls, and the text wraps within it.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, QStyle::StandardPixmap icon)
{
    auto *button = named(new QPushButton(parent), objectName);
    if (icon != QStyle::SP_CustomBase)
        button->setIcon(drawnIcon(icon));
    button->setAutoDefault(false);
    return button;
}

QVBoxLayout *titledDialogBody(QWidget *dialog, TitlePanel *title, const QMargins &bodyMargins, const QSize &minimum)
{
    QVBoxLayout *layout = minimum.isValid() ? new WindowLayout(dialog, minimum) : new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(bodyMargins);
    layout->addLayout(body, 1);
    return body;
}

QHBoxLayout *buttonRow(const QList<QWidget *> &buttons, QWidget *parent)
{
    auto *row = new QHBoxLayout(parent);
    if (parent)
        row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

void makeGrey(QWidget *widget)
{
    QPalette grey = widget->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    widget->setPalette(grey);
}

void fixClientSize(QWidget *window, int width, int height)
{
    window->setFixedSize(width, height);
}

void centreOnScreen(QWidget *window)
{
    // Centred at the size its content asks for now, not at the size it had before its texts were
    // filled.
    if (QLayout *layout = window->layout())
        layout->activate();
    const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
