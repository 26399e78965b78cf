/*
 * Renders a broker report in the text table's words. Step names and verdict words come from fixed
 * runs of texts. Message patterns get their %n placeholders filled from the finding's arguments.
 * render lays out the heading, one numbered line per step with its findings indented below, and
 * the ending.
 */
#include "BrokerReportText.h"

#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
// The first texts of the step names and of the verdict words, in enumeration order.
constexpr int firstStepText = 519;
// Verdict words follow enumeration order too, so NotRun, the fourth verdict, reads text
// firstVerdictText + 3.
constexpr int firstVerdictText = 527;
}

QString BrokerReportText::stepName(BrokerStep step, const TextTable &texts)
{
    // For example, TcpConnection, whose value is 2, reads text 521.
    return texts(firstStepText + static_cast<int>(step));
}

QString BrokerReportText::verdictWord(BrokerVerdict verdict, const TextTable &texts)
{
    return texts(firstVerdictText + static_cast<int>(verdict));
}

QString BrokerReportText::argument(const BrokerArgument &argument, const TextTable &texts)
{
    switch (argument.kind) {
    case BrokerArgument::Kind::Literal:
        return argument.literal;
    case BrokerArgument::Kind::Text:
        return texts(argument.text);
    case BrokerArgument::Kind::Row:
        // A row argument is itself a message, RowOf, filled with the row number and the tab's
        // caption.
        return message(BrokerMessage::RowOf, {QString::number(argument.row), texts(argument.text)}, texts);
    }
    return {};
}

QString BrokerReportText::message(BrokerMessage message, const QStringList &arguments, const TextTable &texts)
{
    // One pass, so a % in a topic or an OS reason is never taken for a placeholder.
    const QString pattern = texts(BrokerMessages::text(message));
    QString result;
    result.reserve(pattern.size() + 32);
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const QChar c = pattern.at(at);
        // Only one digit after % is read, so at most nine arguments can be placed. A % followed by
        // no digit, by 0, or by a number beyond the arguments is copied as it stands. For example,
        // "%1 of %2" with {"3", "MQTT Subscribe"} gives "3 of MQTT Subscribe". An argument holding
        // "%2" is appended as plain text and never scanned.
        if (c == u'%' && at + 1 < pattern.size() && pattern.at(at + 1).isDigit()) {
            const int number = pattern.at(at + 1).digitValue();
            if (number >= 1 && number <= arguments.size()) {
                result += arguments.at(number - 1);
                // Skips the digit as well as the %.
                ++at;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QString BrokerReportText::finding(const BrokerFinding &finding, const TextTable &texts)
{
    QStringList words;
    words.reserve(finding.arguments.size());
    for (const BrokerArgument &word : finding.arguments)
        words.append(argument(word, texts));
    return message(finding.message, words, texts);
}

QStringList BrokerReportText::heading(const BrokerReport &report, const TextTable &texts)
{
    QStringList lines{message(BrokerMessage::Heading, {report.host, report.port}, texts)};
    // An empty client id leaves out the id line entirely.
    if (!report.clientId.isEmpty()) {
        const BrokerMessage kind = report.clientIdKind == BrokerClientIdKind::Own ? BrokerMessage::OwnClientId
            : report.clientIdKind == BrokerClientIdKind::Device                    ? BrokerMessage::DeviceClientId
                                                                                   : BrokerMessage::GivenClientId;
        lines.append(message(kind, {report.clientId}, texts));
    }
    lines.append(message(BrokerMessage::RunsFromThisComputer, {}, texts));
    return lines;
}

QStringList BrokerReportText::ending(const BrokerReport &report, const TextTable &texts)
{
    QStringList lines;
    if (report.ending == BrokerEnding::Canceled)
        lines.append(message(BrokerMessage::Canceled, {}, texts));
    else if (report.ending == BrokerEnding::TimedOut)
        lines.append(message(BrokerMessage::TimedOut, {QString::number(report.timeoutMs / 1000.0)}, texts));
    switch (report.overall()) {
    case BrokerVerdict::Failed:
        lines.append(message(BrokerMessage::ResultFailed, {}, texts));
        break;
    case BrokerVerdict::Warning:
        lines.append(message(BrokerMessage::ResultWarnings, {}, texts));
        break;
    // overall never yields NotRun, so this is the passed case.
    default:
        lines.append(message(BrokerMessage::ResultPassed, {}, texts));
        break;
    }
    return lines;
}

QString BrokerReportText::render(const BrokerReport &report, const TextTable &texts)
{
    QStringList lines = heading(report, texts);
    lines.append(QString());
    for (const BrokerStepReport &step : report.steps) {
        QString line = QString::number(static_cast<int>(step.step) + 1) + u". "_s + stepName(step.step, texts)
            + u": "_s + verdictWord(step.verdict, texts);
        if (step.elapsedMs >= 0)
            line += u" ("_s + QString::number(step.elapsedMs) + u" ms)"_s;
        lines.append(line);
        for (const BrokerFinding &item : step.findings) {
            // A finding that is not the step's own verdict says what it is.
            QString prefix = u"   - "_s;
            // Passed and not-run findings get only the dash, with no verdict word.
            if (item.verdict == BrokerVerdict::Warning || item.verdict == BrokerVerdict::Failed)
                prefix += verdictWord(item.verdict, texts) + u": "_s;
            lines.append(prefix + finding(item, texts));
        }
    }
    lines.append(QString());
    lines += ending(report, texts);
    // The joined text ends with a newline.
    return lines.join(u'\n') + u'\n';
}
