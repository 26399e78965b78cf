#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/broker/BrokerCheck.h"
#include "core/broker/BrokerReportJson.h"
#include "core/broker/BrokerReportText.h"
#include "core/params/ParGenFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// Longer checks are not what a time-out is for.
constexpr double longestTimeoutSeconds = 3600;

int runCheckBroker(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Checks from this computer, step by step, whether the device will be able to connect to its broker\n"
        "with a configuration's saved ParGen.xml and MQTT_Set_Topic.xml: the values themselves, name\n"
        "resolution, the TCP connection, the TLS handshake, MQTT CONNECT, each subscribe rule, optionally\n"
        "the connection message, and a clean disconnect (so the broker never publishes the will).\n"
        "By default the check connects with a client id of its own, so a device already connected is\n"
        "not thrown off the broker. Passwords and keys are never printed.\n"
        "Exit status: 0 every step passed (warnings allowed), 1 a step failed, 2 usage."_s);
    parser.addPositionalArgument(u"configuration-folder"_s, u"The configuration's folder."_s);
    const QCommandLineOption timeoutOption(u"timeout"_s, u"The whole check ends within S seconds. Default: 10."_s, u"S"_s);
    const QCommandLineOption clientIdOption(u"client-id"_s, u"Connect with this client id."_s, u"ID"_s);
    const QCommandLineOption deviceClientIdOption(
        u"device-client-id"_s,
        u"Connect with the device's own client id and clean session (a device connected with it is thrown off)."_s);
    const QCommandLineOption publishOption(u"publish-connection-message"_s,
                                           u"Publish the connection message as the device does when it connects."_s);
    const QCommandLineOption jsonOption(u"json"_s, u"Print the report as JSON."_s);
    parser.addOptions({timeoutOption, clientIdOption, deviceClientIdOption, publishOption, jsonOption});
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    BrokerCheckOptions options;
    if (parser.isSet(timeoutOption)) {
        bool number = false;
        const double seconds = parser.value(timeoutOption).toDouble(&number);
        if (!number || !(seconds > 0) || seconds > longestTimeoutSeconds) {
            streams.err << arguments.first() << ": --timeout needs a number of seconds above 0 and at most "
                        << longestTimeoutSeconds << ", not '" << parser.value(timeoutOption) << "'.\n";
            return CliUsageError;
        }
        options.timeoutMs = qMax(1, qRound(seconds * 1000));
    }
    if (parser.isSet(clientIdOption) && parser.isSet(deviceClientIdOption)) {
        streams.err << arguments.first() << ": --client-id and --device-client-id exclude each other.\n";
        return CliUsageError;
    }
    if (parser.isSet(clientIdOption)) {
        options.clientIdKind = BrokerClientIdKind::Given;
        options.givenClientId = parser.value(clientIdOption);
        if (options.givenClientId.isEmpty()) {
            streams.err << arguments.first() << ": --client-id needs a client id.\n";
            return CliUsageError;
        }
    } else if (parser.isSet(deviceClientIdOption)) {
        options.clientIdKind = BrokerClientIdKind::Device;
    }
    options.publishConnectionMessage = parser.isSet(publishOption);

    const QString folder = parser.positionalArguments().constFirst();
    if (!isFolderArgument(folder, arguments.first(), streams))
        return CliRefused;
    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);
    const std::optional<ParameterSet> parameters = readParameters(folder, context.texts, streams);
    if (!parameters)
        return CliRefused;
    BrokerCheckInput input = BrokerCheckInput::fromParameters(*parameters);
    input.readTopics(QDir(folder).filePath(u"MQTT_Set_Topic.xml"_s), *parameters, context.texts);

    BrokerCheck check;
    QEventLoop loop;
    QObject::connect(&check, &BrokerCheck::finished, &loop, &QEventLoop::quit);
    check.start(input, options);
    if (check.isRunning())
        loop.exec();
    const BrokerReport &report = check.report();
    if (parser.isSet(jsonOption))
        streams.out << QString::fromUtf8(BrokerReportJson::toJson(report, context.texts));
    else
        streams.out << BrokerReportText::render(report, context.texts);
    return report.overall() == BrokerVerdict::Failed ? CliRefused : CliSuccess;
}
}

CliCommand checkBrokerCommand()
{
    return {u"check-broker"_s, u"check whether the device can connect to its broker"_s, runCheckBroker};
}
