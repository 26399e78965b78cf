#include "common/MosquittoBroker.h"
#include "common/TestCertificates.h"
#include "core/broker/BrokerCheck.h"
#include "core/broker/BrokerReportJson.h"
#include "core/broker/BrokerReportText.h"
#include "core/text/TextTable.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int subscribeTab = 734;

QStringList messageLog;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messageLog.append(message);
}

// "step:verdict:code" of every finding that is not plain information, and of every step that failed.
QStringList faults(const BrokerReport &report)
{
    QStringList list;
    for (const BrokerStepReport &step : report.steps) {
        for (const BrokerFinding &finding : step.findings) {
            if (finding.verdict == BrokerVerdict::Failed)
                list.append(BrokerReportJson::stepCode(step.step) + u':' + BrokerMessages::code(finding.message));
        }
    }
    return list;
}

const BrokerStepReport &stepOf(const BrokerReport &report, BrokerStep step)
{
    return report.steps.at(static_cast<int>(step));
}
}

class TestBrokerCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_certificates.error().isEmpty(), qPrintable(m_certificates.error()));
        m_texts.Default_Texts();
        const auto tls = [this](const QString &certificate) { return m_certificates.brokerListenerSettings(certificate); };
        m_broker.addListener(u"plain"_s);
        m_broker.addListener(u"tls"_s, tls(u"server.crt"_s));
        m_broker.addListener(u"tls-expired"_s, tls(u"server-expired.crt"_s));
        m_broker.addListener(u"tls-other-host"_s, tls(u"server-other-host.crt"_s));
        m_broker.addListener(u"tls-client-certificate"_s, tls(u"server.crt"_s) << u"require_certificate true"_s);
        QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
        QVERIFY2(m_broker.addDeviceUser(u"device-pw"_s), qPrintable(m_broker.error()));
        // Takes connections and never answers.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost, 0));
    }

    void cases_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QStringList>("expectedFaults");

        const auto row = [](const char *name, const QStringList &edits, const QStringList &expected, int timeoutMs = 10000) {
            QTest::newRow(name) << edits << timeoutMs << expected;
        };
        row("everything right", {}, {});
        row("everything right over TLS with both authentications", {u"listener=tls-client-certificate"_s, u"tls"_s}, {});
        row("wrong password", {u"password=wrong"_s}, {u"mqtt-connect:connect-refused"_s});
        row("subscribe topic the ACL denies", {u"subscribe2=secret/config"_s}, {u"subscribe:subscribe-refused"_s});
        row("a rule topic too long for MQTT", {u"subscribe2=plant/"_s + QString(70000, u'x')},
            {u"subscribe:subscribe-not-sent"_s});
        row("wrong CA", {u"listener=tls"_s, u"tls"_s, u"ca=other-ca.crt"_s}, {u"tls-handshake:server-untrusted"_s});
        row("expired server certificate", {u"listener=tls-expired"_s, u"tls"_s}, {u"tls-handshake:server-expired"_s});
        row("host name mismatch", {u"listener=tls-other-host"_s, u"tls"_s}, {u"tls-handshake:server-wrong-host"_s});
        row("client certificate required and missing", {u"listener=tls-client-certificate"_s, u"tls"_s, u"noClientAuth"_s},
            {u"tls-handshake:client-certificate-asked"_s});
        row("key that does not match its certificate",
            {u"listener=tls-client-certificate"_s, u"tls"_s, u"key=stranger.key"_s, u"keyPassword="_s},
            {u"values:key-does-not-match"_s, u"tls-handshake:client-certificate-unusable"_s});
        row("wrong key password", {u"listener=tls-client-certificate"_s, u"tls"_s, u"keyPassword=wrong"_s},
            {u"values:key-password-wrong"_s, u"tls-handshake:client-certificate-unusable"_s});
        row("TLS towards a port without TLS", {u"tls"_s}, {u"tls-handshake:not-tls"_s});
        row("nothing listening on the port", {u"listener=nothing"_s}, {u"tcp-connection:tcp-failed"_s});
        row("a listener that never answers", {u"listener=silent"_s}, {u"mqtt-connect:no-answer"_s}, 1500);
        row("a listener that never answers the handshake", {u"listener=silent"_s, u"tls"_s},
            {u"tls-handshake:no-answer"_s}, 1500);
    }

    void cases()
    {
        QFETCH(QStringList, edits);
        QFETCH(int, timeoutMs);
        QFETCH(QStringList, expectedFaults);
        BrokerCheckInput input = deviceInput();
        for (const QString &edit : edits)
            applyEdit(input, edit);
        BrokerCheckOptions options;
        options.timeoutMs = timeoutMs;

        QElapsedTimer clock;
        clock.start();
        const BrokerReport report = runCheck(input, options);
        const QString text = BrokerReportText::render(report, m_texts);
        QCOMPARE(report.steps.size(), BrokerStepCount);
        QVERIFY2(faults(report) == expectedFaults, qPrintable(faults(report).join(u", "_s) + u"\n"_s + text));
        QCOMPARE(report.overall() == BrokerVerdict::Failed, !expectedFaults.isEmpty());
        // A whole check ends within its time-out, whatever the broker does.
        QVERIFY2(clock.elapsed() < timeoutMs + 1000, qPrintable(QString::number(clock.elapsed())));
        const bool unanswered = expectedFaults.join(u' ').contains(u"no-answer"_s);
        QCOMPARE(report.ending, unanswered ? BrokerEnding::TimedOut : BrokerEnding::Completed);

        if (expectedFaults.isEmpty()) {
            for (const BrokerStepReport &step : report.steps)
                QVERIFY2(step.verdict != BrokerVerdict::Failed, qPrintable(text));
            QCOMPARE(stepOf(report, BrokerStep::Disconnect).verdict, BrokerVerdict::Passed);
        }
        if (QLatin1StringView(QTest::currentDataTag()) == "subscribe topic the ACL denies"_L1) {
            QVERIFY2(text.contains(u"Row 2 of MQTT Subscribe \"secret/config\": refused by the broker"_s), qPrintable(text));
            QVERIFY2(text.contains(u"Row 1 of MQTT Subscribe \"plant/+/cmd\": granted with QoS 1"_s), qPrintable(text));
            // A refused subscription does not stop the check: it still disconnects cleanly.
            QCOMPARE(stepOf(report, BrokerStep::Disconnect).verdict, BrokerVerdict::Passed);
        }
        if (QLatin1StringView(QTest::currentDataTag()) == "wrong password"_L1)
            QVERIFY2(text.contains(u"The broker refused CONNECT: not authorised"_s)
                         || text.contains(u"The broker refused CONNECT: bad user name or password"_s),
                     qPrintable(text));
        if (QLatin1StringView(QTest::currentDataTag()) == "everything right over TLS with both authentications"_L1) {
            QVERIFY2(text.contains(u"The broker's certificate was verified with Server Certificate"_s), qPrintable(text));
            QVERIFY2(text.contains(u"Broker certificate 1: subject CN=localhost, issuer CN=QX41058 Test CA"_s), qPrintable(text));
        }
    }

    // Cancel ends a check at once, in the middle of a wait that would last the whole time-out.
    void cancelInTheMiddle()
    {
        BrokerCheckInput input = deviceInput();
        input.portText = QString::number(m_silent.serverPort());
        BrokerCheck check;
        QSignalSpy steps(&check, &BrokerCheck::stepFinished);
        QSignalSpy finished(&check, &BrokerCheck::finished);
        BrokerCheckOptions options;
        options.timeoutMs = 20000;
        check.start(input, options);
        // Waits until the TCP connection stands and CONNECT waits for its answer.
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 4, 5000);
        QElapsedTimer clock;
        clock.start();
        check.cancel();
        QCOMPARE(finished.size(), 1);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!check.isRunning());
        const BrokerReport report = check.report();
        QCOMPARE(report.ending, BrokerEnding::Canceled);
        QCOMPARE(report.steps.size(), BrokerStepCount);
        QCOMPARE(stepOf(report, BrokerStep::MqttConnect).verdict, BrokerVerdict::NotRun);
        QCOMPARE(report.overall(), BrokerVerdict::Failed);
        QVERIFY(BrokerReportText::render(report, m_texts).contains(u"The check was canceled."_s));
        // Nothing of the canceled check arrives afterwards.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(check.report().steps.size(), BrokerStepCount);
    }

    // A check connects with the device's will and leaves with a clean DISCONNECT: a watcher of
    // the will topic sees nothing - while it does see the will of a client that drops.
    void noWillAfterACheck()
    {
        TopicWatcher watcher(m_broker, u"plant/will"_s);
        QVERIFY(watcher.subscribed());
        const BrokerReport report = runCheck(deviceInput(), {});
        QCOMPARE(report.overall() == BrokerVerdict::Failed, false);
        QTest::qWait(300);
        QCOMPARE(watcher.received(), QString());

        QProcess dropped;
        dropped.start(u"stdbuf"_s, {u"-oL"_s, u"mosquitto_sub"_s, u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_broker.port(u"plain"_s)),
                                           u"-u"_s, u"device"_s, u"-P"_s, u"device-pw"_s, u"-t"_s, u"plant/x"_s,
                                           u"--will-topic"_s, u"plant/will"_s, u"--will-payload"_s, u"dropped"_s, u"-d"_s});
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((dropped.waitForReadyRead(50), output += dropped.readAll(), output.contains("SUBACK")), 5000);
        dropped.kill();
        dropped.waitForFinished();
        QTRY_COMPARE_WITH_TIMEOUT(watcher.received(), u"plant/will dropped"_s, 5000);
    }

    void connectionMessageOnlyWhenAsked()
    {
        TopicWatcher watcher(m_broker, u"plant/status"_s);
        QVERIFY(watcher.subscribed());
        BrokerReport report = runCheck(deviceInput(), {});
        QCOMPARE(stepOf(report, BrokerStep::ConnectionMessage).verdict, BrokerVerdict::NotRun);
        QTest::qWait(300);
        QCOMPARE(watcher.received(), QString());

        BrokerCheckOptions options;
        options.publishConnectionMessage = true;
        report = runCheck(deviceInput(), options);
        QCOMPARE(stepOf(report, BrokerStep::ConnectionMessage).verdict, BrokerVerdict::Passed);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.received(), u"plant/status online"_s, 5000);
    }

    // The device's own client id, when chosen, is the one the broker sees; by default the check
    // has one of its own.
    void clientIdChoice()
    {
        BrokerCheckOptions options;
        BrokerReport report = runCheck(deviceInput(), options);
        QVERIFY(report.clientId.startsWith(u"qx41058-check-"_s));
        QVERIFY(m_broker.log().contains(u"as "_s + report.clientId));

        options.clientIdKind = BrokerClientIdKind::Device;
        report = runCheck(deviceInput(), options);
        QCOMPARE(report.clientId, u"device-1"_s);
        QVERIFY(m_broker.log().contains(u"as device-1 "_s));
    }

    // Passwords and keys never appear in the report, in either form, nor in any log message.
    void secretsStayHidden()
    {
        messageLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        BrokerCheckInput input = deviceInput();
        applyEdit(input, u"listener=tls-client-certificate"_s);
        applyEdit(input, u"tls"_s);
        BrokerReport good = runCheck(input, {});
        applyEdit(input, u"password=wrong-Pa55"_s);
        BrokerReport refused = runCheck(input, {});
        qInstallMessageHandler(previous);

        const QString keyLine = input.clientKey.split(u'\n').value(1);
        QVERIFY(keyLine.size() > 20);
        for (const BrokerReport &report : {good, refused}) {
            const QString all = BrokerReportText::render(report, m_texts)
                + QString::fromUtf8(BrokerReportJson::toJson(report, m_texts)) + messageLog.join(u'\n');
            for (const QString &secret : {u"device-pw"_s, u"wrong-Pa55"_s, QString::fromLatin1(TestCertificates::KeyPassword), keyLine})
                QVERIFY2(!all.contains(secret), qPrintable(secret));
        }
    }

