#include "UpdaterProgressDialog.h"

#include "core/text/TextTable.h"
#include "gui/widgets/WindowParts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

UpdaterProgressDialog::UpdaterProgressDialog(const TextTable &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , L_Updater_Running(named(new QLabel(this), u"L_Updater_Running"_s))
    , PB_Updater_Running(named(new QProgressBar(this), u"PB_Updater_Running"_s))
    , m_texts(texts)
{
    setObjectName(u"UpdaterProgress"_s);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(texts(1040));
    // The updater tells nothing of its progress: the bar only shows that the wait goes on.
    PB_Updater_Running->setRange(0, 0);
    PB_Updater_Running->setTextVisible(false);
    // As wide as its text needs, 380 pixels at least; the user does not resize it.
    auto *layout = new WindowLayout(this, QSize(380, 0));
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(L_Updater_Running);
    layout->addWidget(PB_Updater_Running);
    setElapsed(0);
}

void UpdaterProgressDialog::setElapsed(qint64 elapsedMs)
{
    L_Updater_Running->setText(m_texts(1041) + QString::number(elapsedMs / 1000));
}

void UpdaterProgressDialog::reject()
{
    // Escape must not end the wait: the updater would go on unseen.
}

void UpdaterProgressDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
