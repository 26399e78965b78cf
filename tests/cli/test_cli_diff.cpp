// qx41058-cli diff and history, run in-process: exit statuses as diff(1), the JSON forms read
// back, secrets kept out, and nothing written.

#include "common/TestSupport.h"

#include "cli/CliRun.h"
#include "core/records/UpdateHistory.h"
#include "core/records/UpdateRecordWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds a minimal ParGen.xml holding only the server address and the password. That is enough for
// diff to show one plain change and one secret change.
QByteArray parGen(const QByteArray &server, const QByteArray &password)
{
    return "<Par_Gen><MQTT_Server_URL>" + server + "</MQTT_Server_URL><MQTT_Password>" + password
        + "</MQTT_Password></Par_Gen>";
}

// One publish row and no subscribe rows. recordAgainstTheConfiguration removes the row afterwards
// to create a difference.
const QByteArray topics = "<MQTT_Set_Topic><MQTT_Publish><row Topic=\"t/1\" Retained=\"N\" QoS=\"1\" Mnemonic=\"m\"/>"
                          "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>";

// A program folder with two configurations, A and B, alike until a test changes one.
struct Plant {
    // Both configurations start with the same server and password, so any difference is one a test
    // wrote.
    Plant()
    {
        for (const QString &name : { u"A"_s, u"B"_s }) {
            program.writeFile(u"PROJECTS/%1/ParGen.xml"_s.arg(name), parGen("broker.a", "first secret"));
            program.writeFile(u"PROJECTS/%1/MQTT_Set_Topic.xml"_s.arg(name), topics);
        }
    }
    QString folder(const QString &name) const { return program.filePath(u"PROJECTS/"_s + name); }
    CliRun run(const QString &command, const QStringList &arguments) const
    {
        // Every command gets --program-folder, so the tool works inside the temporary folder.
        return runTool(QStringList { command } + arguments + QStringList { u"--program-folder"_s, program.path() });
    }
    // A finished update of configuration name to address, at time.
    QString record(const QString &name, const QDateTime &time, const QString &address, int exitStatus) const
    {
        // A configuration-only job to the given address, which the writer stores as a record with
        // the configuration's files at the given time.
        UpdateJob job;
        job.deviceAddress = address;
        job.option = UpdateOption::Configuration;
        job.masterFolder = program.filePath(u"MASTER"_s);
        job.configurationFolder = folder(name);
        UpdateRecordWriter writer(job, time);
        ProgramRunOutcome outcome;
        // The outcome says the updater started and ended with exitStatus after 2300 ms, which
        // history prints as "after 2.3 s".
        outcome.started = outcome.ended = true;
        outcome.exitStatus = exitStatus;
        outcome.elapsedMs = 2300;
        outcome.limitMs = 150000;
        // This helper returns a value, so QVERIFY cannot be used; qFatal stops the run, since no
        // test can go on without its record.
        if (const UserText failure = writer.write(outcome); !failure.isEmpty())
            qFatal("%s", qPrintable(inEnglish(failure)));
        return writer.folder();
    }

    TemporaryProgramFolder program;
};

// Every file and folder under a folder with its size and time of change.
QStringList snapshot(const QString &folder)
{
    QStringList entries;
    // Hidden entries are included so a write to any file shows up, and the list is sorted because
    // the iteration order is not fixed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Each entry holds the path, the size and the time of change in milliseconds. A rewrite
        // that keeps the same size still changes the last field.
        entries.append(u"%1 %2 %3"_s.arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    }
    entries.sort();
    return entries;
}
}

class TestDiffCommand : public QObject {
    Q_OBJECT
private slots:
    void exitStatusAsDiff_data();
    void exitStatusAsDiff();
    void jsonReadsBack_data();
    void jsonReadsBack();
    void recordAgainstTheConfiguration();
    void historyNewestFirst();
    void nothingIsWritten();
};

void TestDiffCommand::exitStatusAsDiff_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // diff's statuses are 0 when the two are the same, 1 when they differ and 2 when it cannot
    // compare. Only status 1 prints to stdout.
    QTest::newRow("same") << u"same"_s << 0 << QString() << QString();
    QTest::newRow("different") << u"different"_s << 1
                               << u"Set Communication\n  ~ MQTT > Server URL: \"broker.a\" -> \"broker.b\"\n"_s
                               << QString();
    // A record whose ParGen.xml no longer matches the SHA-256 stored with it is refused rather
    // than compared.
    QTest::newRow("damaged record") << u"damaged record"_s << 2 << QString()
                                    << u"a damaged update record: ParGen.xml does not match its SHA-256"_s;
    QTest::newRow("foreign folder") << u"foreign folder"_s << 2 << QString() << u"neither a configuration folder"_s;
    QTest::newRow("one argument") << u"one argument"_s << 2 << QString() << u"missing argument"_s;
}

