#pragma once

#include "core/diff/UpdatePreview.h"
#include "core/records/UpdateHistory.h"
#include "core/update/ReachabilityTest.h"
#include "core/update/StartProgram.h"

#include <QDialog>
#include <memory>

class AppContext;
class Clock;
class Pinger;
class ProgramRunner;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;
class UpdateChangesPanel;
struct UpdateJob;
class UserMessages;

// The outside world of the update window. What is left out is the real thing: ICMP echo, the
// system clock with event processing, the operating system's program starter.
struct UpdateWindowSeams {
    Pinger *pinger = nullptr;
    Clock *clock = nullptr;
    ProgramRunner *runner = nullptr;
    qint64 updaterWaitLimitMs = ::updaterWaitLimitMs;
};

// The update window in its Ethernet form: the device address, what to update, and the button
// that tests the device, writes the update job and runs the external updater.
class TFBoot : public QDialog {
    Q_OBJECT
public:
    using Seams = UpdateWindowSeams;

    TFBoot(AppContext &context, UserMessages &messages, QWidget *parent = nullptr, Seams seams = {});
    ~TFBoot() override;

    void FormShow();
    void Set_Lang();
    // The handler of "." in the address edits; true when the key is swallowed.
    bool KeyPress(QLineEdit *edit, QKeyEvent *event);
    bool Send_Ping();
    void Btn_UpdateClick();
    // Writes the update job file from the controls; an empty text, or why it could not.
    UserText Compile_XML_Parameter_New_Boot();

    // The outcome of the latest echo request of the reachability test.
    int ping_res() const { return m_test.ping_res; }
    // The device address as typed in the four edits.
    QString host() const;

    TitlePanel *P_Title;
    QFrame *P_IP_Address;
    QLabel *L_IP_Address;
    QLineEdit *E_IP1;
    QLineEdit *E_IP2;
    QLineEdit *E_IP3;
    QLineEdit *E_IP4;
    QFrame *P_Options;
    QLabel *L_Update_Option;
    QComboBox *CB_Update_Options;
    QCheckBox *CB_Update_Option_Read_Back;
    // What the update would change, against the last update of the typed address.
    UpdateChangesPanel *P_Update_Changes;
    QFrame *P_Button;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Update;
    // How the last run of the updater ended, under the button; hidden until there was one.
    QLabel *L_Update_Result;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void setTestRunning(bool running);
    void runUpdater();
    void showLastRun();
    void fitHeight();
    UpdateJob updateJob() const;
    void reloadHistory();
    void refreshChanges();

    AppContext &m_context;
    UserMessages &m_messages;
    std::unique_ptr<Pinger> m_ownPinger;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<ProgramRunner> m_ownRunner;
    Pinger *m_pinger;
    Clock *m_clock;
    ProgramRunner *m_runner;
    qint64 m_updaterWaitLimitMs;
    ReachabilityTest m_test;
    bool m_testRunning = false;
    ProgramRunOutcome m_lastRun;
    UserText m_recordFailure;
    QList<HistoryEntry> m_history;
    // The preview shown, and the record it compares with (empty: none). An address is typed a
    // digit at a time: the files are read and compared again only when it leads to another
    // record, or after the history or the language changed (nothing: to be made again).
    UpdatePreview m_preview;
    std::optional<QString> m_previewRecord;
};
