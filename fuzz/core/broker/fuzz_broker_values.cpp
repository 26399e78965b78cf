// The values step of the broker check on a configuration someone handed over: ParGen.xml, then
// MQTT_Set_Topic.xml after the separator line (as for the compile). The step gives the same
// findings every time; its verdict is the worst of its findings; what it calls sendable and
// usable is what the device can send; and no finding quotes the password, the key or its
// password unless another value holds the same text.

#include "FuzzSupport.h"
#include "core/broker/BrokerCheckInput.h"
#include "core/broker/BrokerValueCheck.h"
#include "core/base/IntegerReading.h"
#include "core/params/ParGenFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
const QByteArray separator = "\n--- MQTT_Set_Topic.xml ---\n";

// One line per finding: the verdict and message as numbers, then each argument in brackets. Two
// runs can then be compared as text, and the same text serves as the failure detail.
QString shownFindings(const BrokerStepReport &step)
{
    QString shown;
    for (const BrokerFinding &finding : step.findings) {
        shown += QString::number(int(finding.verdict)) + u' ' + QString::number(int(finding.message));
        for (const BrokerArgument &argument : finding.arguments)
            shown += u" ["_s + argument.literal + u' ' + QString::number(argument.text) + u' ' + QString::number(argument.row) + u']';
        shown += u'\n';
    }
    return shown;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for the whole run. The topics file is removed for every input, so an earlier
    // input's topics never reach a later one.
    static QTemporaryDir folder;
    static const TextTable english = [] {
        TextTable table;
        table.Default_Texts();
        return table;
    }();
    const QByteArray bytes = inputBytes(data, size);
    const qsizetype split = bytes.indexOf(separator);
    const XmlReadResult document = readXml(split < 0 ? bytes : bytes.left(split));
    // A ParGen.xml that does not read still lets the check run, on the defaults of a new
    // configuration.
    const ParameterSet values = document.ok() ? ParGenFile::fromXml(*document.root) : ParameterSet::newConfiguration();

    const QString topicsPath = folder.filePath(u"MQTT_Set_Topic.xml"_s);
    QFile::remove(topicsPath);
    // With no separator, no topics file is written and readTopics is given a path that does not
    // exist.
    if (split >= 0) {
        QFile topics(topicsPath);
        const QByteArray content = bytes.mid(split + separator.size());
        if (!topics.open(QIODevice::WriteOnly) || topics.write(content) != content.size())
            fuzzFailure("cannot write the topics", topicsPath);
    }
    BrokerCheckInput input = BrokerCheckInput::fromParameters(values);
    input.readTopics(topicsPath, values, english);

    // A fixed moment, so repeated runs and separate inputs depend on the input alone.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const BrokerValueCheck check = BrokerValueCheck::run(input, now);
    const QString findings = shownFindings(check.step);
    // The same input at the same moment must give exactly the same findings text.
    FUZZ_CHECK(shownFindings(BrokerValueCheck::run(input, now).step) == findings, findings);

    // Starts at Passed, so a step with no findings must report Passed.
    BrokerVerdict worst = BrokerVerdict::Passed;
    for (const BrokerFinding &finding : check.step.findings)
        worst = qMax(worst, finding.verdict);
    FUZZ_CHECK(check.step.verdict == worst, findings);

    if (check.serverUsable)
        FUZZ_CHECK(check.port >= 1 && readInteger(input.portText) == check.port, input.portText);
    // One flag for each subscription, in the same order, which the loop below relies on.
    FUZZ_CHECK(check.subscriptionSendable.size() == input.subscriptions.size(), findings);
    for (qsizetype i = 0; i < input.subscriptions.size(); ++i) {
        const BrokerTopic &subscription = input.subscriptions.at(i);
        if (check.subscriptionSendable.at(i))
            FUZZ_CHECK(BrokerValueCheck::isWellFormedFilter(subscription.topic) && BrokerValueCheck::qosOf(subscription.qosText) >= 0,
                       subscription.topic + u' ' + subscription.qosText);
    }

    // Every value except the three secrets. A secret whose text also appears here may be quoted
    // through that other value.
    QString open = input.server + input.portText + input.clientId + input.keepAliveText + input.willTopic
        + input.willMessage + input.connectionTopic + input.connectionMessage + input.userName + input.serverCertificate
        + input.clientCertificate + input.topicsProblem;
    for (const BrokerTopic &topic : input.subscriptions + input.publishTopics)
        open += topic.topic + topic.qosText;
    for (const QString &secret : {input.password, input.clientKey, input.clientKeyPassword}) {
        // A secret shorter than 4 characters is skipped, since a string like "ab" could turn up
        // inside any literal by chance.
        if (secret.size() < 4 || open.contains(secret))
            continue;
        for (const BrokerFinding &finding : check.step.findings) {
            for (const BrokerArgument &argument : finding.arguments)
                FUZZ_CHECK(!argument.literal.contains(secret), u"a finding quotes a secret: "_s + argument.literal);
        }
    }
    return 0;
}
