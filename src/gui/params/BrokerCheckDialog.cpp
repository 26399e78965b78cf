/*
 * Shows the result of a broker connection check as a two-column tree, one row per step with its
 * findings nested beneath, and a status line above the buttons. The dialog holds the BrokerCheck
 * itself. Its stepFinished signal adds rows as the check goes on, and its finished signal fills in
 * any missing steps and writes the closing summary. startCheck stores the input so that Check
 * Again can rerun it with the current check-box choices. updateButtons runs after each start and
 * end, so Cancel is enabled only during a run and Copy only once a report exists.
 */
#include "BrokerCheckDialog.h"

#include "core/broker/BrokerReportText.h"
#include "core/text/TextTable.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WrappingItemDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Texts of the parameters window's block that the dialog shows.
enum Text {
    // Indices into the shared text table, in the block that starts right after the parameters
    // window's own check-button texts.
    TitleText = 502,
    SubtitleText = 503,
    NoteText = 504,
    DeviceClientIdText = 505,
    DeviceClientIdExplanation = 506,
    PublishConnectionText = 507,
    CheckAgainText = 508,
    CancelText = 509,
    CopyText = 510,
    CloseText = 511,
    StepColumnText = 512,
    ResultColumnText = 513,
    CheckingText = 514,
};

// Failed, Warning and NotRun each have their own colour. Passed leaves the switch and gets the
// green below, as does any value the switch does not list.
QColor verdictColour(BrokerVerdict verdict)
{
    switch (verdict) {
    case BrokerVerdict::Failed:
        return QColor(0xb0, 0x00, 0x20);
    case BrokerVerdict::Warning:
        return QColor(0x9a, 0x60, 0x00);
    case BrokerVerdict::NotRun:
        return Qt::gray;
    case BrokerVerdict::Passed:
        break;
    }
    return QColor(0x1e, 0x7a, 0x1e);
}
}

