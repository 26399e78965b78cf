// Update records: what an update run through a stand-in updater leaves behind, how records are
// read back, and how damaged ones are named.

#include "common/TestSupport.h"

#include "core/records/UpdateHistory.h"
#include "core/records/UpdateRecordWriter.h"
#include "core/text/TextTable.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/StartProgram.h"
#include "core/update/SteadyClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Lowercase hexadecimal SHA-256 of the bytes, the form the record's firmware entry is compared
// with.
QByteArray sha256(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// A program folder with the firmware, a configuration with its files and images, and a stand-in
// updater that changes the configuration's files while it runs and then ends as told.
struct Installation {
    // The updater is a shell script that appends a line to each of the four configuration files
    // and then runs the given ending, such as exit 1 or a sleep, so each test decides how the run
    // ends; owner read, write and execute permissions let it be started directly.
    explicit Installation(const QByteArray &ending = "exit 0")
    {
        firmware = program.writeFile(u"MASTER/Sim41058.sim"_s, QByteArray(5000, 'F'));
        configuration = program.makeFolder(u"PROJECTS/Plant"_s);
        files = {
            { u"bin/bank1.bin"_s, QByteArray(2048, '\1') },
            { u"bin/bank2.bin"_s, QByteArray(213, '\2') },
            { u"ParGen.xml"_s, "<Par_Gen><MQTT_Server_URL>broker</MQTT_Server_URL></Par_Gen>" },
            { u"MQTT_Set_Topic.xml"_s, "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic>" },
        };
        // Files are created under PROJECTS/Plant keeping their subfolders, so the two images lie
        // in bin.
        for (const auto &[name, content] : files)
            program.writeFile(u"PROJECTS/Plant/"_s + name, content);
        QByteArray script = "#!/bin/sh\n";
        for (const auto &[name, content] : files)
            script += "echo changed >> '" + QDir(configuration).filePath(name).toUtf8() + "'\n";
        updater = program.writeFile(u"Ethernet_Update"_s, script + ending + '\n');
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    UpdateJob job(UpdateOption option, bool readBack) const
    {
        UpdateJob made;
        made.deviceAddress = u"127.0.0.1"_s;
        made.option = option;
        made.readBack = readBack;
        made.masterFolder = program.filePath(u"MASTER"_s);
        made.configurationFolder = configuration;
        return made;
    }

    // Runs the updater with no arguments and waits at most limitMs, returning whether it started
    // and ended and with what status.
    ProgramRunOutcome run(qint64 limitMs) const
    {
        NativeProgramRunner runner;
        SteadyClock clock(SteadyClock::Events::Ignore);
        return Start_Program(runner, clock, updater, {}, false, limitMs);
    }

    QString updates() const { return UpdateHistory::updatesFolder(configuration); }

    TemporaryProgramFolder program;
    QString firmware;
    QString configuration;
    QString updater;
    // Paths relative to the configuration folder with their original content, used to create the
    // files and later to check the copies in a record.
    QList<std::pair<QString, QByteArray>> files;
};

// Writes a record of a finished run with the given details, for the tests of reading.
QString writeRecord(const Installation &installation, const QDateTime &time, const QString &address,
    UpdateOption option, int exitStatus)
{
    UpdateJob job = installation.job(option, true);
    job.deviceAddress = address;
    UpdateRecordWriter writer(job, time);
    ProgramRunOutcome outcome;
    outcome.started = true;
    outcome.ended = true;
    outcome.exitStatus = exitStatus;
    outcome.elapsedMs = 1200;
    outcome.limitMs = updaterWaitLimitMs;
    if (const UserText failure = writer.write(outcome); !failure.isEmpty())
        qFatal("%s", qPrintable(inEnglish(failure)));
    return writer.folder();
}
}

class TestUpdateRecords : public QObject {
    Q_OBJECT
private slots:
    void recordKeepsWhatTheJobSent_data();
    void recordKeepsWhatTheJobSent();
    void recordsOfOneSecondAreKeptApart();
    void recordThatCannotBeWrittenLeavesNothing_data();
    void recordThatCannotBeWrittenLeavesNothing();
    void damagedRecordsAreNamed_data();
    void damagedRecordsAreNamed();
    void lastConfigurationUpdateOfAnAddress();
};

void TestUpdateRecords::recordKeepsWhatTheJobSent_data()
{
    // Options are given as integers and cast to UpdateOption: 0 for firmware and configuration, 1
    // for firmware only, 2 for configuration only; told is the start of the expected ending text.
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<qint64>("limitMs");
    QTest::addColumn<QString>("told");

    QTest::newRow("firmware + configuration, read back, ended 0")
        << 0 << true << QByteArray("exit 0") << qint64(60000) << u"The update program ended with status 0 after "_s;
    QTest::newRow("firmware, no read back, ended 1")
        << 1 << false << QByteArray("exit 1") << qint64(60000) << u"The update program ended with status 1 after "_s;
    // Lets go of the test's output, so the test runner does not wait for the sleeper.
    QTest::newRow("configuration, read back, still running")
        << 2 << true << QByteArray("exec >/dev/null 2>&1 </dev/null\nsleep 3") << qint64(300)
        << u"The update program is still running after 0.3 s"_s;
    QTest::newRow("configuration, no read back, ended 0")
        << 2 << false << QByteArray("exit 0") << qint64(60000) << u"The update program ended with status 0 after "_s;
}

void TestUpdateRecords::recordKeepsWhatTheJobSent()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QByteArray, ending);
    QFETCH(qint64, limitMs);
    QFETCH(QString, told);

    Installation installation(ending);
    const UpdateJob job = installation.job(UpdateOption(option), readBack);
    const QDateTime time(QDate(2025, 1, 14), QTime(9, 30, 15, 123), Qt::UTC);
    // The writer is made before the updater runs, and the copies it keeps must still match the
    // files as they were before the script appended to them.
    UpdateRecordWriter writer(job, time);
    const ProgramRunOutcome outcome = installation.run(limitMs);
    QVERIFY(outcome.started);
    QCOMPARE(writer.write(outcome), UserText());

    // A file name on every system: no colon in the time.
    QCOMPARE(writer.folder(), QDir(installation.updates()).filePath(u"20250114T093015Z_127.0.0.1"_s));
    const HistoryEntry entry = UpdateHistory::read(writer.folder(), true);
    QVERIFY2(entry.ok(), qPrintable(inEnglish(entry.error)));
    const UpdateRecord &record = *entry.record;
    QCOMPARE(record.time, time);
    QCOMPARE(record.deviceAddress, u"127.0.0.1"_s);
    QCOMPARE(int(record.option), option);
    QCOMPARE(record.readBack, readBack);
    QCOMPARE(record.programVersion, u"1.006"_s);
    // The configuration is recorded by its folder's name, Plant.
    QCOMPARE(record.configuration, u"Plant"_s);
    TextTable texts;
    texts.Default_Texts();
    // The ending text is built from a TextTable filled with its default texts.
    QVERIFY2(record.endingText(texts).startsWith(told), qPrintable(record.endingText(texts)));
    QCOMPARE(record.updater.succeeded(), outcome.succeeded());

    // The firmware is named and hashed, never copied.
    const RecordedFile *firmware = record.file(RecordedFile::Role::Firmware);
    // A firmware entry exists for options 0 and 1 and is absent for a configuration-only update.
    QCOMPARE(firmware != nullptr, option != 2);
    if (firmware) {
        QVERIFY(!firmware->copied);
        QCOMPARE(firmware->name, u"Sim41058.sim"_s);
        QCOMPARE(firmware->sha256, sha256(readWholeFile(installation.firmware)));
        QVERIFY(!QFile::exists(QDir(writer.folder()).filePath(u"Sim41058.sim"_s)));
    }
    // The images only when they were sent; the sources always; each as it was when the updater
    // started, although the updater changed them all.
    QStringList expected { u"ParGen.xml"_s, u"MQTT_Set_Topic.xml"_s, u"record.json"_s };
    // Copies are stored without their subfolders, so bin/bank1.bin becomes bank1.bin; the images
    // are left out only for the firmware-only option.
    if (option != 1)
        expected << u"bank1.bin"_s << u"bank2.bin"_s;
    QStringList present = QDir(writer.folder()).entryList(QDir::Files);
    expected.sort();
    present.sort();
    QCOMPARE(present, expected);
    for (const auto &[name, content] : installation.files) {
        const QString copy = QDir(writer.folder()).filePath(QFileInfo(name).fileName());
        // Each copy present must hold the content from before the run, without the appended line.
        if (QFile::exists(copy))
            QCOMPARE(readWholeFile(copy), content);
    }

    // The summary is plain JSON a program can read without this one.
    const QJsonObject summary = QJsonDocument::fromJson(readWholeFile(QDir(writer.folder()).filePath(u"record.json"_s))).object();
    QCOMPARE(summary.value(u"format"_s).toString(), u"qx41058-update-record"_s);
    QCOMPARE(summary.value(u"formatVersion"_s).toInt(), 1);
    QCOMPARE(summary.value(u"time"_s).toString(), u"2025-01-14T09:30:15.123Z"_s);
    // The summary's updater.ended follows the outcome, so a run still going at its limit is
    // recorded as not ended.
    QCOMPARE(summary.value(u"updater"_s).toObject().value(u"ended"_s).toBool(), outcome.ended);
}

