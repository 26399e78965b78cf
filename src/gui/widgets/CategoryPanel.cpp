/*
 * Builds a collapsible frame: a fixed-height header strip with a bold caption and a chevron
 * button, above a body widget whose vertical layout holds the rows. Header clicks reach the panel
 * through an event filter installed on the header, and chevron clicks through its clicked signal.
 * Both paths end in toggle and setCollapsed, which hide or show the body, flip the arrow and emit
 * expanded only when the panel opens. The fixed vertical size policy keeps the panel at its
 * layout's height instead of letting it stretch.
 */
#include "CategoryPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int headerPitch = 26;
// Below the lowest row, as the panels have always had.
constexpr int bottomMargin = 12;
}

CategoryPanel::CategoryPanel(const QString &objectName, QWidget *parent)
    : QFrame(parent)
    , m_header(new QFrame(this))
    , m_caption(new QLabel(m_header))
    , m_chevron(new QToolButton(m_header))
    , m_body(new QWidget(this))
    , m_rows(new QVBoxLayout(m_body))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_header->setObjectName(objectName + u"_Header"_s);
    m_header->setFixedHeight(headerPitch);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::Button);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->installEventFilter(this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_chevron->setObjectName(objectName + u"_Chevron"_s);
    m_chevron->setAutoRaise(true);
    m_chevron->setArrowType(Qt::UpArrow);
    connect(m_chevron, &QToolButton::clicked, this, &CategoryPanel::toggle);

    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(8, 0, 2, 0);
    headerLayout->addWidget(m_caption, 1);
    headerLayout->addWidget(m_chevron);

    m_rows->setContentsMargins(8, 4, 8, bottomMargin);
    m_rows->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

void CategoryPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // The chevron shows no text of its own, so its tooltip repeats the caption.
    m_chevron->setToolTip(caption);
}

QString CategoryPanel::caption() const
{
    return m_caption->text();
}

void CategoryPanel::setCollapsed(bool collapsed)
{
    // Setting the current state again returns here, so one opening never emits expanded twice.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_body->setVisible(!collapsed);
    m_chevron->setArrowType(collapsed ? Qt::DownArrow : Qt::UpArrow);
    if (!collapsed)
        emit expanded();
}

void CategoryPanel::addRow(QWidget *row)
{
    m_rows->addWidget(row);
}

QWidget *CategoryPanel::header() const
{
    return m_header;
}

bool CategoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled panel cannot be opened or closed.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease && m_header->isEnabled()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the header toggles, so a press dragged out of the
        // header before release changes nothing; returning true keeps the release from going on to
        // the header.
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint())) {
            toggle();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
