/*
 * Qt Test suite that drives the update window TFBoot the way a user would and checks what it
 * remembers, writes, runs and reports. The Fixture builds a temporary program folder, an
 * AppContext with default texts and an active configuration named Plant, and fake pinger, clock
 * and program runner seams. Each test shows the window and fills the four address edits, either
 * directly or by simulated keys. It then starts an update by a mouse click or by calling
 * Btn_UpdateClick. The checks cover the recorded message boxes, the address and options stored in
 * the context, the job file, the runner's start list and the labels and panels. Some tests replace
 * fakes with NativeProgramRunner and SteadyClock so that a real shell script acts as the updater.
 */
#include "common/TestSupport.h"
#include "common/UpdateFakes.h"

#include "common/RecordingBrowser.h"
#include "common/UserInput.h"
#include "core/app/AppContext.h"
#include "core/base/XmlTree.h"
#include "core/records/UpdateHistory.h"
#include "core/records/UpdateRecordWriter.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/SteadyClock.h"
#include "core/update/UpdateJob.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/update/TFBoot.h"
#include "gui/update/UpdateChangesPanel.h"
#include "gui/update/UpdaterProgressDialog.h"
#include "gui/widgets/WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
// A program folder with an active configuration, the built-in texts and the update window
// with scripted seams.
struct Fixture {
    // The script string goes to ScriptedPinger; the test rows pair "R" with a device that answers,
    // "S" and "RS" with "Device Not Found!", and "E" with a request that cannot be sent. Members
    // are built in declaration order, so program, context, messages, clock, pinger and runner all
    // exist before window, whose initializer calls withFakes on them.
    explicit Fixture(const QString &script = u"R"_s, UpdateWindowSeams seams = {})
        : context(program.path())
        , pinger(clock, script)
        , window(context, messages, nullptr, withFakes(seams))
    {
    }

    // Runs while the window is being constructed, so the working folders, default texts and active
    // configuration must be in place before TFBoot reads them. Only seams the caller left null are
    // filled, so a test that passes a real runner still gets the fake pinger and clock.
    UpdateWindowSeams withFakes(UpdateWindowSeams seams)
    {
        context.ensureWorkingFolders();
        context.texts.Default_Texts();
        ConfigurationStore::createConfiguration(context.projectsFolder(), u"Plant"_s);
        context.setActiveConfiguration(u"Plant"_s);
        if (!seams.pinger)
            seams.pinger = &pinger;
        if (!seams.clock)
            seams.clock = &clock;
        if (!seams.runner)
            seams.runner = &runner;
        return seams;
    }

    // Sets the texts without key events, so no per-key handling runs; octets must hold at least
    // four entries because index 3 is read.
    void typeAddress(const QStringList &octets)
    {
        QLineEdit *edits[] = { window.E_IP1, window.E_IP2, window.E_IP3, window.E_IP4 };
        for (int index = 0; index < 4; ++index)
            edits[index]->setText(octets.at(index));
    }

    // Tests check this path to tell whether an attempt got as far as writing the update job.
    QString jobPath() const { return UpdateJob::filePath(program.path()); }

    // Types the address as a user does: a click into each edit, select all, the digits.
    void typeAddressByKeys(const QStringList &octets)
    {
        // Ctrl+A selects the preset octet after the click, so the typed digits replace it instead
        // of being added to it; per-key handling in the edits (such as the changes panel) then
        // sees each keystroke.
        QLineEdit *edits[] = { window.E_IP1, window.E_IP2, window.E_IP3, window.E_IP4 };
        for (int index = 0; index < 4; ++index) {
            QTest::mouseClick(edits[index], Qt::LeftButton);
            QTest::keyClick(edits[index], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edits[index], octets.at(index));
        }
    }

