#pragma once

#include "cli/Cli.h"

#include "core/params/ParameterSet.h"

#include <QCommandLineParser>
#include <optional>

class AppContext;
class TextTable;

// Parses a command's arguments. Returns -1 when the command should go on, otherwise the exit
// status to end with: success after --help, a usage error (reported) for a bad command line.
int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams &streams,
                     qsizetype minimumPositional, qsizetype maximumPositional);

// The command's help, its usage line naming "qx41058-cli <command>".
QString commandHelp(const QCommandLineParser &parser, const QStringList &arguments);

// The options that name the program folder and the language, shared by several commands.
QCommandLineOption programFolderOption();
QCommandLineOption languageOption();

// Sets up the program state the configurator would have for the program folder: settings read,
// texts loaded in the language of the option (or of the settings file). Working folders are not
// created: reading never changes the program folder.
void loadProgramState(AppContext &context, const QCommandLineParser &parser);
QString programFolderFrom(const QCommandLineParser &parser);

// Whether the folder a command was given is one; when it is not, says so on stderr.
bool isFolderArgument(const QString &folder, const QString &command, CliStreams &streams);

// ParGen.xml of a configuration folder, or nothing with the reason on stderr in the language
// loaded.
std::optional<ParameterSet> readParameters(const QString &configurationFolder, const TextTable &texts, CliStreams &streams);
