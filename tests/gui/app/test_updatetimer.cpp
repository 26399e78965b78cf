/*
 * Tests the main window's periodic check for a newer version against a scripted HTTP server. The
 * fixture writes the internet and update options, and optionally a language, before the context
 * starts, then points the window's version check at the scripted client. Tests call the tick slot
 * directly, or let the timer fire, then answer the recorded requests by their index. After that
 * they check the timer's state and interval, the visibility and markup of the update link, and the
 * URLs handed to the browser. A tick sends one request and stops the timer; the answer re-arms it
 * with the 7200000 ms interval when both options still allow it.
 */
#include "common/RecordingBrowser.h"
#include "common/ScriptedHttpClient.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "core/app/VersionCheck.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/app/TFTessaroneFirmWare.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A program folder whose settings file allows what the row says, and the main window on it,
// asking a scripted server.
struct MainWindowFixture {
    // The settings file is written before startedProgram so the new context reads these options.
    // The version server gets the scripted client, a base URL and a 10000 ms timeout, which the
    // request later carries.
    explicit MainWindowFixture(bool internet, bool update, const QByteArray &language = {})
    {
        StoredSettings stored;
        stored.settings.enable_internet = internet;
        stored.settings.enable_update = update;
        if (!language.isEmpty()) {
            folder.writeFile(u"LANGUAGE/Test.lng"_s, language);
            stored.settings.language = u"Test"_s;
        }
        writeSettingsFile(settingsFilePath(folder.path()), stored);
        context = std::make_unique<AppContext>(startedProgram(folder.path()));
        window = std::make_unique<TFTessaroneFirmWare>(*context, GuiServices{messages, browser});
        window->setVersionServer({&http, QUrl(u"http://version.test"_s), 10000});
    }

    // Members are destroyed in reverse order, so window goes before context and before the
    // messages and browser it was given.
    TemporaryProgramFolder folder;
    RecordingMessages messages;
    RecordingBrowser browser;
    ScriptedHttpClient http;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TFTessaroneFirmWare> window;
};

// The page the update link must point to and the browser must receive.
const QUrl downloadPage(u"http://version.test/Home/download/download.asp#QH41058"_s);
}

// Each slot builds its own fixture, so no timer or request state carries over between tests.
class TestUpdateTimer : public QObject {
    Q_OBJECT

private slots:
    void armedAtStartOnlyWhenBothAllowed_data();
    void armedAtStartOnlyWhenBothAllowed();
    void tickAsksOnceAndWaitsForTheAnswer();
    void answersShowOrHideTheLink();
    void optionsTurnedOffWhileWaitingKeepTheTimerOff();
    void armingARunningTimerKeepsItsCount();
    void optionsOkArmsAndKeepsTheLongInterval();
    void timerTickReachesTheServer();
    void announcementCannotInjectMarkup();
};

void TestUpdateTimer::armedAtStartOnlyWhenBothAllowed_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("armed");
    QTest::newRow("both") << true << true << true;
    QTest::newRow("update without internet") << false << true << false;
    QTest::newRow("internet without update") << true << false << false;
    QTest::newRow("neither") << false << false << false;
}

// The timer starts with a 60000 ms interval and the link hidden, whatever the options say.
void TestUpdateTimer::armedAtStartOnlyWhenBothAllowed()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, armed);
    MainWindowFixture fixture(internet, update);
    QCOMPARE(fixture.window->Timer_Update->isActive(), armed);
    QCOMPARE(fixture.window->Timer_Update->interval(), 60000);
    QVERIFY(fixture.window->LL_Update->isHidden());
}

void TestUpdateTimer::tickAsksOnceAndWaitsForTheAnswer()
{
    MainWindowFixture fixture(true, true);
    TFTessaroneFirmWare &window = *fixture.window;
    window.Timer_UpdateTimer();
    QCOMPARE(fixture.http.requests.size(), 1);
    QCOMPARE(fixture.http.requests.first().request.url, QUrl(u"http://version.test/home/download/GetversionSW.asp?nomesw=QX41058"_s));
    QCOMPARE(fixture.http.requests.first().request.timeoutMs, 10000);

    // While the answer is awaited no tick can come, and re-arming does not bring one.
    QVERIFY(!window.Timer_Update->isActive());
    // Arming while an answer is outstanding must not restart the timer; the second tick then sends
    // nothing.
    window.armUpdateTimer();
    QVERIFY(!window.Timer_Update->isActive());
    window.Timer_UpdateTimer();
    QCOMPARE(fixture.http.requests.size(), 1);

    // Answering request 0 re-arms the timer with the long interval of 7200000 ms.
    fixture.http.answer(0, "VER. 1.006");
    QVERIFY(window.Timer_Update->isActive());
    QCOMPARE(window.Timer_Update->interval(), 7200000);
}