    // Writes a minimal ParGen.xml for the Plant configuration holding only the MQTT server URL and
    // password; the values are inserted as given, so callers pass plain text.
    void writeParGen(const QByteArray &server, const QByteArray &password) const
    {
        program.writeFile(u"PROJECTS/Plant/ParGen.xml"_s,
            "<Par_Gen><MQTT_Server_URL>" + server + "</MQTT_Server_URL><MQTT_Password>" + password
                + "</MQTT_Password></Par_Gen>");
    }

    // A finished update of the configuration to address that ended with status.
    void recordUpdate(const QString &address, int exitStatus)
    {
        // The job names the Configuration option and the context's active configuration folder,
        // which is what the changes panel later compares against.
        UpdateJob job;
        job.deviceAddress = address;
        job.option = UpdateOption::Configuration;
        job.configurationFolder = context.configuration.folder;
        // The fixed UTC timestamp is what the changes summary in
        // changesAgainstTheLastUpdateOfTheTypedAddress shows back.
        UpdateRecordWriter writer(job, QDateTime(QDate(2025, 1, 14), QTime(9, 30, 15), Qt::UTC));
        ProgramRunOutcome outcome;
        // Marks the run as started and ended with the given status; the changes test relies on a
        // nonzero status being ignored as a basis for comparison.
        outcome.started = outcome.ended = true;
        outcome.exitStatus = exitStatus;
        // An empty UserText means the record was written; on failure QCOMPARE records the failure
        // and returns from this helper only.
        QCOMPARE(writer.write(outcome), UserText());
    }

    // Temporary folder that serves as the program folder; the context, job file, updater path and
    // configuration all live under it.
    TemporaryProgramFolder program;
    AppContext context;
    // Collects message boxes as kind and text instead of showing them, so tests can assert on them
    // without blocking.
    RecordingMessages messages;
    FakeClock clock;
    ScriptedPinger pinger;
    FakeProgramRunner runner;
    // Declared last so that every seam it holds is constructed before it and destroyed after it.
    TFBoot window;
};
}

class TestTFBoot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsAndTexts();
    void formShowPresetsTheRememberedValues_data();
    void formShowPresetsTheRememberedValues();
    void typedAddressReplacesThePresetOne_data();
    void typedAddressReplacesThePresetOne();
    void dotMovesToTheNextOctet();
    void restoringTheWindowKeepsTheTyping();
    void updateRunsTheUpdaterWhenTheDeviceAnswers();
    void failedTestShowsItsMessage_data();
    void failedTestShowsItsMessage();
    void jobFileThatCannotBeWrittenIsReported();
    void missingUpdaterIsReported();
    void howTheRunEndedIsShownUnderTheButton_data();
    void howTheRunEndedIsShownUnderTheButton();
    void closingDuringTheTestAbandonsTheUpdate();
    void changesAgainstTheLastUpdateOfTheTypedAddress();
    void recordThatCannotBeWrittenIsToldUnderTheButton();
    void mainWindowShowsItsUpdateWindow();
};

// Runs once before every test.
void TestTFBoot::initTestCase()
{
    QCoreApplication::setApplicationName(u"qx41058-test"_s);
}

