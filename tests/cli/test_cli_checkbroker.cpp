/*
 * Runs the check-broker command against a real local broker and checks exit statuses, the text and
 * JSON reports, usage errors, and that no secret reaches the output. The broker has a plain
 * listener and a TLS listener that needs a client certificate, and a local socket that never
 * answers is also held open. initTestCase must run first: it starts the broker, adds the device
 * user and opens the silent socket, whose ports writeConfiguration writes into each configuration.
 * Each test writes a fresh configuration folder, altered by "tag=value" strings, and hands it to
 * the tool together with --program-folder.
 */
#include "cli/CliRun.h"
#include "common/MosquittoBroker.h"
#include "common/TestCertificates.h"
#include "common/TestSupport.h"
#include "core/params/ParGenFile.h"
#include "core/params/ParameterSet.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliCheckBroker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A certificate set that failed to build would make every TLS case fail for an unrelated
        // reason, so the run stops here with its error.
        QVERIFY2(m_certificates.error().isEmpty(), qPrintable(m_certificates.error()));
        m_broker.addListener(u"plain"_s);
        // The TLS listener also demands a client certificate, so a TLS check can only pass with
        // the configuration's client certificate and key in use.
        m_broker.addListener(u"tls"_s, m_certificates.brokerListenerSettings() << u"require_certificate true"_s);
        QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
        // This is the password writeConfiguration puts in every configuration, so an unchanged
        // configuration logs in.
        QVERIFY2(m_broker.addDeviceUser(u"Dev1ce-Pa55"_s), qPrintable(m_broker.error()));
        // The socket listens, but the test never reads or answers on it. A client connecting there
        // waits for a reply that does not come, and the time-out row points the port here.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost, 0));
    }

    void exitStatusAndReport_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        QTest::newRow("every step passes") << QStringList() << QStringList() << 0 << u"Result: every step passed"_s;
        // Overriding the password makes CONNECT fail, which must turn the exit status into 1.
        QTest::newRow("a step fails") << QStringList{u"MQTT_Password=wrong"_s} << QStringList() << 1
                                      << u"The broker refused CONNECT: not authorised"_s;
        // No changes here: writeConfiguration sees this row's tag and adds a second subscribe row,
        // which the report must show as refused.
        QTest::newRow("a subscribe rule refused") << QStringList() << QStringList() << 1 << u"refused by the broker"_s;
        QTest::newRow("the connection message when asked")
            << QStringList() << QStringList{u"--publish-connection-message"_s} << 0
            << u"Published 6 bytes on \"plant/status\" (retained off)"_s;
        QTest::newRow("a given client id") << QStringList() << QStringList{u"--client-id"_s, u"script-1"_s} << 0
                                           << u"Client id of the check: script-1, given for the check"_s;
        QTest::newRow("the device's client id") << QStringList() << QStringList{u"--device-client-id"_s} << 0
                                                << u"Client id of the check: gateway-7, the device's own"_s;
        // With the silent port and --timeout 1.5, the connect step is never answered, so the check
        // has to stop itself. The extra texts this row must print are checked below.
        QTest::newRow("time-out") << QStringList{u"MQTT_Server_Port=silent"_s} << QStringList{u"--timeout"_s, u"1.5"_s} << 1
                                  << u"5. MQTT connect: failed"_s;
    }

    void exitStatusAndReport()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // Only the subscribe-refused row asks for the extra rule, and it is recognised by its data
        // tag rather than by a column.
        const QString folder = writeConfiguration(changes, QLatin1StringView(QTest::currentDataTag()) == "a subscribe rule refused"_L1);
        QElapsedTimer clock;
        clock.start();
        // The program folder is passed as well, so the tool works inside the test's temporary
        // folder.
        const CliRun run = runTool(QStringList{u"check-broker"_s, folder, u"--program-folder"_s, m_program.path()} + options);
        QVERIFY2(run.status == status, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(expected), qPrintable(run.out));
        if (options.contains(u"--timeout"_s)) {
            QVERIFY2(run.out.contains(u"No answer within the time-out"_s), qPrintable(run.out));
            QVERIFY2(run.out.contains(u"The check did not end within 1.5 s and was stopped."_s), qPrintable(run.out));
        }
        QCOMPARE(run.err, QString());
        // Every row, the time-out one included, must finish in under 8 s. This bound catches a
        // check that ran far past its 1.5 s limit.
        QVERIFY(clock.elapsed() < 8000);
    }

    void json()
    {
        const CliRun run = runTool({u"check-broker"_s, writeConfiguration({}), u"--json"_s, u"--program-folder"_s, m_program.path()});
        QCOMPARE(run.status, 0);
        QJsonParseError error;
        // Output that is not a single JSON document leaves error set, which the next check
        // catches.
        const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(report.value(u"verdict"_s).toString(), u"passed"_s);
        QCOMPARE(report.value(u"ending"_s).toString(), u"completed"_s);
        QCOMPARE(report.value(u"clientIdKind"_s).toString(), u"own"_s);
        const QJsonArray steps = report.value(u"steps"_s).toArray();
        // The report lists 8 steps. Index 5 is the subscribe step, and with the plain listener
        // index 3 reports not-run.
        QCOMPARE(steps.size(), 8);
        const QJsonObject subscribe = steps.at(5).toObject();
        QCOMPARE(subscribe.value(u"step"_s).toString(), u"subscribe"_s);
        QCOMPARE(subscribe.value(u"verdict"_s).toString(), u"passed"_s);
        bool granted = false;
        for (const QJsonValue &finding : subscribe.value(u"findings"_s).toArray()) {
            if (finding.toObject().value(u"code"_s) == u"subscribe-granted"_s) {
                granted = true;
                // The first argument of the granted finding names the topic row, counted from 1.
                QCOMPARE(finding.toObject().value(u"arguments"_s).toArray().at(0).toString(), u"Row 1 of MQTT Subscribe"_s);
            }
        }
        QVERIFY(granted);
        QCOMPARE(steps.at(3).toObject().value(u"verdict"_s).toString(), u"not-run"_s);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("no folder") << QStringList() << 2;
        QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << 2;
        QTest::newRow("time-out of 0") << QStringList{u"FOLDER"_s, u"--timeout"_s, u"0"_s} << 2;
        QTest::newRow("time-out not a number") << QStringList{u"FOLDER"_s, u"--timeout"_s, u"ten"_s} << 2;
        QTest::newRow("both client ids") << QStringList{u"FOLDER"_s, u"--client-id"_s, u"x"_s, u"--device-client-id"_s} << 2;
        QTest::newRow("empty client id") << QStringList{u"FOLDER"_s, u"--client-id="_s} << 2;
        QTest::newRow("unknown option") << QStringList{u"FOLDER"_s, u"--verbose"_s} << 2;
        // Every other row is a usage error with status 2. A folder that does not exist is a failed
        // run, with status 1.
        QTest::newRow("not a folder") << QStringList{u"/nonexistent/configuration"_s} << 1;
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        // FOLDER stands for a real configuration, so each row fails only on the argument under
        // test.
        arguments.replaceInStrings(u"FOLDER"_s, writeConfiguration({}));
        const CliRun run = runTool(QStringList{u"check-broker"_s} + arguments);
        QCOMPARE(run.status, status);
        // Errors go to stderr only, leaving stdout empty for scripts.
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(run.out, QString());
    }

    // The program itself, as a terminal shows it: no password and no key in anything it prints,
    // whether the check passes or the broker refuses.
    void secretsNeverReachTheTerminal()
    {
        // The second line of the encrypted key file is key body text that must never be printed.
        // The size check makes sure a real line was taken, not an empty one from a short file.
        const QString keyLine = m_certificates.text(u"client-encrypted.key"_s).split(u'\n').value(1);
        QVERIFY(keyLine.size() > 20);
        const QStringList tls{u"MQTT_Server_Port=tls"_s, u"TLS_Enable=1"_s, u"TLS_En_Server_Auth=1"_s, u"TLS_En_Client_Auth=1"_s};
        // Four runs in all: the right and the wrong password, each in text and in JSON form.
        for (const QStringList &changes : {tls, tls + QStringList{u"MQTT_Password=Wr0ng-Pa55"_s}}) {
            for (const QStringList &format : {QStringList(), QStringList{u"--json"_s}}) {
                // The real program is started here, unlike runTool, so everything it writes to
                // stdout and stderr is seen as a terminal would see it.
                QProcess tool;
                tool.start(QString::fromUtf8(QX_CLI_PATH),
                           QStringList{u"check-broker"_s, writeConfiguration(changes), u"--program-folder"_s, m_program.path()}
                               + format);
                QVERIFY(tool.waitForFinished(20000));
                const QString printed = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
                // The run must have reached the TLS handshake, whether reported as text or as
                // JSON, so the key and password were in play when the output is searched.
                QVERIFY2(printed.contains(u"tls-handshake"_s) || printed.contains(u"TLS handshake: passed"_s), qPrintable(printed));
                for (const QString &secret : {u"Dev1ce-Pa55"_s, u"Wr0ng-Pa55"_s, QString::fromLatin1(TestCertificates::KeyPassword), keyLine})
                    QVERIFY2(!printed.contains(secret), qPrintable(secret));
            }
        }
    }