void TestUpdateTimer::answersShowOrHideTheLink()
{
    MainWindowFixture fixture(true, true);
    TFTessaroneFirmWare &window = *fixture.window;

    window.Timer_UpdateTimer();
    fixture.http.answer(0, "VER. 1.007");
    QVERIFY(!window.LL_Update->isHidden());
    QCOMPARE(window.LL_Update->text(),
             u"<a href=\"%1\">%2</a>"_s.arg(downloadPage.toString(), u"New Version Available. Click Here for more Details"_s));
    // Emitting the signal stands for a click on the link; the recording browser collects the URL.
    emit window.LL_Update->linkActivated(downloadPage.toString());
    QCOMPARE(fixture.browser.opened, QList<QUrl>{downloadPage});

    // The link stays until the next check, which says no.
    window.Timer_UpdateTimer();
    // Requests accumulate in the client, so the second check is answered at index 1.
    fixture.http.answer(1, "VER. 0.000");
    QVERIFY(window.LL_Update->isHidden());

    // A failed request says no as well, without a message.
    window.Timer_UpdateTimer();
    // An empty answer counts as a failed request.
    fixture.http.answer(2, QByteArray());
    QVERIFY(window.LL_Update->isHidden());
    QVERIFY(fixture.messages.messages.isEmpty());
}

void TestUpdateTimer::optionsTurnedOffWhileWaitingKeepTheTimerOff()
{
    MainWindowFixture fixture(true, true);
    TFTessaroneFirmWare &window = *fixture.window;
    window.Timer_UpdateTimer();
    // Internet is switched off in the context while the answer is awaited. The answer must still
    // update the link and the interval, but not start the timer.
    fixture.context->settings.enable_internet = false;
    window.armUpdateTimer();
    fixture.http.answer(0, "VER. 1.007");
    QVERIFY(!window.Timer_Update->isActive());
    QCOMPARE(window.Timer_Update->interval(), 7200000);
    QVERIFY(!window.LL_Update->isHidden());
}

void TestUpdateTimer::armingARunningTimerKeepsItsCount()
{
    MainWindowFixture fixture(true, true);
    QTimer *timer = fixture.window->Timer_Update;
    // A positive timerId means the timer runs. The same id after arming shows it was not
    // restarted, which would have reset its count.
    const int running = timer->timerId();
    QVERIFY(running > 0);
    fixture.window->armUpdateTimer();
    QCOMPARE(timer->timerId(), running);
}

void TestUpdateTimer::optionsOkArmsAndKeepsTheLongInterval()
{
    MainWindowFixture fixture(true, true);
    TFTessaroneFirmWare &window = *fixture.window;
    window.Timer_UpdateTimer();
    fixture.http.answer(0, "VER. 1.006");

    // The zero-delay shot fills the modal options dialog once Btn_Click opens it. It clicks the
    // internet check box near its left edge only when its state differs, then clicks OK; Btn_Click
    // returns after the dialog closes.
    const auto runOptions = [&](bool internet) {
        QTimer::singleShot(0, &window, [&window, internet] {
            TFSoftOptions *options = window.FSoftOptions;
            if (options->CB_En_Con->isChecked() != internet)
                QTest::mouseClick(options->CB_En_Con, Qt::LeftButton, {}, QPoint(4, options->CB_En_Con->height() / 2));
            QTest::mouseClick(options->Btn_OK, Qt::LeftButton);
        });
        window.Btn_Click(window.Btn_Opz);
    };

    // Internet off: the update tick stays stored, but no check runs.
    runOptions(false);
    QVERIFY(!fixture.context->settings.enable_internet);
    QVERIFY(fixture.context->settings.enable_update);
    QVERIFY(!window.Timer_Update->isActive());
    // The choice is also written to the settings file, with the update option kept.
    const StoredSettings stored = readSettingsFile(fixture.context->settingsPath());
    QVERIFY(!stored.settings.enable_internet);
    QVERIFY(stored.settings.enable_update);

    runOptions(true);
    QVERIFY(window.Timer_Update->isActive());
    QCOMPARE(window.Timer_Update->interval(), 7200000);
}

void TestUpdateTimer::timerTickReachesTheServer()
{
    MainWindowFixture fixture(true, true);
    // A 1 ms interval lets the real timer fire; QTRY_COMPARE keeps processing events until the
    // request appears.
    fixture.window->Timer_Update->setInterval(1);
    QTRY_COMPARE(fixture.http.requests.size(), 1);
    QVERIFY(!fixture.window->Timer_Update->isActive());
}

void TestUpdateTimer::announcementCannotInjectMarkup()
{
    // Text 19 carries markup and a foreign link. It must show escaped inside the caption, and the
    // caption's only anchor must be the download page.
    MainWindowFixture fixture(true, true, "STR19 = \xC2\xB6<b>New</b> <a href=\"http://evil.test\">release</a>\xC2\xB6\r\n");
    QCOMPARE(fixture.context->texts(19), u"<b>New</b> <a href=\"http://evil.test\">release</a>"_s);
    fixture.window->Timer_UpdateTimer();
    fixture.http.answer(0, "VER. 1.007");
    const QString caption = fixture.window->LL_Update->text();
    QVERIFY(!caption.contains(u"evil.test\">"_s));
    QVERIFY(caption.contains(u"&lt;b&gt;New&lt;/b&gt;"_s));
    QVERIFY(caption.startsWith(u"<a href=\"%1\">"_s.arg(downloadPage.toString())));
}

QTEST_MAIN(TestUpdateTimer)
#include "test_updatetimer.moc"