private:
    BrokerCheckInput deviceInput() const
    {
        BrokerCheckInput input;
        input.server = u"127.0.0.1"_s;
        input.portText = QString::number(m_broker.port(u"plain"_s));
        input.clientId = u"device-1"_s;
        input.keepAliveText = u"30"_s;
        input.userName = u"device"_s;
        input.password = u"device-pw"_s;
        input.willFlag = true;
        input.willTopic = u"plant/will"_s;
        input.willMessage = u"gone"_s;
        input.willQos = 1;
        input.publishOnConnection = true;
        input.connectionTopic = u"plant/status"_s;
        input.connectionMessage = u"online"_s;
        input.subscriptions = {{1, subscribeTab, u"plant/+/cmd"_s, u"1"_s}, {2, subscribeTab, u"plant/config"_s, u"0"_s}};
        input.publishTopics = {{1, 733, u"plant/out"_s, {}}};
        return input;
    }

    void applyEdit(BrokerCheckInput &input, const QString &edit) const
    {
        const QString field = edit.section(u'=', 0, 0);
        const QString value = edit.section(u'=', 1);
        if (field == u"listener") {
            input.portText = value == u"silent" ? QString::number(m_silent.serverPort())
                : value == u"nothing"           ? QString::number(MosquittoBroker::freePort())
                                                : QString::number(m_broker.port(value));
        } else if (field == u"tls") {
            input.tls = true;
            input.serverAuthentication = true;
            input.serverCertificate = m_certificates.text(u"ca.crt"_s);
            input.clientAuthentication = true;
            input.clientCertificate = m_certificates.text(u"client.crt"_s);
            input.clientKey = m_certificates.text(u"client-encrypted.key"_s);
            input.clientKeyPassword = QString::fromLatin1(TestCertificates::KeyPassword);
        } else if (field == u"noClientAuth") {
            input.clientAuthentication = false;
        } else if (field == u"ca") {
            input.serverCertificate = m_certificates.text(value);
        } else if (field == u"key") {
            input.clientKey = m_certificates.text(value);
        } else if (field == u"keyPassword") {
            input.clientKeyPassword = value;
        } else if (field == u"password") {
            input.password = value;
        } else if (field == u"subscribe2") {
            input.subscriptions[1].topic = value;
        } else {
            QFAIL(qPrintable(u"unknown edit "_s + edit));
        }
    }

    BrokerReport runCheck(const BrokerCheckInput &input, const BrokerCheckOptions &options)
    {
        BrokerCheck check;
        QSignalSpy finished(&check, &BrokerCheck::finished);
        check.start(input, options);
        if (!finished.wait(options.timeoutMs + 5000))
            qWarning("the check did not finish");
        return check.report();
    }

    TestCertificates m_certificates;
    MosquittoBroker m_broker;
    QTcpServer m_silent;
    TextTable m_texts;
};

QTEST_GUILESS_MAIN(TestBrokerCheck)
#include "test_broker_check.moc"