void TestDiffCommand::exitStatusAsDiff()
{
    QFETCH(QString, what);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    Plant plant;
    QStringList arguments { plant.folder(u"A"_s), plant.folder(u"B"_s) };
    if (what == u"different") {
        plant.program.writeFile(u"PROJECTS/B/ParGen.xml"_s, parGen("broker.b", "first secret"));
    } else if (what == u"damaged record") {
        const QString record = plant.record(u"A"_s, QDateTime::currentDateTimeUtc(), u"10.0.0.7"_s, 0);
        // Overwrites the record's ParGen.xml after the record was written, so its stored checksum
        // no longer matches.
        plant.program.writeFile(QDir(plant.program.path()).relativeFilePath(record + u"/ParGen.xml"_s), "<Par_Gen/>");
        arguments.first() = record;
    } else if (what == u"foreign folder") {
        // A folder holding neither a configuration nor a record.
        arguments.last() = plant.program.makeFolder(u"photos"_s);
    } else if (what == u"one argument") {
        arguments.removeLast();
    }
    const CliRun run = plant.run(u"diff"_s, arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The message must name the folder at fault, in native separators, right after the command
    // prefix. That is the first argument for the damaged record and the second for the foreign
    // folder.
    if (what == u"damaged record" || what == u"foreign folder")
        QVERIFY2(run.err.startsWith(u"qx41058-cli diff: "_s + QDir::toNativeSeparators(arguments.at(what == u"foreign folder" ? 1 : 0))),
            qPrintable(run.err));
}

void TestDiffCommand::jsonReadsBack_data()
{
    QTest::addColumn<bool>("showSecrets");
    QTest::newRow("secrets kept") << false;
    QTest::newRow("secrets shown") << true;
}

void TestDiffCommand::jsonReadsBack()
{
    QFETCH(bool, showSecrets);

    Plant plant;
    // B differs in both the server and the password, which gives exactly two changes.
    plant.program.writeFile(u"PROJECTS/B/ParGen.xml"_s, parGen("broker.b", "second secret"));
    QStringList arguments { plant.folder(u"A"_s), plant.folder(u"B"_s), u"--json"_s };
    if (showSecrets)
        arguments << u"--show-secrets"_s;
    const CliRun run = plant.run(u"diff"_s, arguments);
    QCOMPARE(run.status, 1);

    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(u"format"_s).toString(), u"qx41058-diff"_s);
    QCOMPARE(root.value(u"formatVersion"_s).toInt(), 1);
    QCOMPARE(root.value(u"same"_s).toBool(), false);
    QCOMPARE(root.value(u"b"_s).toObject().value(u"kind"_s).toString(), u"configuration"_s);
    const QJsonArray changes = root.value(u"changes"_s).toArray();
    // Changes come in file order: the server first, then the password.
    QCOMPARE(changes.size(), 2);

    const QJsonObject server = changes.at(0).toObject();
    QCOMPARE(server.value(u"section"_s).toString(), u"parameters"_s);
    QCOMPARE(server.value(u"kind"_s).toString(), u"changed"_s);
    QCOMPARE(server.value(u"element"_s).toString(), u"MQTT_Server_URL"_s);
    QCOMPARE(server.value(u"caption"_s).toString(), u"MQTT > Server URL"_s);
    QCOMPARE(server.value(u"old"_s).toString(), u"broker.a"_s);
    QCOMPARE(server.value(u"new"_s).toString(), u"broker.b"_s);

    const QJsonObject password = changes.at(1).toObject();
    QCOMPARE(password.value(u"element"_s).toString(), u"MQTT_Password"_s);
    QCOMPARE(password.value(u"secret"_s).toBool(), true);
    // Without --show-secrets, the password change is flagged secret but carries neither its old
    // value nor newText. The next check makes sure the new password appears nowhere in the output.
    QCOMPARE(password.contains(u"old"_s), showSecrets);
    QCOMPARE(password.contains(u"newText"_s), showSecrets);
    QCOMPARE(run.out.contains(u"second secret"_s), showSecrets);
    if (showSecrets)
        QCOMPARE(password.value(u"new"_s).toString(), u"second secret"_s);
}

