/*
 * Turns a BrokerReport into indented JSON for scripts. Steps, verdicts, endings and messages keep
 * fixed codes, and beside each code the same finding is rendered in the table's words through
 * BrokerReportText, arguments included.
 */
#include "BrokerReportJson.h"

#include "core/broker/BrokerReportText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QString BrokerReportJson::stepCode(BrokerStep step)
{
    switch (step) {
    case BrokerStep::Values:
        return u"values"_s;
    case BrokerStep::NameResolution:
        return u"name-resolution"_s;
    case BrokerStep::TcpConnection:
        return u"tcp-connection"_s;
    case BrokerStep::TlsHandshake:
        return u"tls-handshake"_s;
    case BrokerStep::MqttConnect:
        return u"mqtt-connect"_s;
    case BrokerStep::Subscribe:
        return u"subscribe"_s;
    case BrokerStep::ConnectionMessage:
        return u"connection-message"_s;
    case BrokerStep::Disconnect:
        return u"disconnect"_s;
    }
    // Reached only for a value outside the enumeration, and the code is then empty.
    return {};
}

QString BrokerReportJson::verdictCode(BrokerVerdict verdict)
{
    switch (verdict) {
    case BrokerVerdict::Passed:
        return u"passed"_s;
    case BrokerVerdict::Warning:
        return u"warning"_s;
    case BrokerVerdict::Failed:
        return u"failed"_s;
    case BrokerVerdict::NotRun:
        return u"not-run"_s;
    }
    return {};
}

QByteArray BrokerReportJson::toJson(const BrokerReport &report, const TextTable &texts)
{
    QJsonArray steps;
    for (const BrokerStepReport &step : report.steps) {
        QJsonArray findings;
        for (const BrokerFinding &finding : step.findings) {
            QJsonArray arguments;
            for (const BrokerArgument &argument : finding.arguments)
                arguments.append(BrokerReportText::argument(argument, texts));
            findings.append(QJsonObject{
                {u"verdict"_s, verdictCode(finding.verdict)},
                {u"code"_s, BrokerMessages::code(finding.message)},
                {u"arguments"_s, arguments},
                {u"message"_s, BrokerReportText::finding(finding, texts)},
            });
        }
        QJsonObject entry{
            {u"step"_s, stepCode(step.step)},
            {u"name"_s, BrokerReportText::stepName(step.step, texts)},
            {u"verdict"_s, verdictCode(step.verdict)},
            {u"findings"_s, findings},
        };
        // A negative time becomes JSON null rather than being left out, so every step carries the
        // same keys.
        entry.insert(u"elapsedMs"_s, step.elapsedMs >= 0 ? QJsonValue(step.elapsedMs) : QJsonValue());
        steps.append(entry);
    }
    // The ending and client id kind use fixed codes like the verdicts, so scripts need not read
    // the localized words.
    const QString ending = report.ending == BrokerEnding::Completed ? u"completed"_s
        : report.ending == BrokerEnding::Canceled                   ? u"canceled"_s
                                                                    : u"timed-out"_s;
    const QString clientIdKind = report.clientIdKind == BrokerClientIdKind::Own ? u"own"_s
        : report.clientIdKind == BrokerClientIdKind::Device                     ? u"device"_s
                                                                                : u"given"_s;
    const QJsonObject root{
        {u"host"_s, report.host},
        {u"port"_s, report.port},
        {u"clientId"_s, report.clientId},
        {u"clientIdKind"_s, clientIdKind},
        {u"timeoutSeconds"_s, report.timeoutMs / 1000.0},
        {u"ending"_s, ending},
        {u"verdict"_s, verdictCode(report.overall())},
        {u"steps"_s, steps},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