// Checks the English default texts, the three update options in order, and the layout.
void TestTFBoot::controlsAndTexts()
{
    Fixture fixture;
    TFBoot &window = fixture.window;
    window.show();
    QCOMPARE(window.windowTitle(), u"Update Device by Ethernet (UDP)"_s);
    QCOMPARE(window.P_Title->L_SW_Desc->text(), u"Update Device Using the Ethernet Port"_s);
    QCOMPARE(window.findChild<QLabel *>(u"L_IP_Address"_s)->text(), u"Insert the IP Address of Device"_s);
    QCOMPARE(window.findChild<QLineEdit *>(u"E_IP3"_s)->toolTip(), u"Insert third byte of IP Address"_s);
    QCOMPARE(window.findChild<QCheckBox *>(u"CB_Update_Option_Read_Back"_s)->text(), u"Read Back"_s);
    QCOMPARE(window.findChild<QPushButton *>(u"Btn_Update"_s)->text(), u"Execute Update Firmware"_s);
    QCOMPARE(window.findChild<QPushButton *>(u"Btn_Cancel"_s)->text(), u"Cancel"_s);
    QComboBox *options = window.findChild<QComboBox *>(u"CB_Update_Options"_s);
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), u"Firmware + Configuration"_s);
    QCOMPARE(options->itemText(1), u"Firmware"_s);
    QCOMPARE(options->itemText(2), u"Configuration"_s);

    // The panels, stacked in order, fill the 449-pixel-wide client area.
    int top = 0;
    // Each panel must start exactly where the one above ends, so a gap or an overlap fails the y
    // comparison; the window height must then equal the sum of the heights.
    for (const QString &name :
        { u"P_Title"_s, u"P_IP_Address"_s, u"P_Options"_s, u"P_Update_Changes"_s, u"P_Button"_s }) {
        const QWidget *panel = window.findChild<QWidget *>(name);
        QVERIFY2(panel && panel->isVisible(), qPrintable(name));
        QCOMPARE(panel->y(), top);
        top += panel->height();
    }
    QCOMPARE(window.size(), QSize(449, top));

    // A language change reselects the first option.
    options->setCurrentIndex(2);
    // The option was moved to index 2 first, so a return to 0 proves Set_Lang reselects it.
    window.Set_Lang();
    QCOMPARE(options->currentIndex(), 0);
}

// A well-formed stored address, even with blanks around the dots, is split into the edits; three
// parts, an octet above 255, or an empty value leave whatever was in the edits before the show.
void TestTFBoot::formShowPresetsTheRememberedValues_data()
{
    QTest::addColumn<QString>("ipaddress");
    QTest::addColumn<QStringList>("octets");

    const QStringList typedBefore { u"1"_s, u"2"_s, u"3"_s, u"4"_s };
    QTest::newRow("stored address") << u"10.0.0.7"_s << QStringList { u"10"_s, u"0"_s, u"0"_s, u"7"_s };
    QTest::newRow("blanks around the dots") << u"10 . 0 . 0 . 7"_s << QStringList { u"10"_s, u"0"_s, u"0"_s, u"7"_s };
    QTest::newRow("three octets: edits kept") << u"10.0.0"_s << typedBefore;
    QTest::newRow("octet above 255: edits kept") << u"10.0.0.300"_s << typedBefore;
    QTest::newRow("empty: edits kept") << QString() << typedBefore;
}

void TestTFBoot::formShowPresetsTheRememberedValues()
{
    QFETCH(QString, ipaddress);
    QFETCH(QStringList, octets);

    Fixture fixture;
    // Typing before show makes the show itself the point where the remembered values are applied.
    fixture.typeAddress({ u"1"_s, u"2"_s, u"3"_s, u"4"_s });
    fixture.context.settings.ipaddress = ipaddress;
    // Option index 2 with read-back off must appear as the combo's current index and an unchecked
    // box.
    fixture.context.updateOptions = UpdateOptions { 2, false };
    TFBoot &window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE((QStringList { window.E_IP1->text(), window.E_IP2->text(), window.E_IP3->text(), window.E_IP4->text() }),
        octets);
    QCOMPARE(window.CB_Update_Options->currentIndex(), 2);
    QVERIFY(!window.CB_Update_Option_Read_Back->isChecked());
    // Focus arrives after activation through the event loop, so it is polled rather than checked
    // once.
    QTRY_VERIFY(window.E_IP1->hasFocus());
}

