#pragma once

#include "core/app/ProgramInfo.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>

class HttpClient;
class QObject;

// Where the release query goes and how long it may take. The program asks the maker's site;
// the command-line tool and the tests may point it at another server.
struct VersionServer {
    HttpClient *client = nullptr;
    QUrl baseUrl = ProgramInfo::makerBaseUrl();
    int timeoutMs = 10000;
};

// Asking the maker's web server whether a newer release of this program exists.
namespace VersionCheck {
// The number of a version text "d.ddd" (what follows the first blank, if there is one):
// "1.006" and "VER. 1.006" give 1006; -1 when the text is not a version.
int Conv_Version(QStringView text);

// Whether the server's answer names a release newer than ownVersion. An empty answer, the
// answer "VER. 0.000" (the server knows no release) and anything that is not a version say no.
bool isNewerRelease(QStringView answer, QStringView ownVersion = ProgramInfo::programVersion());

// The query page and the download page on a site; the path of base, if any, stays in front.
QUrl versionQueryUrl(const QUrl &base = ProgramInfo::makerBaseUrl());
QUrl downloadPageUrl(const QUrl &base = ProgramInfo::makerBaseUrl());

// A link label caption: an anchor to url around text. The text comes from a language file, so it
// is shown as text and can never become markup.
QString linkCaption(const QUrl &url, const QString &text);

// Check_Version without waiting: done(newer) runs once from the event loop, unless context is
// destroyed first. A request that fails or does not complete within the time-out counts as no.
void Check_Version(const VersionServer &server, QObject *context, std::function<void(bool newer)> done);

// Check_Version for the command-line tool: waits for the answer in a local event loop.
bool Check_VersionAndWait(const VersionServer &server);
}
