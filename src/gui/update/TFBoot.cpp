/*
 * Collects a device address in four octet boxes together with an update option and a read-back
 * flag. On Update it checks that the address answers a ping, saves the settings, writes the
 * updater's parameter file and runs the external updater while a progress window shows the elapsed
 * time. Pinger, clock and program runner come from Seams when given; otherwise the dialog owns
 * default ones, and m_test works on whichever pinger and clock were chosen. Each run is recorded
 * and the update history of the active configuration reloaded. The changes panel follows every
 * edit of the address, the last run's result shows under the buttons, and the window height is
 * refitted after each change.
 */
#include "TFBoot.h"

#include "core/app/AppContext.h"
#include "core/app/ProgramInfo.h"
#include "core/base/UserMessages.h"
#include "core/diff/UpdatePreview.h"
#include "core/records/UpdateRecordWriter.h"
#include "core/update/IcmpPinger.h"
#include "core/update/IpAddress.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/SteadyClock.h"
#include "core/update/UpdateJob.h"
#include "gui/update/UpdateChangesPanel.h"
#include "gui/update/UpdaterProgressDialog.h"
#include "gui/widgets/ByteEdit.h"
#include "gui/widgets/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The window's client width, given to the window layout; longer captions can still widen the
// window.
constexpr int clientWidth = 449;
constexpr int titleHeight = 64;
constexpr int addressHeight = 76;
constexpr int optionsHeight = 84;
constexpr int buttonHeight = 52;

// Each panel gets a minimum height and no frame, so the panels stack without visible borders.
QFrame *panel(QWidget *parent, const QString &name, int height)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setMinimumHeight(height);
    return frame;
}
}

// Any seam left null is replaced by an owned default. m_test takes references, so a supplied
// pinger and clock must outlive the dialog.
TFBoot::TFBoot(AppContext &context, UserMessages &messages, QWidget *parent, Seams seams)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Dialog))
    , m_context(context)
    , m_messages(messages)
    , m_ownPinger(seams.pinger ? nullptr : std::make_unique<IcmpPinger>())
    , m_ownClock(seams.clock ? nullptr : std::make_unique<SteadyClock>(SteadyClock::Events::Process))
    , m_ownRunner(seams.runner ? nullptr : std::make_unique<NativeProgramRunner>())
    , m_pinger(seams.pinger ? seams.pinger : m_ownPinger.get())
    , m_clock(seams.clock ? seams.clock : m_ownClock.get())
    , m_runner(seams.runner ? seams.runner : m_ownRunner.get())
    , m_updaterWaitLimitMs(seams.updaterWaitLimitMs)
    , m_test(*m_pinger, *m_clock)
{
    setObjectName(u"FBoot"_s);
    setModal(true);
    layOut();
    Set_Lang();
}

TFBoot::~TFBoot() = default;