// The expected octets are joined with '|' so that one string compares all four edits.
void TestTFBoot::typedAddressReplacesThePresetOne_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("octets");

    QTest::newRow("over the default address") << u"192.168.2.205"_s << u"127.0.0.1"_s << u"127|0|0|1"_s;
    QTest::newRow("over the address of the last update") << u"127.0.0.1"_s << u"127.0.0.2"_s << u"127|0|0|2"_s;
    // Only two octets are typed, so the last two keep the preset 30 and 40.
    QTest::newRow("two bytes only") << u"10.20.30.40"_s << u"192.168"_s << u"192|168|30|40"_s;
    // Each dot moves to the next edit; in the fourth edit the dot is swallowed, so "4" and "5"
    // both land there and give 45.
    QTest::newRow("a full stop at the end") << u"10.20.30.40"_s << u"1.2.3.4.5"_s << u"1|2|3|45"_s;
}

void TestTFBoot::typedAddressReplacesThePresetOne()
{
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(QString, octets);

    Fixture fixture;
    TFBoot &window = fixture.window;
    fixture.context.settings.ipaddress = preset;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.E_IP1->hasFocus());
    // Typing starts in the focused first edit and must replace the preset octet, not add to it.
    typeWhereTheFocusIs(typed);
    QCOMPARE(QStringList({ window.E_IP1->text(), window.E_IP2->text(), window.E_IP3->text(), window.E_IP4->text() })
                 .join(u'|'),
        octets);
}

void TestTFBoot::dotMovesToTheNextOctet()
{
    Fixture fixture;
    TFBoot &window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // In the last edit there is no next octet: the dot is dropped and focus stays put.
    window.E_IP4->setText(u"7"_s);
    window.E_IP4->setFocus();
    QTest::keyClick(window.E_IP4, '.');
    QCOMPARE(window.E_IP4->text(), u"7"_s);
    QVERIFY(window.E_IP4->hasFocus());
    // Any other character reaches the edits.
    QTest::keyClicks(window.E_IP4, u"a"_s);
    QCOMPARE(window.E_IP4->text(), u"7a"_s);
}

void TestTFBoot::restoringTheWindowKeepsTheTyping()
{
    Fixture fixture(u"R"_s);
    TFBoot &window = fixture.window;
    window.show();
    window.E_IP1->setText(u"99"_s);
    // A spontaneous show event stands for the window system restoring the window, unlike the
    // show() call that presets the address; the typed 99 must survive it.
    QShowEvent restored; // un-minimising: a show that comes from the window system
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(&window, &restored);
    QCOMPARE(window.E_IP1->text(), u"99"_s);
}

