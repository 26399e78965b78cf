#include "common/TestSupport.h"
#include "common/UpdateFakes.h"

#include "common/RecordingBrowser.h"
#include "common/UserInput.h"
#include "core/app/AppContext.h"
#include "core/base/XmlTree.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/UpdateJob.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/update/TFBoot.h"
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
    explicit Fixture(const QString &script = u"R"_s, UpdateWindowSeams seams = {})
        : context(program.path())
        , pinger(clock, script)
        , window(context, messages, nullptr, withFakes(seams))
    {
    }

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

    void typeAddress(const QStringList &octets)
    {
        QLineEdit *edits[] = { window.E_IP1, window.E_IP2, window.E_IP3, window.E_IP4 };
        for (int index = 0; index < 4; ++index)
            edits[index]->setText(octets.at(index));
    }

    QString jobPath() const { return UpdateJob::filePath(program.path()); }

    TemporaryProgramFolder program;
    AppContext context;
    RecordingMessages messages;
    FakeClock clock;
    ScriptedPinger pinger;
    FakeProgramRunner runner;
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
    void closingDuringTheTestAbandonsTheUpdate();
    void mainWindowShowsItsUpdateWindow();
};

void TestTFBoot::initTestCase()
{
    QCoreApplication::setApplicationName(u"qx41058-test"_s);
}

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

    // The four panels, stacked in order, fill the 449-pixel-wide client area.
    int top = 0;
    for (const QString &name : { u"P_Title"_s, u"P_IP_Address"_s, u"P_Options"_s, u"P_Button"_s }) {
        const QWidget *panel = window.findChild<QWidget *>(name);
        QVERIFY2(panel && panel->isVisible(), qPrintable(name));
        QCOMPARE(panel->y(), top);
        top += panel->height();
    }
    QCOMPARE(window.size(), QSize(449, top));

    // A language change reselects the first option.
    options->setCurrentIndex(2);
    window.Set_Lang();
    QCOMPARE(options->currentIndex(), 0);
}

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
    fixture.typeAddress({ u"1"_s, u"2"_s, u"3"_s, u"4"_s });
    fixture.context.settings.ipaddress = ipaddress;
    fixture.context.updateOptions = UpdateOptions { 2, false };
    TFBoot &window = fixture.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE((QStringList { window.E_IP1->text(), window.E_IP2->text(), window.E_IP3->text(), window.E_IP4->text() }),
        octets);
    QCOMPARE(window.CB_Update_Options->currentIndex(), 2);
    QVERIFY(!window.CB_Update_Option_Read_Back->isChecked());
    QTRY_VERIFY(window.E_IP1->hasFocus());
}

void TestTFBoot::typedAddressReplacesThePresetOne_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("octets");

    QTest::newRow("over the default address") << u"192.168.2.205"_s << u"127.0.0.1"_s << u"127|0|0|1"_s;
    QTest::newRow("over the address of the last update") << u"127.0.0.1"_s << u"127.0.0.2"_s << u"127|0|0|2"_s;
    QTest::newRow("two bytes only") << u"10.20.30.40"_s << u"192.168"_s << u"192|168|30|40"_s;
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
    QShowEvent restored; // un-minimising: a show that comes from the window system
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(&window, &restored);
    QCOMPARE(window.E_IP1->text(), u"99"_s);
}