void TestUpdateRecords::recordsOfOneSecondAreKeptApart()
{
    Installation installation;
    const QDateTime time(QDate(2025, 1, 14), QTime(9, 30, 15), Qt::UTC);
    const QString first = writeRecord(installation, time, u"127.0.0.1"_s, UpdateOption::Configuration, 0);
    // Two records of one address in the same second: the second folder gets the suffix _2 instead
    // of replacing the first.
    const QString second = writeRecord(installation, time, u"127.0.0.1"_s, UpdateOption::Configuration, 3);
    QVERIFY(first != second);
    QVERIFY(second.endsWith(u"_127.0.0.1_2"_s));
    const QList<HistoryEntry> history = UpdateHistory::list(installation.configuration);
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.first().folder, second); // the later of the two first
}

void TestUpdateRecords::recordThatCannotBeWrittenLeavesNothing_data()
{
    QTest::addColumn<bool>("updatesIsAFile");
    QTest::addColumn<qint64>("fileSizeLimit");

    // A plain file where the updates folder should be makes creating the record fail; -1 means no
    // size limit is set.
    QTest::newRow("updates is a file") << true << qint64(-1);
    // Runs out of room in the middle of the copies, as on a full disk.
    QTest::newRow("disk full") << false << qint64(1024);
}