void TestTFBoot::updateRunsTheUpdaterWhenTheDeviceAnswers()
{
    // With the "R" script the device answers and the update proceeds to the runner.
    Fixture fixture(u"R"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    window.CB_Update_Options->setCurrentIndex(1);
    window.CB_Update_Option_Read_Back->setChecked(false);

    // While the test runs, the button and the address edits take no input; the rest does.
    QList<bool> enabledDuringTest;
    // The fake clock calls this while the window waits. Entries are recorded only before the
    // runner starts, and each pushed value is true when a control is in the wrong state, so the
    // list must be non-empty and hold no true.
    fixture.clock.onEvents = [&] {
        if (fixture.runner.started.isEmpty())
            enabledDuringTest << (window.Btn_Update->isEnabled() || window.E_IP1->isEnabled()
                || window.E_IP4->isEnabled())
                              << !window.CB_Update_Options->isEnabled() << !window.Btn_Cancel->isEnabled();
    };
    // While the updater runs, a modal dialog says so and for how long.
    fixture.runner.checksBeforeEnd = 250;
    QStringList progressShown;
    fixture.runner.onCheck = [&] {
        const auto *progress = window.findChild<UpdaterProgressDialog *>();
        // Only a visible, application-modal dialog counts, so a dialog that exists but is hidden
        // or non-modal leaves progressShown empty.
        if (progress && progress->isVisible() && progress->windowModality() == Qt::ApplicationModal)
            progressShown << progress->L_Updater_Running->text();
    };

    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);

    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(!enabledDuringTest.isEmpty());
    QVERIFY(!enabledDuringTest.contains(true));
    QVERIFY(window.Btn_Update->isEnabled() && window.E_IP1->isEnabled());
    // The updater is started once, from the path derived from the program folder, with no
    // arguments and not hidden.
    QCOMPARE(fixture.runner.started, QStringList { updaterProgramPath(fixture.program.path()) });
    QCOMPARE(fixture.runner.lastArguments, QStringList());
    QVERIFY(!fixture.runner.lastHidden);
    QVERIFY(!progressShown.isEmpty());
    QCOMPARE(progressShown.last(), u"The update program is running, please wait. Seconds elapsed: 2"_s);
    // After the run the dialog is gone or hidden.
    QVERIFY(!window.findChild<UpdaterProgressDialog *>() || !window.findChild<UpdaterProgressDialog *>()->isVisible());

    // Remembered as typed; the window stays open.
    QCOMPARE(fixture.context.settings.ipaddress, u"127.0.0.1"_s);
    QCOMPARE(fixture.context.updateOptions.optionIndex, 1);
    QVERIFY(!fixture.context.updateOptions.readBack);
    QVERIFY(window.isVisible());

    // The job is parsed back from disk: the typed address, and with option index 1 a single
    // operation whose read-back flag is "0" because the box was unchecked.
    const XmlReadResult job = readXmlFile(fixture.jobPath());
    QVERIFY2(job.ok(), qPrintable(inEnglish(job.describeError())));
    QCOMPARE(job.root->childText(u"IP_Address_Dev"), u"127.0.0.1"_s);
    const XmlElement *operations = job.root->firstChild(u"Operations");
    QCOMPARE(operations->children.size(), 1);
    QCOMPARE(operations->children.first().childText(u"Ope_Read_Back"), u"0"_s);
}

void TestTFBoot::failedTestShowsItsMessage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("lastOctet");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // Kind is stored and compared as an int.
    QTest::newRow("device silent") << u"S"_s << u"1"_s << int(RecordingMessages::Kind::Warning)
                                   << u"Device Not Found!"_s;
    QTest::newRow("answers, then silent")
        << u"RS"_s << u"1"_s << int(RecordingMessages::Kind::Warning) << u"Device Not Found!"_s;
    QTest::newRow("letter in an octet") << u"R"_s << u"a"_s << int(RecordingMessages::Kind::Error)
                                        << u"Error!!! Check the Ip Address"_s;
    // The address also goes into the update job: only a plain dotted address is sent to.
    QTest::newRow("blank in an octet") << u"R"_s << u"1 "_s << int(RecordingMessages::Kind::Error)
                                       << u"Error!!! Check the Ip Address"_s;
    QTest::newRow("pasted control character") << u"R"_s << u"1\u0001"_s << int(RecordingMessages::Kind::Error)
                                              << u"Error!!! Check the Ip Address"_s;
    // The system's reason follows the message when a request cannot be sent.
    QTest::newRow("request cannot be sent") << u"E"_s << u"1"_s << int(RecordingMessages::Kind::Error)
                                            << u"Error!!! Check the Ip Address\nNetwork is unreachable"_s;
}

void TestTFBoot::failedTestShowsItsMessage()
{
    QFETCH(QString, script);
    QFETCH(QString, lastOctet);
    QFETCH(int, kind);
    QFETCH(QString, message);

    Fixture fixture(script);
    fixture.context.settings.ipaddress = u"10.1.1.1"_s;
    // Remembered values differ from what is typed, so any failed attempt that still stored them
    // would show up in the checks below.
    fixture.context.updateOptions = UpdateOptions { 0, true };
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, lastOctet });
    window.CB_Update_Options->setCurrentIndex(2);
    // Called directly rather than by a click; the result is the same handler path.
    window.Btn_UpdateClick();

    QCOMPARE(fixture.messages.messages.size(), 1);
    QCOMPARE(int(fixture.messages.messages.first().kind), kind);
    QCOMPARE(fixture.messages.messages.first().text, message);
    // Nothing is remembered, written or run.
    QCOMPARE(fixture.context.settings.ipaddress, u"10.1.1.1"_s);
    QCOMPARE(fixture.context.updateOptions.optionIndex, 0);
    QVERIFY(!QFile::exists(fixture.jobPath()));
    QVERIFY(fixture.runner.started.isEmpty());
    QVERIFY(window.Btn_Update->isEnabled() && window.E_IP4->isEnabled());
}

