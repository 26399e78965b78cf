#pragma once

#include "cli/Cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// One in-process run of the tool, with what it printed on each stream.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs "qx41058-cli <arguments...>".
inline CliRun runTool(const QStringList &arguments)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CliStreams streams{out, err};
    result.status = runCli(QStringList{QStringLiteral("qx41058-cli")} + arguments, streams);
    out.flush();
    err.flush();
    return result;
}