void TFBoot::layOut()
{
    // The panels keep the heights they have with the built-in English texts at least, and the
    // window its width of 449 pixels; longer captions widen the window.
    P_Title = new TitlePanel(this);
    P_Title->setMinimumHeight(titleHeight);

    P_IP_Address = panel(this, u"P_IP_Address"_s, addressHeight);
    L_IP_Address = named(new QLabel(P_IP_Address), u"L_IP_Address"_s);
    L_IP_Address->setMinimumHeight(20);
    // Pointers to the members let the loop store each box it creates in E_IP1 to E_IP4.
    QLineEdit **edits[] = { &E_IP1, &E_IP2, &E_IP3, &E_IP4 };
    auto *octets = new QHBoxLayout;
    octets->setSpacing(0);
    for (int index = 0; index < 4; ++index) {
        // Each box starts at "0" and is named E_IP1 to E_IP4 after its position.
        QLineEdit *edit = named(new QLineEdit(u"0"_s, P_IP_Address), u"E_IP%1"_s.arg(index + 1));
        edit->setFixedSize(56, 24);
        edit->setAlignment(Qt::AlignCenter);
        // The filter lets KeyPress catch a full stop before the box receives it.
        edit->installEventFilter(this);
        *edits[index] = edit;
        octets->addWidget(edit);
        // Places three dots, one between each pair of boxes and none after the fourth.
        if (index < 3) {
            auto *dot = named(new QLabel(u"."_s, P_IP_Address), u"L_Dot%1"_s.arg(index + 1));
            dot->setAlignment(Qt::AlignCenter);
            dot->setFixedSize(14, 24);
            octets->addWidget(dot);
        }
    }
    octets->addStretch(1);
    auto *address = new QVBoxLayout(P_IP_Address);
    address->setContentsMargins(16, 10, 16, 10);
    address->setSpacing(6);
    address->addWidget(L_IP_Address);
    address->addLayout(octets);
    address->addStretch(1);

    P_Options = panel(this, u"P_Options"_s, optionsHeight);
    L_Update_Option = named(new QLabel(P_Options), u"L_Update_Option"_s);
    L_Update_Option->setMinimumHeight(20);
    CB_Update_Options = named(new QComboBox(P_Options), u"CB_Update_Options"_s);
    CB_Update_Options->setMinimumSize(250, 24);
    CB_Update_Option_Read_Back = named(new QCheckBox(P_Options), u"CB_Update_Option_Read_Back"_s);
    CB_Update_Option_Read_Back->setMinimumHeight(22);
    auto *options = new QVBoxLayout(P_Options);
    options->setContentsMargins(16, 6, 16, 4);
    options->setSpacing(4);
    options->addWidget(L_Update_Option);
    options->addWidget(CB_Update_Options, 0, Qt::AlignLeft);
    options->addWidget(CB_Update_Option_Read_Back);
    options->addStretch(1);

    P_Update_Changes = new UpdateChangesPanel(m_context.texts, this);

    P_Button = panel(this, u"P_Button"_s, buttonHeight);
    Btn_Cancel = makeButton(P_Button, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton);
    Btn_Update = makeButton(P_Button, u"Btn_Update"_s, QStyle::SP_ArrowUp);
    for (QPushButton *button : { Btn_Cancel, Btn_Update })
        button->setMinimumSize(196, 32);
    QHBoxLayout *buttons = buttonRow({ Btn_Cancel, Btn_Update }, P_Button);
    buttons->setContentsMargins(16, 10, 16, 10);
    buttons->setSpacing(8);

    // Stays hidden until showLastRun has text to show.
    L_Update_Result = named(new QLabel(this), u"L_Update_Result"_s);
    wrapWithinWindow(L_Update_Result);
    L_Update_Result->setTextFormat(Qt::PlainText);
    L_Update_Result->setContentsMargins(16, 0, 16, 10);
    L_Update_Result->hide();

    // Fixes the client width only; the height comes from the stacked widgets.
    auto *layout = new WindowLayout(this, QSize(clientWidth, 0));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *stacked : { static_cast<QWidget *>(P_Title), static_cast<QWidget *>(P_IP_Address),
             static_cast<QWidget *>(P_Options), static_cast<QWidget *>(P_Update_Changes),
             static_cast<QWidget *>(P_Button), static_cast<QWidget *>(L_Update_Result) })
        layout->addWidget(stacked);
    fitHeight();

    // The panels follow each other in the tab order as they are stacked.
    setTabOrder(E_IP1, E_IP2);
    setTabOrder(E_IP2, E_IP3);
    setTabOrder(E_IP3, E_IP4);
    setTabOrder(E_IP4, CB_Update_Options);
    setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
    setTabOrder(CB_Update_Option_Read_Back, P_Update_Changes->Btn_Update_Changes);
    setTabOrder(P_Update_Changes->Btn_Update_Changes, P_Update_Changes->LB_Update_Changes);
    setTabOrder(P_Update_Changes->LB_Update_Changes, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Update);

    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    connect(P_Update_Changes, &UpdateChangesPanel::heightChanged, this, &TFBoot::fitHeight);
    // Each octet edit recomputes the changes preview for the address as typed.
    for (QLineEdit *edit : { E_IP1, E_IP2, E_IP3, E_IP4 })
        connect(edit, &QLineEdit::textChanged, this, &TFBoot::refreshChanges);
}

void TFBoot::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(1002));
    P_Title->L_SW_Desc->setText(texts(1003));
    L_IP_Address->setText(texts(1006));
    E_IP1->setToolTip(texts(1021));
    E_IP2->setToolTip(texts(1022));
    E_IP3->setToolTip(texts(1023));
    E_IP4->setToolTip(texts(1024));
    L_Update_Option->setText(texts(1014));
    CB_Update_Options->clear();
    // Three options, whose captions come from consecutive text indices starting at 1015; each item
    // carries its own index as data.
    for (int index = 0; index < 3; ++index)
        CB_Update_Options->addItem(texts(1015 + index), index);
    // Resets the selection to the first option; FormShow then restores the remembered one.
    CB_Update_Options->setCurrentIndex(0);
    CB_Update_Options->setToolTip(texts(1032));
    CB_Update_Option_Read_Back->setText(texts(1018));
    CB_Update_Option_Read_Back->setToolTip(texts(1033));
    Btn_Cancel->setText(texts(1019));
    Btn_Cancel->setToolTip(texts(1034));
    Btn_Update->setText(texts(1020));
    Btn_Update->setToolTip(texts(1035));
    P_Update_Changes->Set_Lang();
    // Clearing the record makes refreshChanges rebuild the preview, so the preview picks up the
    // new texts.
    m_previewRecord.reset();
    refreshChanges();
    showLastRun();
}