void TestTFBoot::jobFileThatCannotBeWrittenIsReported()
{
    Fixture fixture;
    // A folder at the job file's path makes the write fail.
    fixture.program.makeFolder(u"Ethernet_Update.xml"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    window.Btn_UpdateClick();

    QCOMPARE(fixture.messages.messages.size(), 1);
    QCOMPARE(fixture.messages.messages.first().kind, RecordingMessages::Kind::Error);
    QVERIFY(fixture.messages.messages.first().text.startsWith(u"Error! The update file could not be written: "_s));
    // The reported path uses native separators.
    QVERIFY(fixture.messages.messages.first().text.contains(QDir::toNativeSeparators(fixture.jobPath())));
    QVERIFY(fixture.runner.started.isEmpty());
    // The test had succeeded: the address was remembered before the write.
    QCOMPARE(fixture.context.settings.ipaddress, u"127.0.0.1"_s);
}

void TestTFBoot::missingUpdaterIsReported()
{
    // A real runner with no updater file in the temporary folder, so starting the program fails.
    NativeProgramRunner realRunner;
    UpdateWindowSeams seams;
    seams.runner = &realRunner;
    Fixture fixture(u"R"_s, seams);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    window.Btn_UpdateClick();

    const QString updater = updaterProgramPath(fixture.program.path());
    QCOMPARE(fixture.messages.messages.size(), 1);
    QCOMPARE(fixture.messages.messages.first().kind, RecordingMessages::Kind::Error);
    // The path, then the system's reason.
    const QString text = fixture.messages.messages.first().text;
    // The message is the prefix, the updater path, a newline, then the system's reason; on
    // non-Windows systems that reason is the text for ENOENT.
    QVERIFY(text.startsWith(u"Error! The update program could not be started: "_s + updater + u'\n'));
#ifndef Q_OS_WIN
    QVERIFY(text.endsWith(u'\n' + qt_error_string(ENOENT)));
#endif
    // The job file is written before the start is attempted, so it exists even though nothing ran.
    QVERIFY(QFile::exists(fixture.jobPath()));
    QVERIFY(!window.findChild<UpdaterProgressDialog *>() || !window.findChild<UpdaterProgressDialog *>()->isVisible());
}

void TestTFBoot::howTheRunEndedIsShownUnderTheButton_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<qint64>("limitMs");
    QTest::addColumn<QString>("told");

    QTest::newRow("ended 0") << QByteArray("exit 0") << qint64(60000)
                             << u"The update program ended with status 0 after "_s;
    QTest::newRow("ended 3") << QByteArray("exit 3") << qint64(60000)
                             << u"The update program ended with status 3 after "_s;
    // The script redirects its standard streams away and sleeps 3 s, longer than the 300 ms wait
    // limit, so the window stops waiting, reports the limit as 0.3 s, and leaves the process
    // running.
    QTest::newRow("still running") << QByteArray("exec >/dev/null 2>&1 </dev/null\nsleep 3") << qint64(300)
                                   << u"The update program is still running after 0.3 s; it was left running"_s;
}

