#pragma once

#include <QString>
#include <QUrl>

// The program's fixed facts. They are not translated and do not change with the language.
namespace ProgramInfo {
inline QString softwareCode() { return QStringLiteral("QX41058"); }
inline QString softwareDescription() { return QStringLiteral("Serial / MQTT - Converter"); }
// Ends with a blank, as the window title always has.
inline QString mainWindowTitle() { return QStringLiteral("Velmora - Configurator QX41058 - Serial / MQTT "); }
inline QString programVersion() { return QStringLiteral("1.006"); }
inline QString documentCode() { return QStringLiteral("QM41058"); }
// The maker's web site: the one place that names its host.
inline QString makerHost() { return QStringLiteral("www.velmora.it"); }
inline QString makerAddress() { return QStringLiteral("www.velmora.it"); }
inline QUrl makerBaseUrl() { return QUrl(QStringLiteral("http://") + makerHost()); }
// The maker's home page, opened from the main window and the about box.
inline QUrl homePageUrl()
{
    QUrl url = makerBaseUrl();
    url.setPath(QStringLiteral("/HOME/default.asp"));
    url.setQuery(QStringLiteral("frompg=QX41058"));
    return url;
}
}
