/*
 * Provides helpers that every command shares. parseCommandLine runs a command's parser, handling
 * --help, parse errors and the count of positional arguments, and returns -1 when the command
 * should go on. programFolderFrom and loadProgramState read the options by the names
 * 'program-folder' and 'language', so a command must add programFolderOption and languageOption
 * before calling them. isFolderArgument and readParameters report their failures on stderr
 * themselves, so callers only choose the exit status.
 */
#include "CliOptions.h"

#include "core/app/AppContext.h"
#include "core/params/ParGenFile.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QFileInfo>
#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"

using namespace Qt::StringLiterals;

QString commandHelp(const QCommandLineParser &parser, const QStringList &arguments)
{
    // Qt names the executable's path in the usage line; the user typed "qx41058-cli <command>".
    QString help = parser.helpText();
    const qsizetype options = help.indexOf(u" [options]"_s);
    // Everything between 'Usage: ' (7 characters) and ' [options]' is replaced by the first
    // argument. With 'Usage: /opt/x/cli [options] A B' and 'qx41058-cli diff', the text becomes
    // 'Usage: qx41058-cli diff [options] A B'. If either marker is missing, the text stays as Qt
    // wrote it.
    if (help.startsWith(u"Usage: "_s) && options > 0)
        help.replace(7, options - 7, arguments.first());
    return help;
}

int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams &streams,
                     qsizetype minimumPositional, qsizetype maximumPositional)
{
    // Added here so every command gets --help without declaring it.
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        streams.err << arguments.first() << ": " << parser.errorText() << "\n\n" << commandHelp(parser, arguments);
        return CliUsageError;
    }
    if (parser.isSet(help)) {
        streams.out << commandHelp(parser, arguments);
        return CliSuccess;
    }
    const qsizetype count = parser.positionalArguments().size();
    // Commands pass the same number for both bounds to demand an exact count; with 1 and 1, both
    // no folder and two folders are refused.
    if (count < minimumPositional || count > maximumPositional) {
        streams.err << arguments.first() << ": "
                    << (count < minimumPositional ? "missing argument" : "too many arguments") << "\n\n"
                    << commandHelp(parser, arguments);
        return CliUsageError;
    }
    // -1 lies below every CliStatus, so callers test status >= 0 to know they must stop.
    return -1;
}

QCommandLineOption programFolderOption()
{
    return QCommandLineOption(u"program-folder"_s,
                              u"The configurator's program folder (settings, LANGUAGE, PROJECTS). "
                              "Default: the folder the configurator uses."_s,
                              u"DIR"_s);
}

QCommandLineOption languageOption()
{
    return QCommandLineOption(u"language"_s,
                              u"The language file to load, without .lng. Default: the language of the settings file."_s,
                              u"NAME"_s);
}

QString programFolderFrom(const QCommandLineParser &parser)
{
    const QString folder = parser.value(u"program-folder"_s);
    // An empty value, whether the option was left out or given empty, falls back to the folder
    // this process uses.
    return folder.isEmpty() ? ProgramFolder::forThisProcess() : folder;
}

bool isFolderArgument(const QString &folder, const QString &command, CliStreams &streams)
{
    if (QFileInfo(folder).isDir())
        return true;
    streams.err << command << ": " << QDir::toNativeSeparators(folder) << " is not a folder\n";
    return false;
}

std::optional<ParameterSet> readParameters(const QString &configurationFolder, const TextTable &texts, CliStreams &streams)
{
    ParGenReading parameters = ParGenFile::read(QDir(configurationFolder).filePath(u"ParGen.xml"_s));
    // A file that cannot be read or parsed yields no parameters, and the reason is formatted with
    // the texts passed in.
    if (!parameters.ok()) {
        streams.err << texts.format(parameters.error) << '\n';
        return std::nullopt;
    }
    return std::move(parameters.values);
}

void loadProgramState(AppContext &context, const QCommandLineParser &parser)
{
    startProgram(context, StartupChoices{.createWorkingFolders = false, .languageOverride = parser.value(u"language"_s)});
}
