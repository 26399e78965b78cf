#include "common/TestCertificates.h"
#include "core/broker/BrokerCheck.h"
#include "core/broker/BrokerCheckInput.h"
#include "core/broker/BrokerReportText.h"
#include "core/broker/BrokerValueCheck.h"
#include "core/text/TextTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int subscribeTab = 734;
constexpr int publishTab = 733;

// Values a device could connect with: TLS with both authentications, a will, a connection
// message, one rule of each kind.
BrokerCheckInput validInput(const TestCertificates &certificates)
{
    BrokerCheckInput input;
    input.server = u"broker.example"_s;
    input.portText = u"8883"_s;
    input.clientId = u"device-1"_s;
    input.keepAliveText = u"60"_s;
    input.userName = u"device"_s;
    input.password = u"secret"_s;
    input.willFlag = true;
    input.willTopic = u"plant/will"_s;
    input.willMessage = u"gone"_s;
    input.publishOnConnection = true;
    input.connectionTopic = u"plant/status"_s;
    input.connectionMessage = u"up"_s;
    input.tls = true;
    input.serverAuthentication = true;
    input.serverCertificate = certificates.text(u"ca.crt"_s);
    input.clientAuthentication = true;
    input.clientCertificate = certificates.text(u"client.crt"_s);
    input.clientKey = certificates.text(u"client-encrypted.key"_s);
    input.clientKeyPassword = QString::fromLatin1(TestCertificates::KeyPassword);
    input.subscriptions = {{1, subscribeTab, u"plant/+/in"_s, u"1"_s}};
    input.publishTopics = {{1, publishTab, u"plant/out"_s, {}}};
    return input;
}

// "field=value" changes; a value "@name" is the text of one of the test's certificate files.
void applyEdits(BrokerCheckInput &input, const QStringList &edits, const TestCertificates &certificates)
{
    for (const QString &edit : edits) {
        const qsizetype equals = edit.indexOf(u'=');
        const QString field = edit.left(equals);
        QString value = edit.mid(equals + 1);
        if (value.startsWith(u'@'))
            value = certificates.text(value.mid(1));
        const bool on = value == u"1";
        if (field == u"server") input.server = value;
        else if (field == u"port") input.portText = value;
        else if (field == u"clientId") input.clientId = value;
        else if (field == u"keepAlive") input.keepAliveText = value;
        else if (field == u"cleanSession") input.cleanSession = on;
        else if (field == u"userName") input.userName = value;
        else if (field == u"password") input.password = value;
        else if (field == u"willFlag") input.willFlag = on;
        else if (field == u"willTopic") input.willTopic = value;
        else if (field == u"willQos") input.willQos = value.toInt();
        else if (field == u"connectionTopic") input.connectionTopic = value;
        else if (field == u"publish") input.publishTopics[0].topic = value;
        else if (field == u"subscribe") input.subscriptions[0].topic = value;
        else if (field == u"subscribeQos") input.subscriptions[0].qosText = value;
        else if (field == u"reprogramTopic") input.subscriptions.append({0, 4238, value, u"0"_s});
        else if (field == u"topicsProblem") input.topicsProblem = value;
        else if (field == u"tls") input.tls = on;
        else if (field == u"serverAuthentication") input.serverAuthentication = on;
        else if (field == u"serverCertificate") input.serverCertificate = value;
        else if (field == u"clientCertificate") input.clientCertificate = value;
        else if (field == u"clientKey") input.clientKey = value;
        else if (field == u"clientKeyPassword") input.clientKeyPassword = value;
        else if (field == u"crlf") {
            for (QString *text : {&input.serverCertificate, &input.clientCertificate, &input.clientKey})
                text->replace(u"\n"_s, u"\r\n"_s);
        } else
            QFAIL(qPrintable(u"unknown field "_s + field));
    }
}

QString verdictName(BrokerVerdict verdict)
{
    return verdict == BrokerVerdict::Warning ? u"warning"_s : u"failed"_s;
}
}

class TestBrokerValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_certificates.error().isEmpty(), qPrintable(m_certificates.error()));
        m_texts.Default_Texts();
    }

    void findings_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");

        const auto row = [](const char *name, const QStringList &edits, const QStringList &expected) {
            QTest::newRow(name) << edits << expected;
        };
        row("valid values", {}, {});
        row("port 0", {u"port=0"_s}, {u"failed:port-invalid"_s});
        row("port 65536", {u"port=65536"_s}, {u"failed:port-invalid"_s});
        row("port not a number", {u"port=88x3"_s}, {u"failed:port-invalid"_s});
        row("port empty", {u"port="_s}, {u"failed:port-invalid"_s});
        row("port in hexadecimal, as the compiler reads it", {u"port=$22B3"_s}, {});
        row("server empty", {u"server= "_s}, {u"failed:server-empty"_s});
        row("keep-alive empty", {u"keepAlive="_s}, {u"warning:keep-alive-empty"_s});
        row("keep-alive 0 turns it off", {u"keepAlive=0"_s}, {});
        row("keep-alive 65536", {u"keepAlive=65536"_s}, {u"failed:keep-alive-invalid"_s});
        row("keep-alive negative", {u"keepAlive=-1"_s}, {u"failed:keep-alive-invalid"_s});
        row("empty client id without clean session", {u"clientId="_s}, {u"failed:client-id-empty-persistent"_s});
        row("empty client id with clean session", {u"clientId="_s, u"cleanSession=1"_s}, {});
        row("client id of 23 characters", {u"clientId=abcdefghijklmnopqrstuvw"_s}, {});
        row("client id of 24 characters", {u"clientId=abcdefghijklmnopqrstuvwx"_s}, {u"warning:client-id-long"_s});
        row("password without user name", {u"userName="_s}, {u"warning:password-without-user"_s});
        row("will topic with +", {u"willTopic=plant/+/will"_s}, {u"failed:topic-has-wildcard"_s});
        row("will topic empty", {u"willTopic="_s}, {u"failed:topic-empty"_s});
        row("will off keeps its topic unchecked", {u"willFlag=0"_s, u"willTopic=#"_s}, {});
        row("will QoS not chosen", {u"willQos=-1"_s}, {u"failed:qos-invalid"_s});
        row("connection topic with #", {u"connectionTopic=plant/#"_s}, {u"failed:topic-has-wildcard"_s});
        row("connection topic empty", {u"connectionTopic="_s}, {u"failed:topic-empty"_s});
        row("publish rule with +", {u"publish=plant/+"_s}, {u"failed:topic-has-wildcard"_s});
        row("subscribe # inside", {u"subscribe=a/#/b"_s}, {u"failed:subscribe-topic-malformed"_s});
        row("subscribe + inside a level", {u"subscribe=a+/b"_s}, {u"failed:subscribe-topic-malformed"_s});
        row("subscribe # glued to a level", {u"subscribe=a/b#"_s}, {u"failed:subscribe-topic-malformed"_s});
        row("subscribe #", {u"subscribe=#"_s}, {});
        row("subscribe + and # in place", {u"subscribe=+/a/+/#"_s}, {});
        row("subscribe QoS 3", {u"subscribeQos=3"_s}, {u"failed:qos-invalid"_s});
        row("reprogramming topic empty", {u"reprogramTopic="_s}, {u"failed:topic-empty"_s});
        row("topics file not read whole", {u"topicsProblem=row 3 lacks QoS"_s}, {u"warning:topics-incomplete"_s});
        row("server certificate empty", {u"serverCertificate="_s}, {u"failed:pem-empty"_s});
        row("server certificate not PEM", {u"serverCertificate=MIIB not a certificate"_s}, {u"failed:not-a-certificate"_s});
        row("server certificate expired", {u"serverCertificate=@server-expired.crt"_s}, {u"failed:certificate-expired"_s});
        row("client certificate expired", {u"clientCertificate=@client-expired.crt"_s}, {u"failed:certificate-expired"_s});
        row("client certificate not yet valid", {u"clientCertificate=@client-not-yet-valid.crt"_s},
            {u"failed:certificate-not-yet-valid"_s});
        row("client certificate expiring within 30 days", {u"clientCertificate=@client-expiring.crt"_s},
            {u"warning:certificate-expires-soon"_s});
        row("key not PEM", {u"clientKey=-----BEGIN PRIVATE KEY-----\nnonsense\n"_s}, {u"failed:not-a-key"_s});
        row("key password wrong", {u"clientKeyPassword=wrong"_s}, {u"failed:key-password-wrong"_s});
        row("key password missing", {u"clientKeyPassword="_s}, {u"failed:key-password-wrong"_s});
        row("plain key without password", {u"clientKey=@client.key"_s, u"clientKeyPassword="_s}, {});
        row("key of another certificate", {u"clientKey=@stranger.key"_s, u"clientKeyPassword="_s},
            {u"failed:key-does-not-match"_s});
        row("key empty", {u"clientKey="_s}, {u"failed:pem-empty"_s});
        row("certificates with CR LF line ends", {u"crlf"_s}, {});
        row("TLS off leaves the TLS texts unchecked", {u"tls=0"_s, u"serverCertificate=junk"_s, u"clientKey=junk"_s}, {});
        row("server authentication off leaves its certificate unchecked",
            {u"serverAuthentication=0"_s, u"serverCertificate=junk"_s}, {});
    }

    void findings()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        BrokerCheckInput input = validInput(m_certificates);
        applyEdits(input, edits, m_certificates);
        const BrokerValueCheck check = BrokerValueCheck::run(input, QDateTime::currentDateTimeUtc());

        QStringList found;
        for (const BrokerFinding &finding : check.step.findings) {
            if (finding.verdict != BrokerVerdict::Passed)
                found.append(verdictName(finding.verdict) + u':' + BrokerMessages::code(finding.message));
        }
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        // Only a missing server or port keeps the check off the network.
        const bool unusable = expected.contains(u"failed:port-invalid"_s) || expected.contains(u"failed:server-empty"_s);
        QCOMPARE(check.serverUsable, !unusable);
        QCOMPARE(check.step.verdict, expected.isEmpty()
                     ? BrokerVerdict::Passed
                     : (expected.join(u' ').contains(u"failed:"_s) ? BrokerVerdict::Failed : BrokerVerdict::Warning));
    }

    // What a user reads: the field, the rule's row and tab, the certificate's dates - and a
    // topic's own % never taken for a placeholder.
    void findingsInWords()
    {
        BrokerCheckInput input = validInput(m_certificates);
        input.subscriptions = {{1, subscribeTab, u"ok/+"_s, u"0"_s}, {2, subscribeTab, u"a/%1/#/b"_s, u"0"_s}};
        input.clientCertificate = m_certificates.text(u"client-expired.crt"_s);
        const BrokerValueCheck check = BrokerValueCheck::run(input, QDateTime::currentDateTimeUtc());
        QCOMPARE(check.subscriptionSendable, QList<bool>({true, false}));
        QStringList lines;
        for (const BrokerFinding &finding : check.step.findings)
            lines.append(BrokerReportText::finding(finding, m_texts));
        const QString text = lines.join(u'\n');
        QVERIFY2(text.contains(u"Row 2 of MQTT Subscribe \"a/%1/#/b\": a wildcard must fill a whole level"_s), qPrintable(text));
        const QString expiry = QDateTime::currentDateTimeUtc().addDays(-35).toString(u"yyyy-MM-dd"_s);
        QVERIFY2(text.contains(u"Client Certificate expired on "_s + expiry), qPrintable(text));
        QVERIFY2(text.contains(u"Client Certificate: subject CN=device, issuer CN=QX41058 Test CA"_s), qPrintable(text));
    }

    // A time-out fails the step that was waiting, once; a cancel leaves the rest not run.
    void reportEndings_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("lastStepFailed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("time-out while connecting") << int(BrokerEnding::TimedOut) << false
            << QStringList{u"failed:no-answer"_s, u"not-run:earlier-step-failed"_s, u"not-run:earlier-step-failed"_s, u"not-run:earlier-step-failed"_s};
        QTest::newRow("time-out after a failed step") << int(BrokerEnding::TimedOut) << true
            << QStringList{u"not-run:earlier-step-failed"_s, u"not-run:earlier-step-failed"_s, u"not-run:earlier-step-failed"_s, u"not-run:earlier-step-failed"_s};
        QTest::newRow("cancel") << int(BrokerEnding::Canceled) << false
            << QStringList{u"not-run:"_s, u"not-run:"_s, u"not-run:"_s, u"not-run:"_s};
    }

    void reportEndings()
    {
        QFETCH(int, ending);
        QFETCH(bool, lastStepFailed);
        QFETCH(QStringList, expected);
        BrokerReport report;
        for (const BrokerStep step : {BrokerStep::Values, BrokerStep::NameResolution, BrokerStep::TcpConnection, BrokerStep::TlsHandshake}) {
            BrokerStepReport done;
            done.step = step;
            report.steps.append(done);
        }
        if (lastStepFailed)
            report.steps.last().fail(BrokerMessage::NotTls);
        report.complete(BrokerEnding(ending));
        QCOMPARE(report.steps.size(), BrokerStepCount);
        QStringList rest;
        for (int index = 4; index < BrokerStepCount; ++index) {
            const BrokerStepReport &step = report.steps.at(index);
            QCOMPARE(int(step.step), index);
            const QString verdict = step.verdict == BrokerVerdict::Failed ? u"failed"_s : u"not-run"_s;
            rest.append(verdict + u':' + (step.findings.isEmpty() ? QString() : BrokerMessages::code(step.findings.constFirst().message)));
        }
        QCOMPARE(rest, expected);
        QCOMPARE(report.overall(), BrokerVerdict::Failed);
        QCOMPARE(int(report.ending), ending);
    }

    // Every message has a text of its own in the parameters window's blocks, below 5100.
    void everyMessageHasItsOwnText()
    {
        QSet<int> indices;
        for (int message = 0; message <= int(BrokerMessage::None); ++message) {
            const int index = BrokerMessages::text(BrokerMessage(message));
            QVERIFY2((index >= 400 && index < 600) || (index >= 4200 && index < 4300), qPrintable(QString::number(index)));
            QVERIFY2(!indices.contains(index), qPrintable(QString::number(index)));
            indices.insert(index);
            QVERIFY2(!m_texts(index).trimmed().isEmpty(), qPrintable(QString::number(index)));
        }
    }

    void ownClientIdIsShortAndNew()
    {
        const QString first = BrokerCheck::ownClientId();
        QVERIFY(first.startsWith(u"qx41058-check-"_s));
        QCOMPARE(first.size(), 22);
        QVERIFY(first != BrokerCheck::ownClientId());
    }

private:
    TestCertificates m_certificates;
    TextTable m_texts;
};

QTEST_GUILESS_MAIN(TestBrokerValues)
#include "test_broker_values.moc"
