#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>

// Exit statuses of every command.
enum CliStatus { CliSuccess = 0, CliRefused = 1, CliUsageError = 2 };

// Where a command prints: the program passes stdout and stderr, tests pass strings.
struct CliStreams {
    QTextStream &out;
    QTextStream &err;
};

struct CliCommand {
    QString name;
    QString summary;
    // Receives its own arguments, the first being "qx41058-cli <name>".
    std::function<int(const QStringList &arguments, CliStreams &streams)> run;
};

// Every command of the tool, in the order the usage lists them.
const QList<CliCommand> &cliCommands();

// Runs the tool with the whole command line (program name first); returns the exit status.
int runCli(const QStringList &arguments, CliStreams &streams);

// Commands, one file each.
CliCommand textsCommand();
CliCommand checkUpdateCommand();
CliCommand updateCommand();
CliCommand compileCommand();
CliCommand inspectCommand();
CliCommand validateCommand();
CliCommand diffCommand();
CliCommand historyCommand();
CliCommand checkBrokerCommand();