void TestTFBoot::howTheRunEndedIsShownUnderTheButton()
{
    QFETCH(QByteArray, ending);
    QFETCH(qint64, limitMs);
    QFETCH(QString, told);

    // A real stand-in updater, waited for on the real clock.
    NativeProgramRunner realRunner;
    SteadyClock realClock(SteadyClock::Events::Process);
    UpdateWindowSeams seams;
    seams.runner = &realRunner;
    seams.clock = &realClock;
    seams.updaterWaitLimitMs = limitMs;
    Fixture fixture(u"R"_s, seams);
    const QString updater = fixture.program.writeFile(u"Ethernet_Update"_s, "#!/bin/sh\n" + ending + '\n');
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TFBoot &window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel *result = window.findChild<QLabel *>(u"L_Update_Result"_s);
    // The result label is hidden until a run has ended.
    QVERIFY(result && !result->isVisible());
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });

    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);

    // Told as plain text under the button; no box.
    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(result->isVisible());
    QVERIFY2(result->text().startsWith(told), qPrintable(result->text()));
    // The label's top lies at or below the button's bottom edge, and the label ends inside the
    // window.
    QVERIFY(result->mapTo(&window, QPoint(0, 0)).y() >= window.Btn_Update->mapTo(&window, QPoint(0, window.Btn_Update->height())).y());
    QVERIFY(result->geometry().bottom() < window.height());

    // A later attempt that does not reach the updater leaves no word of the earlier run.
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"a"_s });
    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);
    QCOMPARE(fixture.messages.texts(), QStringList { u"Error!!! Check the Ip Address"_s });
    QVERIFY(!result->isVisible());
}