void TestDiffCommand::recordAgainstTheConfiguration()
{
    Plant plant;
    // The record keeps A's topics as they were when it was written. Emptying the publish list
    // afterwards leaves one row that the record has and the configuration lacks.
    const QString record = plant.record(u"A"_s, QDateTime::currentDateTimeUtc(), u"10.0.0.7"_s, 0);
    plant.program.writeFile(u"PROJECTS/A/MQTT_Set_Topic.xml"_s, "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic>");
    const CliRun run = plant.run(u"diff"_s, { record, plant.folder(u"A"_s) });
    QCOMPARE(run.status, 1);
    // Row 1, with topic t/1, is listed as removed, and status 1 says the two differ.
    QCOMPARE(run.out, u"MQTT Publish\n  - row 1: \"t/1\"\n"_s);
}

void TestDiffCommand::historyNewestFirst()
{
    Plant plant;
    const QDateTime start(QDate(2025, 1, 14), QTime(9, 30, 15), Qt::UTC);
    const QString first = plant.record(u"A"_s, start, u"10.0.0.7"_s, 0);
    const QString second = plant.record(u"A"_s, start.addSecs(3600), u"10.0.0.8"_s, 3);
    // An updates folder with no record in it, whose name stamp falls between the two records'
    // times.
    const QString damaged = plant.program.makeFolder(u"PROJECTS/A/updates/20250114T100000Z_10.0.0.9"_s);

    const CliRun run = plant.run(u"history"_s, { plant.folder(u"A"_s) });
    QCOMPARE(run.status, 0);
    const QString updates = QDir::toNativeSeparators(u"updates/"_s);
    // The list is newest first. The record an hour later, with status 3, comes first, then the
    // damaged folder placed by its name, then the first record. Paths are given relative to the
    // configuration.
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
        (QStringList { u"2025-01-14 10:30:15 UTC  10.0.0.8  Configuration, Read Back  The update program ended with status 3 after 2.3 s  "_s
                + updates + QFileInfo(second).fileName(),
            updates + u"20250114T100000Z_10.0.0.9: damaged: no record.json: not an update record, or one whose writing was cut short"_s,
            u"2025-01-14 09:30:15 UTC  10.0.0.7  Configuration, Read Back  The update program ended with status 0 after 2.3 s  "_s
                + updates + QFileInfo(first).fileName() }));

    const CliRun json = plant.run(u"history"_s, { plant.folder(u"A"_s), u"--json"_s });
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root.value(u"format"_s).toString(), u"qx41058-history"_s);
    const QJsonArray records = root.value(u"records"_s).toArray();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).toObject().value(u"deviceAddress"_s).toString(), u"10.0.0.8"_s);
    // The JSON keeps the same order, and the damaged entry carries an error instead of record
    // fields.
    QCOMPARE(records.at(0).toObject().value(u"updater"_s).toObject().value(u"exitStatus"_s).toInt(), 3);
    QCOMPARE(records.at(1).toObject().value(u"folder"_s).toString(), QDir::toNativeSeparators(damaged));
    QVERIFY(records.at(1).toObject().contains(u"error"_s));
    // Times come back in UTC with milliseconds and a trailing Z.
    QCOMPARE(records.at(2).toObject().value(u"time"_s).toString(), u"2025-01-14T09:30:15.000Z"_s);

    // A configuration folder that does not exist gives status 1.
    QCOMPARE(plant.run(u"history"_s, { plant.program.filePath(u"PROJECTS/Gone"_s) }).status, 1);
}

void TestDiffCommand::nothingIsWritten()
{
    Plant plant;
    // A record and a changed B give diff and history something to read.
    plant.record(u"A"_s, QDateTime::currentDateTimeUtc(), u"10.0.0.7"_s, 0);
    plant.program.writeFile(u"PROJECTS/B/ParGen.xml"_s, parGen("broker.b", "x"));
    const QStringList before = snapshot(plant.program.path());
    QTest::qWait(20); // a write would now change a time of change
    // The name of the only record folder, used by the record-against-configuration diff below.
    const QString record = QDir(UpdateHistory::updatesFolder(plant.folder(u"A"_s))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
    for (const QStringList &arguments : { QStringList { u"diff"_s, plant.folder(u"A"_s), plant.folder(u"B"_s) },
             QStringList { u"diff"_s, plant.folder(u"A"_s) + u"/updates/"_s + record, plant.folder(u"B"_s), u"--json"_s },
             QStringList { u"history"_s, plant.folder(u"A"_s) }, QStringList { u"history"_s, plant.folder(u"A"_s), u"--json"_s } })
        plant.run(arguments.first(), arguments.mid(1));
    // Any file created, removed, resized or rewritten by the four runs would change the snapshot.
    QCOMPARE(snapshot(plant.program.path()), before);
}

QTEST_GUILESS_MAIN(TestDiffCommand)
#include "test_cli_diff.moc"
