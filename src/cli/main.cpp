#include "Cli.h"

#include "core/app/ProgramInfo.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(ProgramInfo::softwareCode());
    QCoreApplication::setApplicationVersion(ProgramInfo::programVersion());
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliStreams streams{out, err};
    const int status = runCli(QCoreApplication::arguments(), streams);
    out.flush();
    err.flush();
    return status;
}