private:
    // A saved configuration whose MQTT values reach the test's broker, with "tag=value" changes;
    // a port "silent", "tls" names the test's listeners.
    QString writeConfiguration(const QStringList &changes, bool deniedRule = false)
    {
        // Each call takes the next number, so the folders C1, C2 and so on never collide within
        // the shared program folder.
        const QString folder = m_program.makeFolder(u"PROJECTS/C%1"_s.arg(++m_configurations));
        ParameterSet values = ParameterSet::newConfiguration();
        values.setText(u"MQTT_Server_URL", u"127.0.0.1"_s);
        values.setText(u"MQTT_Server_Port", QString::number(m_broker.port(u"plain"_s)));
        values.setText(u"MQTT_Client_ID", u"gateway-7"_s);
        values.setText(u"MQTT_Keep_Alive", u"60"_s);
        values.setText(u"MQTT_Username", u"device"_s);
        values.setText(u"MQTT_Password", u"Dev1ce-Pa55"_s);
        values.setFlag(u"MQTT_WillFlag", true);
        values.setText(u"MQTT_Will_Topic_Name", u"plant/will"_s);
        values.setFlag(u"MQTT_PublishTopicConnection", true);
        values.setText(u"MQTT_Connection_Topic_Name", u"plant/status"_s);
        values.setText(u"MQTT_Connection_Message", u"online"_s);
        values.setText(u"TLS_Server_Auth_Certificate", m_certificates.text(u"ca.crt"_s));
        values.setText(u"TLS_Client_Auth_Certificate", m_certificates.text(u"client.crt"_s));
        values.setText(u"TLS_Client_Auth_Key", m_certificates.text(u"client-encrypted.key"_s));
        values.setText(u"TLS_Client_Auth_Key_Password", QString::fromLatin1(TestCertificates::KeyPassword));
        // A change splits at its first '='. For example, "MQTT_Password=wrong" sets MQTT_Password
        // to "wrong", and "MQTT_Server_Port=tls" becomes the TLS listener's port number.
        for (const QString &change : changes) {
            const QString tag = change.section(u'=', 0, 0);
            QString value = change.section(u'=', 1);
            if (value == u"silent")
                value = QString::number(m_silent.serverPort());
            else if (value == u"tls")
                value = QString::number(m_broker.port(u"tls"_s));
            // A flag is true only for "1" and false for anything else; all other parameters are
            // set as text.
            if (ParameterSet::definition(tag).kind == ParameterKind::Flag)
                values.setFlag(tag, value == u"1");
            else
                values.setText(tag, value);
        }
        // QVERIFY returns from the function it sits in, and that function must return void, so the
        // check is wrapped in a lambda. A failed write is recorded, and the folder is still
        // returned.
        [&] { QVERIFY(ParGenFile::write(values, folder + u"/ParGen.xml"_s).isEmpty()); }();
        const QByteArray rule = "<row Topic=\"%1\" Retained=\"N\" QoS=\"1\" Mnemonic=\"m\"/>";
        // rule is copied before each replace, because QByteArray::replace changes the array it is
        // called on.
        QByteArray rules = QByteArray(rule).replace("%1", "plant/+/cmd");
        if (deniedRule)
            rules += QByteArray(rule).replace("%1", "secret/cmd");
        // writeFile takes a path relative to the program folder, so the absolute record path is
        // made relative first.
        m_program.writeFile(QDir(m_program.path()).relativeFilePath(folder + u"/MQTT_Set_Topic.xml"_s),
                            "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>" + rules + "</MQTT_Subscribe></MQTT_Set_Topic>");
        return folder;
    }

    TestCertificates m_certificates;
    MosquittoBroker m_broker;
    // Holds a port open for the silent case; see initTestCase.
    QTcpServer m_silent;
    TemporaryProgramFolder m_program;
    // The counter behind the C<n> folder names.
    int m_configurations = 0;
};

QTEST_GUILESS_MAIN(TestCliCheckBroker)
#include "test_cli_checkbroker.moc"
