/*
 * Fills the update window's change panel from an UpdatePreview: a summary line, a button and a
 * list of changes that stays hidden until the user opens it. Each button click flips m_open
 * through setOpen, which shows or hides the list, retitles the button and emits heightChanged.
 * showPreview replaces the label and list and emits the same signal, so the window refits after
 * every change of content or state. The button's text is read from the table only when Set_Lang
 * runs.
 */
#include "UpdateChangesPanel.h"

#include "core/diff/UpdatePreview.h"
#include "core/text/TextTable.h"
#include "gui/widgets/WindowParts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int showText = 1066;
constexpr int hideText = 1067;
constexpr int listHeight = 140;
}

UpdateChangesPanel::UpdateChangesPanel(const TextTable &texts, QWidget *parent)
    : QFrame(parent)
    , L_Update_Changes(named(new QLabel(this), u"L_Update_Changes"_s))
    , Btn_Update_Changes(makeButton(this, u"Btn_Update_Changes"_s))
    , LB_Update_Changes(named(new QListWidget(this), u"LB_Update_Changes"_s))
    , m_texts(texts)
{
    setObjectName(u"P_Update_Changes"_s);
    setFrameShape(QFrame::NoFrame);
    wrapWithinWindow(L_Update_Changes);
    L_Update_Changes->setTextFormat(Qt::PlainText);
    LB_Update_Changes->setFixedHeight(listHeight);
    LB_Update_Changes->setSelectionMode(QAbstractItemView::NoSelection);
    LB_Update_Changes->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 6);
    layout->setSpacing(4);
    layout->addWidget(L_Update_Changes);
    layout->addWidget(Btn_Update_Changes, 0, Qt::AlignLeft);
    layout->addWidget(LB_Update_Changes);

    connect(Btn_Update_Changes, &QPushButton::clicked, this, [this] { setOpen(!m_open); });
    // Gives the button its closed-state text at once, since m_open starts false and the list
    // starts hidden.
    Set_Lang();
}

void UpdateChangesPanel::Set_Lang()
{
    Btn_Update_Changes->setText(m_texts(m_open ? hideText : showText));
}

void UpdateChangesPanel::setOpen(bool open)
{
    m_open = open;
    LB_Update_Changes->setVisible(open);
    Set_Lang();
    emit heightChanged();
}

void UpdateChangesPanel::showPreview(const UpdatePreview &preview)
{
    L_Update_Changes->setText(preview.summary(m_texts));
    LB_Update_Changes->clear();
    LB_Update_Changes->addItems(preview.lines);
    // Nothing to open when there is nothing to list.
    Btn_Update_Changes->setVisible(!preview.lines.isEmpty());
    // An empty preview closes an open list through setOpen, which emits heightChanged itself, so
    // the signal goes out exactly once on either branch.
    if (preview.lines.isEmpty() && m_open)
        setOpen(false);
    else
        emit heightChanged();
}