void TestTFBoot::changesAgainstTheLastUpdateOfTheTypedAddress()
{
    Fixture fixture;
    // Three states of the configuration: a successful update with broker.a, a failed one with
    // broker.failed, and the current broker.b.
    fixture.writeParGen("broker.a", "first secret");
    fixture.recordUpdate(u"127.0.0.1"_s, 0);
    // A later update that failed tells nothing of what the device holds.
    fixture.writeParGen("broker.failed", "first secret");
    fixture.recordUpdate(u"127.0.0.1"_s, 1);
    fixture.writeParGen("broker.b", "second secret");
    TFBoot &window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    UpdateChangesPanel *changes = window.P_Update_Changes;
    QLabel *summary = window.findChild<QLabel *>(u"L_Update_Changes"_s);
    QPushButton *open = window.findChild<QPushButton *>(u"Btn_Update_Changes"_s);
    QListWidget *list = window.findChild<QListWidget *>(u"LB_Update_Changes"_s);
    QVERIFY(changes && summary && open && list);

    // Typed by keys so the changes panel updates as the address is typed.
    fixture.typeAddressByKeys({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    QCOMPARE(window.host(), u"127.0.0.1"_s);
    // The count of 2 and the broker.a to broker.b line show the comparison is against the
    // successful record, skipping the later failed one; the password change is reported without
    // its values.
    QCOMPARE(summary->text(), u"127.0.0.1: changes since the update of 2025-01-14 09:30:15 UTC: 2"_s);
    QVERIFY(!list->isVisible());
    QCOMPARE(open->text(), u"Show the changes"_s);
    // Opening the list must make the window taller than this.
    const int closedHeight = window.height();
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(list->isVisible());
    QCOMPARE(open->text(), u"Hide the changes"_s);
    QVERIFY(window.height() > closedHeight);
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    QCOMPARE(items,
        (QStringList { u"Set Communication"_s, u"  ~ MQTT > Server URL: \"broker.a\" -> \"broker.b\""_s,
            u"  ~ MQTT > Password: changed (secret)"_s }));

    // Another device: nothing to compare with.
    QTest::keyClick(window.E_IP4, Qt::Key_Backspace);
    QTest::keyClicks(window.E_IP4, u"2"_s);
    QCOMPARE(summary->text(), u"127.0.0.2: never updated from this configuration"_s);
    QVERIFY(!open->isVisible() && !list->isVisible());
    // With the list and its button hidden, the window shrinks back to at most its closed height.
    QVERIFY(window.height() <= closedHeight);

    // After an update that ended well, its record is what the device holds.
    QTest::keyClick(window.E_IP4, Qt::Key_Backspace);
    QTest::keyClicks(window.E_IP4, u"1"_s);
    // The fake runner ends this run with status 0, so the new record becomes the basis and the
    // summary reports no changes.
    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);
    QVERIFY(fixture.messages.messages.isEmpty());
    // Two records come from the fixture and one from this update.
    QCOMPARE(UpdateHistory::list(fixture.context.configuration.folder).size(), 3);
    QVERIFY2(summary->text().startsWith(u"127.0.0.1: no changes since the update of "_s), qPrintable(summary->text()));
}

void TestTFBoot::recordThatCannotBeWrittenIsToldUnderTheButton()
{
    Fixture fixture;
    // A plain file where the records folder would go makes the record write fail.
    fixture.program.writeFile(u"PROJECTS/Plant/updates"_s, "in the way");
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddressByKeys({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);

    // The update went on; no box.
    QVERIFY(fixture.messages.messages.isEmpty());
    QCOMPARE(fixture.runner.started.size(), 1);
    // The label holds two lines: how the run ended, then why the record could not be written, with
    // the native path.
    const QStringList told = window.L_Update_Result->text().split(u'\n');
    QCOMPARE(told.size(), 2);
    QVERIFY(told.at(0).startsWith(u"The update program ended with status 0 after "_s));
    QCOMPARE(told.at(1),
        u"The update record could not be written: Cannot create the folder "_s
            + QDir::toNativeSeparators(fixture.program.filePath(u"PROJECTS/Plant/updates"_s)));
}

void TestTFBoot::closingDuringTheTestAbandonsTheUpdate()
{
    // With the "S" script the device stays silent, so the window keeps waiting for an answer.
    Fixture fixture(u"S"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    int rounds = 0;
    // Cancel is clicked from inside the wait, on the fifth round of events, to close the window
    // mid-test.
    fixture.clock.onEvents = [&] {
        if (++rounds == 5)
            QTest::mouseClick(window.Btn_Cancel, Qt::LeftButton);
    };
    window.Btn_UpdateClick();
    QVERIFY(!window.isVisible());
    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(fixture.runner.started.isEmpty());
    QVERIFY(!QFile::exists(fixture.jobPath()));
    // Keeps the fake clock's time below 1100, so the wait ended soon after the cancel.
    QVERIFY(fixture.clock.now - 1000 < 100);
}

void TestTFBoot::mainWindowShowsItsUpdateWindow()
{
    RecordingBrowser browser;
    TemporaryProgramFolder program;
    // A started program context lets the main window build its update window as the child named
    // FBoot.
    AppContext context = startedProgram(program.path());
    RecordingMessages messages;
    TFTessaroneFirmWare mainWindow(context, GuiServices { messages, browser });
    TFBoot *window = mainWindow.findChild<TFBoot *>(u"FBoot"_s);
    QVERIFY(window);
    QCOMPARE(mainWindow.FBoot, window);

    context.settings.ipaddress = u"10.20.30.40"_s;
    bool shownModal = false;
    // A zero-delay timer fires inside the modal loop of showUpdateWindow; it records the modal
    // state and rejects, which ends the loop so the test can continue.
    QTimer::singleShot(0, window, [&] {
        shownModal = window->isVisible() && window->isModal();
        window->reject();
    });
    mainWindow.showUpdateWindow();
    QVERIFY(shownModal);
    // The stored address was applied when the window was shown.
    QCOMPARE(window->E_IP2->text(), u"20"_s);

    // A language change reaches the update window too.
    context.texts = TextTable();
    mainWindow.Change_Language();
    QCOMPARE(window->windowTitle(), QString());
}

// QTEST_MAIN creates the application object and runs every slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTFBoot)
#include "test_update_window.moc"
