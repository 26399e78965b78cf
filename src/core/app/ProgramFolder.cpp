/*
 * Sets the application's name, version and organization, from which Qt builds the application data
 * location. It then picks the program folder: the executable's folder or that data folder.
 */
#include "ProgramFolder.h"

#include "core/app/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolder {

void identifyApplication()
{
    QCoreApplication::setApplicationName(ProgramInfo::softwareCode());
    QCoreApplication::setApplicationVersion(ProgramInfo::programVersion());
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
}

QString choose(const QString &executableFolder, const QString &dataFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dataFolder);
    return QDir::cleanPath(executableFolder);
#else
    // Outside Windows the executable's folder is chosen only when the marker is a regular file; a
    // folder of that name does not count.
    if (QFileInfo(QDir(executableFolder).filePath(QString::fromUtf16(portableMarker))).isFile())
        return QDir::cleanPath(executableFolder);
    return QDir::cleanPath(dataFolder);
#endif
}

QString forThisProcess()
{
    // identifyApplication must run first, because AppDataLocation is derived from the names it
    // sets.
    return choose(QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}
}