void TFBoot::FormShow()
{
    // The history is read once the address is preset; the one of the last showing may belong to
    // another configuration.
    m_history.clear();
    // Set_Lang runs on every showing, so option captions and the result label start afresh.
    Set_Lang();
    P_Title->L_SW_Code->setText(ProgramInfo::softwareCode());
    // Only the Ethernet form is built: the serial and search forms belong to other devices.
    P_IP_Address->show();
    P_Options->show();

    const QString &address = m_context.settings.ipaddress;
    if (!address.isEmpty()) {
        // When the stored address does not split, the boxes keep the text they had before.
        if (const std::optional<IpAddressOctets> octets = Split_IP_Address(address)) {
            E_IP1->setText(octets->at(0));
            E_IP2->setText(octets->at(1));
            E_IP3->setText(octets->at(2));
            E_IP4->setText(octets->at(3));
        }
    }
    const int remembered = m_context.updateOptions.optionIndex;
    // Ignores a remembered index outside the combo box's range and keeps the first option.
    if (remembered >= 0 && remembered < CB_Update_Options->count())
        CB_Update_Options->setCurrentIndex(remembered);
    CB_Update_Option_Read_Back->setChecked(m_context.updateOptions.readBack);
    // Runs after the address is preset, so the first preview is for that address.
    reloadHistory();
    // The preset address is selected, so that an address typed over it replaces it.
    if (ByteEdit::canTakeFocus(E_IP1)) {
        E_IP1->setFocus();
        E_IP1->selectAll();
    }
}

void TFBoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window shows it again; what the user typed must survive that.
    if (event->spontaneous())
        return;
    // FormShow runs first, so the window is centred at the height its new texts give it.
    FormShow();
    centreOnScreen(this);
}

