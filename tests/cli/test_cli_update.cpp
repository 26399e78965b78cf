#include "common/TestSupport.h"

#include "cli/CliRun.h"
#include "cli/UpdateCommand.h"
#include "core/base/XmlTree.h"
#include "core/records/UpdateHistory.h"
#include "core/update/IcmpPinger.h"
#include "core/update/StartProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
CliRun runUpdate(const QStringList &arguments)
{
    // Runs the command through runTool with its default wait limit.
    return runTool(QStringList{QStringLiteral("update")} + arguments);
}

// The update command with a wait limit of the test's choosing.
CliRun runUpdate(const QStringList &arguments, qint64 waitLimitMs)
{
    // Bypasses runTool to hand runUpdateCommand a seam carrying the wait limit. The first list
    // entry stands as the program name.
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CliStreams streams { out, err };
    result.status = runUpdateCommand(
        QStringList { u"qx41058-cli update"_s } + arguments, streams, UpdateCommandSeams { waitLimitMs });
    // The text streams buffer their output, so they are flushed before the strings in result are
    // returned.
    out.flush();
    err.flush();
    return result;
}

// A program folder with a compiled configuration and, unless told otherwise, a stand-in updater
// that keeps a copy of the job it found and then ends as told.
struct Installation {
    explicit Installation(bool withUpdater = true, const QByteArray &ending = "exit 0")
    {
        configuration = program.makeFolder(u"PROJECTS/Plant"_s);
        // Two image files, which the command requires before it writes a job.
        program.writeFile(u"PROJECTS/Plant/bin/bank1.bin"_s, QByteArray(2048, '\0'));
        program.writeFile(u"PROJECTS/Plant/bin/bank2.bin"_s, QByteArray(213, '\0'));
        if (withUpdater) {
            // The script copies Ethernet_Update.xml, the job file, to seen.xml and then runs
            // ending. Both paths are single-quoted for the shell.
            const QString updater = program.writeFile(u"Ethernet_Update"_s,
                "#!/bin/sh\ncp '" + program.filePath(u"Ethernet_Update.xml"_s).toUtf8() + "' '"
                    + program.filePath(u"seen.xml"_s).toUtf8() + "'\n" + ending + '\n');
            // Owner-executable, so the command can start the script.
            QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QStringList arguments(const QStringList &more) const
    {
        return QStringList { configuration, u"--program-folder"_s, program.path() } + more;
    }

    TemporaryProgramFolder program;
    QString configuration;
};

// Returns why ICMP echo cannot be used here, or an empty string when a probe goes out. Tests that
// reach the updater skip on a non-empty reason.
QString icmpUnavailable()
{
#ifdef Q_OS_WIN
    // On Windows the reason is fixed, and the probe below is never reached.
    return u"the stand-in updater is a shell script"_s;
#endif
    IcmpPinger pinger;
    // Sends one probe and returns its failure text in English.
    return inEnglish(pinger.send(0x7F000001, 0, "probe"));
}
}

class TestUpdateCommand : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void refusesWithoutImages();
    void addressThatIsNoLiteral();
    void updatesThroughTheUpdater();
    void updaterEndingDecidesTheStatus_data();
    void updaterEndingDecidesTheStatus();
    void recordThatCannotBeWrittenDoesNotStopTheUpdate();
    void missingUpdater();
};

void TestUpdateCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::newRow("help") << QStringList { u"--help"_s } << 0;
    QTest::newRow("no folder") << QStringList { u"--ip"_s, u"127.0.0.1"_s } << 2;
    QTest::newRow("no address") << QStringList { u"folder"_s } << 2;
    // An option of 3, or one given as text, is a usage error with status 2.
    QTest::newRow("option 3") << QStringList { u"folder"_s, u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"3"_s } << 2;
    QTest::newRow("option text") << QStringList { u"folder"_s, u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"firmware"_s }
                                 << 2;
}

void TestUpdateCommand::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun run = runUpdate(arguments);
    QCOMPARE(run.status, status);
    // Help goes to stdout and a usage error to stderr. Either way, the usage text listing
    // --no-read-back is printed.
    QVERIFY((status == 0 ? run.out : run.err).contains(u"--no-read-back"_s));
}

void TestUpdateCommand::refusesWithoutImages()
{
    Installation installation;
    // Removing one of the two images must stop the command before it writes a job.
    QFile::remove(installation.program.filePath(u"PROJECTS/Plant/bin/bank2.bin"_s));
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }));
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(u"bank2.bin"_s));
    // The message names the missing image and points to the compile command.
    QVERIFY(run.err.contains(u"qx41058-cli compile"_s));
    QVERIFY(!QFile::exists(installation.program.filePath(u"Ethernet_Update.xml"_s)));

    const CliRun noFolder
        = runUpdate(QStringList { installation.program.filePath(u"PROJECTS/Gone"_s), u"--ip"_s, u"127.0.0.1"_s });
    QCOMPARE(noFolder.status, 1);
}