void TestTFBoot::updateRunsTheUpdaterWhenTheDeviceAnswers()
{
    Fixture fixture(u"R"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    window.CB_Update_Options->setCurrentIndex(1);
    window.CB_Update_Option_Read_Back->setChecked(false);

    // While the test runs, the button and the address edits take no input; the rest does.
    QList<bool> enabledDuringTest;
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
        if (progress && progress->isVisible() && progress->windowModality() == Qt::ApplicationModal)
            progressShown << progress->L_Updater_Running->text();
    };

    QTest::mouseClick(window.Btn_Update, Qt::LeftButton);

    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(!enabledDuringTest.isEmpty());
    QVERIFY(!enabledDuringTest.contains(true));
    QVERIFY(window.Btn_Update->isEnabled() && window.E_IP1->isEnabled());
    QCOMPARE(fixture.runner.started, QStringList { updaterProgramPath(fixture.program.path()) });
    QCOMPARE(fixture.runner.lastArguments, QStringList());
    QVERIFY(!fixture.runner.lastHidden);
    QVERIFY(!progressShown.isEmpty());
    QCOMPARE(progressShown.last(), u"The update program is running, please wait. Seconds elapsed: 2"_s);
    QVERIFY(!window.findChild<UpdaterProgressDialog *>() || !window.findChild<UpdaterProgressDialog *>()->isVisible());

    // Remembered as typed; the window stays open.
    QCOMPARE(fixture.context.settings.ipaddress, u"127.0.0.1"_s);
    QCOMPARE(fixture.context.updateOptions.optionIndex, 1);
    QVERIFY(!fixture.context.updateOptions.readBack);
    QVERIFY(window.isVisible());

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
    fixture.context.updateOptions = UpdateOptions { 0, true };
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, lastOctet });
    window.CB_Update_Options->setCurrentIndex(2);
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
    fixture.program.makeFolder(u"Ethernet_Update.xml"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    window.Btn_UpdateClick();

    QCOMPARE(fixture.messages.messages.size(), 1);
    QCOMPARE(fixture.messages.messages.first().kind, RecordingMessages::Kind::Error);
    QVERIFY(fixture.messages.messages.first().text.startsWith(u"Error! The update file could not be written: "_s));
    QVERIFY(fixture.messages.messages.first().text.contains(QDir::toNativeSeparators(fixture.jobPath())));
    QVERIFY(fixture.runner.started.isEmpty());
    // The test had succeeded: the address was remembered before the write.
    QCOMPARE(fixture.context.settings.ipaddress, u"127.0.0.1"_s);
}

void TestTFBoot::missingUpdaterIsReported()
{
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
    QVERIFY(text.startsWith(u"Error! The update program could not be started: "_s + updater + u'\n'));
#ifndef Q_OS_WIN
    QVERIFY(text.endsWith(u'\n' + qt_error_string(ENOENT)));
#endif
    QVERIFY(QFile::exists(fixture.jobPath()));
    QVERIFY(!window.findChild<UpdaterProgressDialog *>() || !window.findChild<UpdaterProgressDialog *>()->isVisible());
}

void TestTFBoot::closingDuringTheTestAbandonsTheUpdate()
{
    Fixture fixture(u"S"_s);
    TFBoot &window = fixture.window;
    window.show();
    fixture.typeAddress({ u"127"_s, u"0"_s, u"0"_s, u"1"_s });
    int rounds = 0;
    fixture.clock.onEvents = [&] {
        if (++rounds == 5)
            QTest::mouseClick(window.Btn_Cancel, Qt::LeftButton);
    };
    window.Btn_UpdateClick();
    QVERIFY(!window.isVisible());
    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(fixture.runner.started.isEmpty());
    QVERIFY(!QFile::exists(fixture.jobPath()));
    QVERIFY(fixture.clock.now - 1000 < 100);
}

void TestTFBoot::mainWindowShowsItsUpdateWindow()
{
    RecordingBrowser browser;
    TemporaryProgramFolder program;
    AppContext context = startedProgram(program.path());
    RecordingMessages messages;
    TFTessaroneFirmWare mainWindow(context, GuiServices { messages, browser });
    TFBoot *window = mainWindow.findChild<TFBoot *>(u"FBoot"_s);
    QVERIFY(window);
    QCOMPARE(mainWindow.FBoot, window);

    context.settings.ipaddress = u"10.20.30.40"_s;
    bool shownModal = false;
    QTimer::singleShot(0, window, [&] {
        shownModal = window->isVisible() && window->isModal();
        window->reject();
    });
    mainWindow.showUpdateWindow();
    QVERIFY(shownModal);
    QCOMPARE(window->E_IP2->text(), u"20"_s);

    // A language change reaches the update window too.
    context.texts = TextTable();
    mainWindow.Change_Language();
    QCOMPARE(window->windowTitle(), QString());
}

QTEST_MAIN(TestTFBoot)
#include "test_update_window.moc"