void TFBoot::hideEvent(QHideEvent *event)
{
    // Closing the window during the test abandons the update; the window system hiding it does not.
    if (m_testRunning && !event->spontaneous())
        m_test.abort();
    QDialog::hideEvent(event);
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the four octet boxes are handled; everything else goes to QDialog.
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit *edit : { E_IP1, E_IP2, E_IP3, E_IP4 }) {
            if (watched == edit)
                return KeyPress(edit, static_cast<QKeyEvent *>(event));
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFBoot::KeyPress(QLineEdit *edit, QKeyEvent *event)
{
    // Any key other than a full stop is passed on to the box.
    if (event->text() != u".")
        return false;
    // Moves on to the next box, or passes nullptr from E_IP4. Returning true consumes the dot, so
    // it never reaches a box.
    ByteEdit::fullStopTyped(edit == E_IP1 ? E_IP2 : edit == E_IP2 ? E_IP3 : edit == E_IP3 ? E_IP4 : nullptr);
    return true;
}

QString TFBoot::host() const
{
    return E_IP1->text() + u'.' + E_IP2->text() + u'.' + E_IP3->text() + u'.' + E_IP4->text();
}

bool TFBoot::Send_Ping()
{
    return m_test.Send_Ping(host());
}

void TFBoot::setTestRunning(bool running)
{
    // The window keeps serving its events during the test; a second test must not start inside it.
    m_testRunning = running;
    // Disables the address boxes too, so the address cannot change while it is being tested.
    for (QWidget *control : { static_cast<QWidget *>(Btn_Update), static_cast<QWidget *>(E_IP1),
             static_cast<QWidget *>(E_IP2), static_cast<QWidget *>(E_IP3), static_cast<QWidget *>(E_IP4) })
        control->setEnabled(!running);
}

void TFBoot::Btn_UpdateClick()
{
    // Ignores a click that arrives while the window serves events during a running test.
    if (m_testRunning)
        return;
    // Clears the previous result before the test, so the result label empties.
    m_lastRun = {};
    m_recordFailure = {};
    showLastRun();
    setTestRunning(true);
    const bool found = Send_Ping();
    setTestRunning(false);
    // A test abandoned by closing the window ends here, with no message.
    if (m_test.aborted())
        return;

    const TextTable &texts = m_context.texts;
    if (!found) {
        // An address that did not answer gets a warning; any other failure gets an error, with the
        // send failure on a second line when there is one.
        if (m_test.ping_res == ReachabilityTest::NotAnswered) {
            m_messages.warning(texts(1036));
        } else {
            QString message = texts(1037);
            if (!m_test.sendFailure().isEmpty())
                message += u'\n' + texts.format(m_test.sendFailure());
            m_messages.error(message);
        }
        return;
    }

    // The address and options are remembered only after the device has answered.
    m_context.settings.ipaddress = host();
    m_context.updateOptions
        = UpdateOptions { CB_Update_Options->currentIndex(), CB_Update_Option_Read_Back->isChecked() };
    // If the parameter file cannot be written, the updater never starts.
    if (const UserText failure = Compile_XML_Parameter_New_Boot(); !failure.isEmpty()) {
        m_messages.error(texts(1038) + texts.format(failure));
        return;
    }
    runUpdater();
}

UpdateJob TFBoot::updateJob() const
{
    UpdateJob job;
    job.deviceAddress = host();
    // An index with no option, such as -1 from an empty combo box, falls back to
    // FirmwareAndConfiguration.
    job.option = UpdateJob::optionFromIndex(CB_Update_Options->currentIndex())
                     .value_or(UpdateOption::FirmwareAndConfiguration);
    job.readBack = CB_Update_Option_Read_Back->isChecked();
    job.masterFolder = m_context.masterFolder();
    job.configurationFolder = m_context.configuration.folder;
    return job;
}

UserText TFBoot::Compile_XML_Parameter_New_Boot()
{
    // The leading :: calls the free function of the same name, not this member.
    return ::Compile_XML_Parameter_New_Boot(updateJob(), UpdateJob::filePath(m_context.programFolder()));
}

void TFBoot::runUpdater()
{
    const QString program = updaterProgramPath(m_context.programFolder());
    // What the job sends is taken now, before the updater could see anything change.
    UpdateRecordWriter record(updateJob());
    UpdaterProgressDialog progress(m_context.texts, this);
    // Runs the updater with no arguments, waiting up to m_updaterWaitLimitMs. The callback shows
    // the progress window on its first call and then updates the elapsed time.
    const ProgramRunOutcome outcome
        = Start_Program(*m_runner, *m_clock, program, {}, false, m_updaterWaitLimitMs, [&progress](qint64 elapsedMs) {
              progress.setElapsed(elapsedMs);
              if (!progress.isVisible())
                  progress.show();
          });
    progress.hide();
    // A record that cannot be kept is told under the button; it never changes the update itself.
    m_recordFailure = record.write(outcome);
    // Reloads the history so that the new record shows in the changes preview.
    reloadHistory();
    // In this case m_lastRun stays empty, so the label shows only a record failure, if there is
    // one.
    if (!outcome.started) {
        showLastRun();
        m_messages.error(m_context.texts(1039) + program + u'\n' + outcome.failure);
        return;
    }
    // No box, as before; but the user is told plainly whether the updater reported success.
    m_lastRun = outcome;
    showLastRun();
}

void TFBoot::reloadHistory()
{
    // With no active configuration the history is empty.
    m_history = m_context.configuration.isActive() ? UpdateHistory::list(m_context.configuration.folder)
                                                   : QList<HistoryEntry>();
    // Clearing the record forces refreshChanges to rebuild the preview.
    m_previewRecord.reset();
    refreshChanges();
}

void TFBoot::refreshChanges()
{
    const QString address = host();
    const std::optional<HistoryEntry> last = UpdateHistory::lastConfigurationUpdate(m_history, address);
    const QString record = last ? last->folder : QString();
    if (m_previewRecord != record) {
        m_preview = UpdatePreview::make(m_history, m_context.configuration.folder, address, m_context.texts);
        m_previewRecord = record;
    }
    // The address is updated even when the preview is reused, so the panel shows the address as
    // typed.
    m_preview.address = address;
    P_Update_Changes->showPreview(m_preview);
}

void TFBoot::showLastRun()
{
    QStringList lines { m_lastRun.describe(m_context.texts) };
    if (!m_recordFailure.isEmpty())
        lines.append(m_context.texts.format(UserText(1062).arg(m_recordFailure)));
    // Drops the empty line a run with nothing to describe leaves, so the label hides when it has
    // no text.
    lines.removeAll(QString());
    const QString text = lines.join(u'\n');
    L_Update_Result->setText(text);
    L_Update_Result->setVisible(!text.isEmpty());
    fitHeight();
}

void TFBoot::fitHeight()
{
    // The window's layout keeps it at the height its panels need, the changes list and the last
    // run's lines wrapped at the window's width. A panel that changed asks to be laid out again
    // by a posted request; delivering those now lets the window take its new height at once
    // rather than at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Applies the new size constraints now instead of waiting for a later layout pass.
    layout()->activate();
}