BrokerCheckDialog::BrokerCheckDialog(const TextTable &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , P_Title(new TitlePanel(this))
    , L_Broker_Note(named(new QLabel(this), u"L_Broker_Note"_s))
    , CB_Device_Client_ID(named(new QCheckBox(this), u"CB_Device_Client_ID"_s))
    , L_Device_Client_ID(named(new QLabel(this), u"L_Device_Client_ID"_s))
    , CB_Publish_Connection(named(new QCheckBox(this), u"CB_Publish_Connection"_s))
    , TV_Broker_Steps(named(new QTreeWidget(this), u"TV_Broker_Steps"_s))
    , L_Broker_Status(named(new QLabel(this), u"L_Broker_Status"_s))
    , Btn_Check_Again(makeButton(this, u"Btn_Check_Again"_s, QStyle::SP_BrowserReload))
    , Btn_Cancel(makeButton(this, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , Btn_Copy(makeButton(this, u"Btn_Copy"_s))
    , Btn_Close(makeButton(this, u"Btn_Close"_s, QStyle::SP_DialogCloseButton))
    , m_texts(texts)
{
    setObjectName(u"BrokerCheckDialog"_s);
    // Window-modal: it blocks the parameters window behind it, not the whole application.
    setWindowModality(Qt::WindowModal);

    L_Broker_Note->setWordWrap(true);
    L_Device_Client_ID->setWordWrap(true);
    // Indented and greyed so the explanation reads as belonging to the check box above it.
    L_Device_Client_ID->setIndent(20);
    makeGrey(L_Device_Client_ID);
    L_Broker_Status->setWordWrap(true);
    L_Broker_Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    TV_Broker_Steps->setColumnCount(2);
    TV_Broker_Steps->setWordWrap(true);
    TV_Broker_Steps->setItemDelegate(new WrappingItemDelegate(TV_Broker_Steps));
    // Wrapped reasons make rows of different heights, so heights are measured per row.
    TV_Broker_Steps->setUniformRowHeights(false);
    TV_Broker_Steps->setSelectionMode(QAbstractItemView::NoSelection);
    TV_Broker_Steps->setFocusPolicy(Qt::NoFocus);
    TV_Broker_Steps->header()->setStretchLastSection(false);
    // The step and reason column takes the spare width, and the result column shrinks to fit its
    // longest word and time.
    TV_Broker_Steps->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TV_Broker_Steps->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The reasons wrap anew whenever the window changes width.
    connect(TV_Broker_Steps->header(), &QHeaderView::sectionResized, TV_Broker_Steps, [this] {
        TV_Broker_Steps->doItemsLayout();
    });

    // The title panel comes first, then the widgets in top-to-bottom order. The tree gets stretch
    // 1, so only it grows with the window.
    QVBoxLayout *body = titledDialogBody(this, P_Title, QMargins(12, 8, 12, 0));
    body->addWidget(L_Broker_Note);
    body->addWidget(CB_Device_Client_ID);
    body->addWidget(L_Device_Client_ID);
    body->addWidget(CB_Publish_Connection);
    body->addWidget(TV_Broker_Steps, 1);
    body->addWidget(L_Broker_Status);
    body->addLayout(buttonRow({Btn_Check_Again, Btn_Cancel, Btn_Copy, Btn_Close}));
    resize(680, 560);

    connect(&m_check, &BrokerCheck::stepFinished, this, &BrokerCheckDialog::addStep);
    connect(&m_check, &BrokerCheck::finished, this, &BrokerCheckDialog::showEnd);
    connect(Btn_Check_Again, &QPushButton::clicked, this, &BrokerCheckDialog::run);
    // Cancel goes straight to the check. The button state changes when the check's finished signal
    // reaches showEnd.
    connect(Btn_Cancel, &QPushButton::clicked, &m_check, &BrokerCheck::cancel);
    connect(Btn_Copy, &QPushButton::clicked, this, [this] {
        // The copy is rendered from the check's report in the current language, not from the
        // tree's text, so it also holds steps still to come.
        QApplication::clipboard()->setText(BrokerReportText::render(m_check.report(), m_texts));
    });
    connect(Btn_Close, &QPushButton::clicked, this, &BrokerCheckDialog::reject);
    // Nothing has run yet, so this disables Cancel, Check Again and Copy until startCheck.
    Set_Lang();
    updateButtons();
}

void BrokerCheckDialog::Set_Lang()
{
    setWindowTitle(m_texts(TitleText));
    P_Title->L_SW_Desc->setText(m_texts(SubtitleText));
    L_Broker_Note->setText(m_texts(NoteText));
    CB_Device_Client_ID->setText(m_texts(DeviceClientIdText));
    L_Device_Client_ID->setText(m_texts(DeviceClientIdExplanation));
    CB_Publish_Connection->setText(m_texts(PublishConnectionText));
    TV_Broker_Steps->setHeaderLabels({m_texts(StepColumnText), m_texts(ResultColumnText)});
    Btn_Check_Again->setText(m_texts(CheckAgainText));
    Btn_Cancel->setText(m_texts(CancelText));
    Btn_Copy->setText(m_texts(CopyText));
    Btn_Close->setText(m_texts(CloseText));
}

void BrokerCheckDialog::startCheck(const BrokerCheckInput &input)
{
    // Kept so that Check Again can rerun the same values with whatever the check boxes say at that
    // moment.
    m_input = input;
    run();
}

void BrokerCheckDialog::run()
{
    BrokerCheckOptions options;
    // The options are read afresh at each run, so changing a check box takes effect only on the
    // next Check Again.
    options.clientIdKind = CB_Device_Client_ID->isChecked() ? BrokerClientIdKind::Device : BrokerClientIdKind::Own;
    options.publishConnectionMessage = CB_Publish_Connection->isChecked();
    // Cleared before start, so the rows of the new run land in an empty list and showEnd's count
    // of shown steps starts from zero.
    TV_Broker_Steps->clear();
    m_check.start(m_input, options);
    m_hasReport = true;
    // Only the second line of the report's heading is shown. QStringList::value returns an empty
    // string when the heading has fewer lines, so the status then starts with a blank line.
    L_Broker_Status->setText(BrokerReportText::heading(m_check.report(), m_texts).value(1) + u"\n"_s + m_texts(CheckingText));
    updateButtons();
}

void BrokerCheckDialog::addStep(const BrokerStepReport &step)
{
    auto *item = new QTreeWidgetItem(TV_Broker_Steps);
    // Step numbers shown are one-based: the first enumerator, value 0, is listed as "1. ".
    item->setText(0, QString::number(static_cast<int>(step.step) + 1) + u". "_s
                         + BrokerReportText::stepName(step.step, m_texts));
    QString result = BrokerReportText::verdictWord(step.verdict, m_texts);
    // A negative time means none was measured, and then no "(… ms)" is added.
    if (step.elapsedMs >= 0)
        result += u" ("_s + QString::number(step.elapsedMs) + u" ms)"_s;
    item->setText(1, result);
    item->setForeground(1, verdictColour(step.verdict));
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    // Each finding becomes a child row with its full text as tooltip. Only warnings and failures
    // get a verdict word and colour, so passed details stay plain.
    for (const BrokerFinding &finding : step.findings) {
        auto *line = new QTreeWidgetItem(item);
        line->setText(0, BrokerReportText::finding(finding, m_texts));
        line->setToolTip(0, line->text(0));
        if (finding.verdict == BrokerVerdict::Warning || finding.verdict == BrokerVerdict::Failed) {
            line->setText(1, BrokerReportText::verdictWord(finding.verdict, m_texts));
            line->setForeground(0, verdictColour(finding.verdict));
            line->setForeground(1, verdictColour(finding.verdict));
        }
    }
    // What went wrong is shown unfolded; what went well can be unfolded.
    item->setExpanded(step.verdict != BrokerVerdict::Passed);
    TV_Broker_Steps->scrollToItem(item);
}

void BrokerCheckDialog::showEnd(const BrokerReport &report)
{
    // Steps a cancel or a time-out left out are listed as not run.
    for (int step = TV_Broker_Steps->topLevelItemCount(); step < report.steps.size(); ++step)
        addStep(report.steps.at(step));
    // The ending lines replace the "checking" status that run set.
    L_Broker_Status->setText(BrokerReportText::ending(report, m_texts).join(u'\n'));
    updateButtons();
}

void BrokerCheckDialog::updateButtons()
{
    const bool running = m_check.isRunning();
    Btn_Cancel->setEnabled(running);
    // A rerun is refused while one runs, and before any first run there is no input to rerun.
    Btn_Check_Again->setEnabled(!running && m_hasReport);
    Btn_Copy->setEnabled(m_hasReport);
}

void BrokerCheckDialog::reject()
{
    // Canceled first, so no step signal arrives at a hidden dialog.
    m_check.cancel();
    QDialog::reject();
}
