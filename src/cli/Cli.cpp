/*
 * Dispatches a command line to one of the registered commands, or answers help and version
 * requests itself. The first argument after the program name picks a command by exact name. The
 * registry is built once, on first use, and its order is also the order the usage lists. A missing
 * or unknown command prints the usage on stderr and ends with a usage error.
 */
#include "Cli.h"

#include "core/app/ProgramInfo.h"

using namespace Qt::StringLiterals;

const QList<CliCommand> &cliCommands()
{
    // The order of a commissioning: check, compile, look at the images, update; then the rest.
    static const QList<CliCommand> commands = {
        validateCommand(),
        checkBrokerCommand(),
        compileCommand(),
        inspectCommand(),
        updateCommand(),
        historyCommand(),
        diffCommand(),
        checkUpdateCommand(),
        textsCommand(),
    };
    return commands;
}

namespace {
void printUsage(QTextStream &stream)
{
    stream << "Usage: qx41058-cli <command> [options]\n\n"
              "The QX41058 Configurator without windows.\n\nCommands:\n";
    for (const CliCommand &command : cliCommands())
        stream << "  " << qSetFieldWidth(14) << Qt::left << command.name << qSetFieldWidth(0) << command.summary << '\n';
    stream << "\nRun 'qx41058-cli <command> --help' for a command's options.\n";
}
}

int runCli(const QStringList &arguments, CliStreams &streams)
{
    // value(1) gives an empty string when nothing follows the program name, which later leads to
    // the 'no command given' message.
    const QString first = arguments.value(1);
    if (first == u"--help" || first == u"-h" || first == u"help") {
        printUsage(streams.out);
        return CliSuccess;
    }
    if (first == u"--version" || first == u"-v") {
        streams.out << "qx41058-cli " << ProgramInfo::programVersion() << '\n';
        return CliSuccess;
    }
    for (const CliCommand &command : cliCommands()) {
        if (command.name == first) {
            // The command sees only its own arguments, with 'qx41058-cli <name>' in the
            // program-name slot so its messages and help name the command; 'qx41058-cli compile X'
            // becomes ['qx41058-cli compile', 'X'].
            QStringList commandArguments = arguments.mid(2);
            commandArguments.prepend(u"qx41058-cli "_s + command.name);
            return command.run(commandArguments, streams);
        }
    }
    if (first.isEmpty())
        streams.err << "qx41058-cli: no command given.\n\n";
    else
        streams.err << "qx41058-cli: unknown command '" << first << "'.\n\n";
    printUsage(streams.err);
    return CliUsageError;
}