void TestUpdateCommand::addressThatIsNoLiteral()
{
    Installation installation;
    // An address that does not parse as a literal is refused with the fixed message before any job
    // file is written.
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.a"_s }));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, u"Error!!! Check the Ip Address\n"_s);
    QVERIFY(!QFile::exists(installation.program.filePath(u"Ethernet_Update.xml"_s)));
}

void TestUpdateCommand::updatesThroughTheUpdater()
{
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));
    Installation installation;
    const CliRun run
        = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"2"_s, u"--no-read-back"_s }));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.contains(u"The update program ended with status 0 after "_s));

    // The updater found the job in place when it ran.
    const XmlReadResult job = readXmlFile(installation.program.filePath(u"seen.xml"_s));
    QVERIFY2(job.ok(), qPrintable(inEnglish(job.describeError())));
    QCOMPARE(job.root->childText(u"IP_Address_Dev"), u"127.0.0.1"_s);
    const XmlElement *operations = job.root->firstChild(u"Operations");
    // Two operations are expected, the first naming bank1.bin in native separators. With
    // --no-read-back, the second's Ope_Read_Back is 0.
    QCOMPARE(operations->children.size(), 2);
    QCOMPARE(operations->children.at(0).childText(u"Ope_FileName"),
        QDir::toNativeSeparators(installation.configuration + u"/bin/bank1.bin"_s));
    QCOMPARE(operations->children.at(1).childText(u"Ope_Read_Back"), u"0"_s);
}

void TestUpdateCommand::updaterEndingDecidesTheStatus_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<qint64>("limitMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");

    QTest::newRow("ended 0") << QByteArray("exit 0") << qint64(60000) << 0
                             << u"The update program ended with status 0 after "_s;
    // A non-zero status from the updater makes the command fail with status 1.
    QTest::newRow("ended 3") << QByteArray("exit 3") << qint64(60000) << 1
                             << u"The update program ended with status 3 after "_s;
    // Lets go of the test's output, so the test runner does not wait for the sleeper.
    QTest::newRow("still running") << QByteArray("exec >/dev/null 2>&1 </dev/null\nsleep 3") << qint64(400) << 1
                                   << u"The update program is still running after 0.4 s"_s;
}

void TestUpdateCommand::updaterEndingDecidesTheStatus()
{
    QFETCH(QByteArray, ending);
    QFETCH(qint64, limitMs);
    QFETCH(int, status);
    QFETCH(QString, told);
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));

    Installation installation(true, ending);
    // The overload with a wait limit, so the still-running row does not wait out the sleep.
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }), limitMs);
    QCOMPARE(run.status, status);
    // Success on stdout; anything else on stderr, where scripts look for it.
    const QString &where = status == 0 ? run.out : run.err;
    QVERIFY2(where.contains(told), qPrintable(run.out + run.err));
    if (status != 0)
        QVERIFY(!run.out.contains(u"ended with status"_s));

    // Every run of the updater leaves its record, whatever the updater did.
    const QList<HistoryEntry> history = UpdateHistory::list(installation.configuration);
    QCOMPARE(history.size(), 1);
    QVERIFY2(history.first().ok(), qPrintable(inEnglish(history.first().error)));
    // The record folder printed on stdout must be the one history finds, even when the command
    // failed.
    QVERIFY(run.out.contains(u"Update record written to "_s + QDir::toNativeSeparators(history.first().folder)));
    const UpdateRecord &record = *history.first().record;
    QCOMPARE(record.deviceAddress, u"127.0.0.1"_s);
    // With no --option given, the record holds firmware and configuration.
    QCOMPARE(record.option, UpdateOption::FirmwareAndConfiguration);
    QCOMPARE(record.updater.succeeded(), status == 0);
    // ended is false only when the wait limit ran out: the 400 ms row. The 60000 ms rows end in
    // time.
    QCOMPARE(record.updater.ended, limitMs > 1000);
}

void TestUpdateCommand::recordThatCannotBeWrittenDoesNotStopTheUpdate()
{
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));
    Installation installation;
    // Permissions do not stop root; a file where the folder should be does.
    installation.program.writeFile(u"PROJECTS/Plant/updates"_s, "in the way");
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }));
    // Writing the record fails, but the update still runs and its success gives status 0. The
    // record failure goes to stderr alone.
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(u"The update program ended with status 0 after "_s));
    QCOMPARE(run.err,
        u"The update record could not be written: Cannot create the folder "_s
            + QDir::toNativeSeparators(installation.program.filePath(u"PROJECTS/Plant/updates"_s)) + u'\n');
}

void TestUpdateCommand::missingUpdater()
{
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));
    // No updater script is written.
    Installation installation(false);
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }));
    QCOMPARE(run.status, 1);
    // The message gives the path where the updater was looked for, then the system's text for a
    // missing file.
    QCOMPARE(run.err,
        u"Error! The update program could not be started: "_s + updaterProgramPath(installation.program.path()) + u'\n'
            + qt_error_string(ENOENT) + u'\n');
}

QTEST_GUILESS_MAIN(TestUpdateCommand)
#include "test_cli_update.moc"
