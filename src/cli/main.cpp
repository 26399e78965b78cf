/*
 * Starts the command-line program by naming the application, running the command on the process
 * arguments with stdout and stderr as text streams, and returning its status.
 */
#include "cli/Cli.h"

#include "core/app/ProgramFolder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ProgramFolder::identifyApplication();
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliStreams streams{out, err};
    const int status = runCli(QCoreApplication::arguments(), streams);
    out.flush();
    err.flush();
    return status;
}
