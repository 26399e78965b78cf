#include "common/TestSupport.h"

#include "cli/CliRun.h"
#include "core/base/XmlTree.h"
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
    return runTool(QStringList{QStringLiteral("update")} + arguments);
}

// A program folder with a compiled configuration and, unless told otherwise, a stand-in updater
// that keeps a copy of the job it found.
struct Installation {
    explicit Installation(bool withUpdater = true)
    {
        configuration = program.makeFolder(u"PROJECTS/Plant"_s);
        program.writeFile(u"PROJECTS/Plant/bin/bank1.bin"_s, QByteArray(2048, '\0'));
        program.writeFile(u"PROJECTS/Plant/bin/bank2.bin"_s, QByteArray(213, '\0'));
        if (withUpdater) {
            const QString updater = program.writeFile(u"Ethernet_Update"_s,
                "#!/bin/sh\ncp '" + program.filePath(u"Ethernet_Update.xml"_s).toUtf8() + "' '"
                    + program.filePath(u"seen.xml"_s).toUtf8() + "'\n");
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

QString icmpUnavailable()
{
#ifdef Q_OS_WIN
    return u"the stand-in updater is a shell script"_s;
#endif
    IcmpPinger pinger;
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
    void missingUpdater();
};

void TestUpdateCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::newRow("help") << QStringList { u"--help"_s } << 0;
    QTest::newRow("no folder") << QStringList { u"--ip"_s, u"127.0.0.1"_s } << 2;
    QTest::newRow("no address") << QStringList { u"folder"_s } << 2;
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
    QVERIFY((status == 0 ? run.out : run.err).contains(u"--no-read-back"_s));
}

void TestUpdateCommand::refusesWithoutImages()
{
    Installation installation;
    QFile::remove(installation.program.filePath(u"PROJECTS/Plant/bin/bank2.bin"_s));
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }));
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(u"bank2.bin"_s));
    QVERIFY(run.err.contains(u"qx41058-cli compile"_s));
    QVERIFY(!QFile::exists(installation.program.filePath(u"Ethernet_Update.xml"_s)));

    const CliRun noFolder
        = runUpdate(QStringList { installation.program.filePath(u"PROJECTS/Gone"_s), u"--ip"_s, u"127.0.0.1"_s });
    QCOMPARE(noFolder.status, 1);
}

void TestUpdateCommand::addressThatIsNoLiteral()
{
    Installation installation;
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
    QVERIFY(run.out.contains(u"ended after"_s));

    // The updater found the job in place when it ran.
    const XmlReadResult job = readXmlFile(installation.program.filePath(u"seen.xml"_s));
    QVERIFY2(job.ok(), qPrintable(inEnglish(job.describeError())));
    QCOMPARE(job.root->childText(u"IP_Address_Dev"), u"127.0.0.1"_s);
    const XmlElement *operations = job.root->firstChild(u"Operations");
    QCOMPARE(operations->children.size(), 2);
    QCOMPARE(operations->children.at(0).childText(u"Ope_FileName"),
        QDir::toNativeSeparators(installation.configuration + u"/bin/bank1.bin"_s));
    QCOMPARE(operations->children.at(1).childText(u"Ope_Read_Back"), u"0"_s);
}

void TestUpdateCommand::missingUpdater()
{
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));
    Installation installation(false);
    const CliRun run = runUpdate(installation.arguments({ u"--ip"_s, u"127.0.0.1"_s }));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
        u"Error! The update program could not be started: "_s + updaterProgramPath(installation.program.path()) + u'\n'
            + qt_error_string(ENOENT) + u'\n');
}

QTEST_GUILESS_MAIN(TestUpdateCommand)
#include "test_cli_update.moc"
