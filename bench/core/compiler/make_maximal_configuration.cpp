// Writes the maximal configuration into the folder given, for the whole-process benchmark.

#include "MaximalConfiguration.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: make_maximal_configuration <folder>\n", stderr);
        return 2;
    }
    const QString failure = writeMaximalConfiguration(arguments.at(1));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    return 0;
}
