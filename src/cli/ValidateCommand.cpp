/*
 * Implements the validate command. It checks a configuration folder in a fixed order and stops at
 * the first problem. The order is: the folder itself, reading ParGen.xml, the parameter check,
 * loading MQTT_Set_Topic.xml into the publish and subscribe tables, and the check across both
 * tables. Each failure prints one message on stderr and returns the refused status, and a pass
 * prints nothing.
 */
#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/params/ParGenFile.h"
#include "core/params/ParameterValidation.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"
#include "core/topics/TopicValidation.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
int runValidate(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Checks a configuration's saved files as the parameters window and the topics window check\n"
        "them on OK: first ParGen.xml, then MQTT_Set_Topic.xml. Prints the first fault's message,\n"
        "in the chosen language, exactly as the window would show it, or nothing when both pass.\n"
        "A missing ParGen.xml is checked as the window's new configuration would be.\n"
        "Exit status: 0 valid, 1 a fault (or a file that cannot be read), 2 usage."_s);
    parser.addPositionalArgument(u"configuration-folder"_s, u"The configuration's folder."_s);
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    const QString folder = parser.positionalArguments().constFirst();
    // The folder is checked before the program state is loaded, so a wrong folder fails without
    // reading any settings.
    if (!isFolderArgument(folder, arguments.first(), streams))
        return CliRefused;
    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);
    const QDir configuration(folder);

    const std::optional<ParameterSet> parameters = readParameters(folder, context.texts, streams);
    if (!parameters)
        return CliRefused;
    // Controllo_Dati returns 0 when the parameters pass; any other value is a fault number, and
    // that number picks the message.
    if (const int fault = Controllo_Dati(*parameters)) {
        streams.err << ParameterValidation::faultMessage(*parameters, fault, context.texts) << '\n';
        return CliRefused;
    }

    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    const TopicLoadReport topics = TopicFile::load(configuration.filePath(u"MQTT_Set_Topic.xml"_s), publish, subscribe);
    // An incomplete load is refused before the tables are checked, so checkTopicTables only sees
    // completely loaded tables.
    if (!topics.complete()) {
        streams.err << topics.message(context.texts) << '\n';
        return CliRefused;
    }
    // The check takes both tables at once, so a fault that involves publish and subscribe together
    // is caught here.
    if (const TopicCheck check = checkTopicTables(publish, subscribe); !check.ok()) {
        streams.err << check.message(context.texts) << '\n';
        return CliRefused;
    }
    return CliSuccess;
}
}

CliCommand validateCommand()
{
    return {u"validate"_s, u"check a configuration's files as the windows do on OK"_s, runValidate};
}