void TestUpdateRecords::recordThatCannotBeWrittenLeavesNothing()
{
    QFETCH(bool, updatesIsAFile);
    QFETCH(qint64, fileSizeLimit);

    Installation installation;
    if (updatesIsAFile)
        installation.program.writeFile(u"PROJECTS/Plant/updates"_s, "not a folder");
    else
        QDir().mkpath(installation.updates());
    UpdateRecordWriter writer(installation.job(UpdateOption::FirmwareAndConfiguration, true));
    ProgramRunOutcome outcome;
    outcome.started = outcome.ended = true;
    outcome.exitStatus = 0;
    UserText failure;
    {
        // The size limit is set only for positive values and lasts to the end of the block; where
        // it cannot be set the row is skipped, not passed.
        std::optional<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            limit.emplace(fileSizeLimit);
            if (!limit->isActive())
                QSKIP("the file size limit cannot be set here");
        }
        failure = writer.write(outcome);
    }
    QVERIFY(!failure.isEmpty());
    // The message names the updates folder in the platform's separators, and folder() stays empty
    // when no record was made.
    QVERIFY2(inEnglish(failure).contains(QDir::toNativeSeparators(installation.updates())), qPrintable(inEnglish(failure)));
    QVERIFY(writer.folder().isEmpty());
    // No half record is left to be taken for a whole one.
    if (!updatesIsAFile)
        QCOMPARE(QDir(installation.updates()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestUpdateRecords::damagedRecordsAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is removed
    QTest::addColumn<QString>("reason");

    // Each row damages one file of the older record and gives text the read error must contain: a
    // missing, unreadable, foreign or too new summary, or a copy whose content or presence no
    // longer matches record.json.
    QTest::newRow("no summary") << u"record.json"_s << QByteArray() << u"no record.json"_s;
    QTest::newRow("not JSON") << u"record.json"_s << QByteArray("{\"format\": ") << u"record.json is not valid JSON"_s;
    QTest::newRow("foreign JSON") << u"record.json"_s << QByteArray("{\"name\": \"something else\"}")
                                  << u"record.json is not the summary of an update record"_s;
    QTest::newRow("newer format") << u"record.json"_s
                                  << QByteArray("{\"format\": \"qx41058-update-record\", \"formatVersion\": 2}")
                                  << u"format version 2, newer than this program reads (1)"_s;
    QTest::newRow("copy changed") << u"ParGen.xml"_s << QByteArray("<Par_Gen/>")
                                  << u"ParGen.xml does not match its SHA-256 in record.json"_s;
    QTest::newRow("copy missing") << u"bank2.bin"_s << QByteArray() << u"bank2.bin is missing from the record"_s;
}

void TestUpdateRecords::damagedRecordsAreNamed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    Installation installation;
    const QDateTime older(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    // The damaged record is one day older and of another address than the sound one, so the
    // listing, newest first, puts it second.
    const QString damaged = writeRecord(installation, older, u"127.0.0.1"_s, UpdateOption::Configuration, 0);
    const QString sound = writeRecord(installation, older.addDays(1), u"127.0.0.2"_s, UpdateOption::Configuration, 0);
    const QString path = QDir(damaged).filePath(file);
    QFile::remove(path);
    if (!content.isEmpty())
        installation.program.writeFile(QDir(installation.program.path()).relativeFilePath(path), content);

    const HistoryEntry entry = UpdateHistory::read(damaged, true);
    QVERIFY(!entry.ok());
    QVERIFY2(inEnglish(entry.error).contains(reason), qPrintable(inEnglish(entry.error)));

    // The listing reads only the summaries, and keeps a damaged record in its place by time.
    const QList<HistoryEntry> history = UpdateHistory::list(installation.configuration);
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).folder, sound);
    QCOMPARE(history.at(1).folder, damaged);
    // Since the listing reads only summaries, a changed or missing copy still lists as ok; only a
    // damaged record.json marks the entry as failed.
    QCOMPARE(history.at(1).ok(), file != u"record.json");
}

void TestUpdateRecords::lastConfigurationUpdateOfAnAddress()
{
    Installation installation;
    const QDateTime start(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const QString known = writeRecord(installation, start, u"10.0.0.7"_s, UpdateOption::FirmwareAndConfiguration, 0);
    // Newer, but none of them tells what the device holds.
    writeRecord(installation, start.addSecs(60), u"10.0.0.7"_s, UpdateOption::Configuration, 1);
    writeRecord(installation, start.addSecs(120), u"10.0.0.7"_s, UpdateOption::Firmware, 0);
    writeRecord(installation, start.addSecs(180), u"10.0.0.8"_s, UpdateOption::Configuration, 0);

    const QList<HistoryEntry> history = UpdateHistory::list(installation.configuration);
    QCOMPARE(history.size(), 4);
    const std::optional<HistoryEntry> last = UpdateHistory::lastConfigurationUpdate(history, u"10.0.0.007"_s);
    QVERIFY(last);
    QCOMPARE(last->folder, known);
    QVERIFY(!UpdateHistory::lastConfigurationUpdate(history, u"10.0.0.9"_s));
}

QTEST_GUILESS_MAIN(TestUpdateRecords)
#include "test_update_records.moc"
