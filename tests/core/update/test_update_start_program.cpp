// Start_Program with the real program starter and stand-in updaters written by the test.

#include "common/TestSupport.h"

#include "core/update/NativeProgramRunner.h"
#include "core/update/StartProgram.h"
#include "core/update/SteadyClock.h"
#include "core/text/TextTable.h"

#include <QFile>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
// Writes a shell script standing in for the updater; returns its path.
QString writeUpdater(const TemporaryProgramFolder &folder, const QByteArray &body, bool executable = true)
{
    // The script is written under the updater's own file name, with a shell line first so that the
    // system can run it.
    const QString path = folder.writeFile(u"Ethernet_Update"_s, "#!/bin/sh\n" + body);
    // Only the owner's bits are set; without the execute bit the start fails with EACCES.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}
}

class TestStartProgram : public QObject {
    Q_OBJECT
private slots:
    void updaterThatEndsAtOnce_data();
    void updaterThatEndsAtOnce();
    void updaterThatCannotStart_data();
    void updaterThatCannotStart();
    void updaterThatOutlastsTheLimitKeepsRunning();
    void secondsForAPerson_data();
    void secondsForAPerson();
};

void TestStartProgram::updaterThatEndsAtOnce_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");

    QTest::newRow("status 0") << QByteArray("exit 0") << 0 << u"The update program ended with status 0 after "_s;
    QTest::newRow("status 3") << QByteArray("exit 3") << 3 << u"The update program ended with status 3 after "_s;
    // Killed: not a status of its own, and never taken for success.
    QTest::newRow("killed") << QByteArray("kill -9 $$") << 128 + 9
                            << u"The update program ended with status 137 after "_s;
}

void TestStartProgram::updaterThatEndsAtOnce()
{
    QFETCH(QByteArray, ending);
    QFETCH(int, status);
    QFETCH(QString, told);

    TemporaryProgramFolder folder;
    const QString marker = folder.filePath(u"arguments"_s);
    // The script writes its argument count to the marker file before it ends as the case asks.
    const QString program = writeUpdater(folder, "echo \"$#\" > '" + marker.toUtf8() + "'\n" + ending + '\n');
    // updaterProgramPath of the folder must resolve to this same file; updaterThatCannotStart
    // relies on that path for the missing case.
    QCOMPARE(updaterProgramPath(folder.path()), program);

    NativeProgramRunner runner;
    SteadyClock clock(SteadyClock::Events::Ignore);
    // A limit far beyond the script's run: returning before it means the end was seen.
    const qint64 limitMs = 60000;
    const ProgramRunOutcome outcome = Start_Program(runner, clock, program, {}, false, limitMs);
    QVERIFY2(outcome.started, qPrintable(outcome.failure));
    QVERIFY(outcome.ended);
    // For the killed case the status is 137, the shell's 128 plus signal 9, and it must not count
    // as success.
    QCOMPARE(outcome.exitStatus, status);
    QCOMPARE(outcome.succeeded(), status == 0);
    QVERIFY(outcome.elapsedMs < limitMs);
    TextTable texts;
    texts.Default_Texts();
    QVERIFY2(outcome.describe(texts).startsWith(told), qPrintable(outcome.describe(texts)));
    // Whatever the duration, describe ends with seconds as its unit.
    QVERIFY(outcome.describe(texts).endsWith(u" s"_s));
    QCOMPARE(readWholeFile(marker), QByteArray("0\n")); // started without arguments
}

void TestStartProgram::updaterThatCannotStart_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("error");

    QTest::newRow("missing") << false << ENOENT;
    // Even root may not run a file without any execute permission.
    QTest::newRow("not executable") << true << EACCES;
}

void TestStartProgram::updaterThatCannotStart()
{
    QFETCH(bool, exists);
    QFETCH(int, error);

    TemporaryProgramFolder folder;
    // The path is taken before any file exists, so the "missing" case starts a program that is not
    // there.
    const QString program = updaterProgramPath(folder.path());
    if (exists)
        writeUpdater(folder, "exit 0\n", false);
    NativeProgramRunner runner;
    SteadyClock clock(SteadyClock::Events::Ignore);
    const ProgramRunOutcome outcome = Start_Program(runner, clock, program, {}, false, 1000);
    QVERIFY(!outcome.started);
    QVERIFY(!outcome.ended);
    // The failure is the system's text for the expected error number.
    QCOMPARE(outcome.failure, qt_error_string(error));
}

void TestStartProgram::updaterThatOutlastsTheLimitKeepsRunning()
{
    TemporaryProgramFolder folder;
    const QString done = folder.filePath(u"done"_s);
    // Lets go of the test's output at once, so the test runner does not wait for it.
    const QString program
        = writeUpdater(folder, "exec >/dev/null 2>&1 </dev/null\nsleep 2\ntouch '" + done.toUtf8() + "'\n");
    NativeProgramRunner runner;
    SteadyClock clock(SteadyClock::Events::Ignore);
    const qint64 limitMs = 300;
    const ProgramRunOutcome outcome = Start_Program(runner, clock, program, {}, false, limitMs);
    QVERIFY(outcome.started);
    QVERIFY(!outcome.ended);
    QVERIFY(!outcome.succeeded());
    QVERIFY(outcome.elapsedMs >= limitMs);
    TextTable texts;
    texts.Default_Texts();
    // 300 ms is shown as "0.3" by secondsText.
    QCOMPARE(outcome.describe(texts), u"The update program is still running after 0.3 s; it was left running"_s);

    // Left running: it finishes its work after the wait has given up on it.
    QVERIFY(!QFile::exists(done));
    // The file appears later only if the program was not stopped when the wait ended; it has up to
    // 10 s to do so.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 10000);
}

// secondsText rounds to one decimal and drops a trailing ".0": 2340 ms gives "2.3", 2960 ms gives
// 2.96 rounded to "3", and 10 ms gives "0".
void TestStartProgram::secondsForAPerson_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("the limit") << qint64(150000) << u"150"_s;
    QTest::newRow("at once") << qint64(10) << u"0"_s;
    QTest::newRow("tenths") << qint64(2340) << u"2.3"_s;
    QTest::newRow("rounds up to a whole second") << qint64(2960) << u"3"_s;
}

void TestStartProgram::secondsForAPerson()
{
    QFETCH(qint64, ms);
    QFETCH(QString, seconds);
    QCOMPARE(secondsText(ms), seconds);
}

QTEST_GUILESS_MAIN(TestStartProgram)
#include "test_update_start_program.moc"
