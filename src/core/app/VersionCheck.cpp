/*
 * Turns the maker's release answer into a yes or no. Conv_Version reads a "d.ddd" version as a
 * four-digit number, and isNewerRelease compares the answer's number with the program's own.
 * Check_Version builds the query URL, sends it through the server's HttpClient and hands the
 * outcome to done. Check_VersionAndWait runs that same request in a local event loop until done
 * fires.
 */
#include "VersionCheck.h"

#include "core/app/HttpClient.h"
#include "core/base/TextTrim.h"

#include <QEventLoop>
#include <QObject>

using namespace Qt::StringLiterals;

namespace VersionCheck {

int Conv_Version(QStringView text)
{
    const qsizetype blank = text.indexOf(u' ');
    const QString version = trimBlanksAndControls(blank >= 0 ? text.mid(blank + 1) : text);
    if (version.size() < 5)
        return -1;
    // The second character is the version's point and is not examined.
    const QChar digits[4] = {version.at(0), version.at(2), version.at(3), version.at(4)};
    // Characters after the fifth are ignored, so "1.0065" also gives 1006.
    int number = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return -1;
        number = number * 10 + (digit.unicode() - u'0');
    }
    return number;
}

bool isNewerRelease(QStringView answer, QStringView ownVersion)
{
    const QString trimmed = trimBlanksAndControls(answer);
    const QString capitals = trimmed.toUpper();
    // Comparing in capitals makes "ver. 0.000" a no as well.
    if (capitals.isEmpty() || capitals == u"VER. 0.000")
        return false;
    const int own = Conv_Version(ownVersion);
    const int latest = Conv_Version(trimmed);
    // An unreadable own version also says no, rather than comparing against -1.
    if (own < 0 || latest < 0)
        return false;
    return latest > own;
}

namespace {
QUrl pageOn(const QUrl &base, const QString &path)
{
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    url.setPath(url.path() + path);
    return url;
}
}

QUrl versionQueryUrl(const QUrl &base)
{
    QUrl url = pageOn(base, u"/home/download/GetversionSW.asp"_s);
    url.setQuery(u"nomesw="_s + ProgramInfo::softwareCode());
    return url;
}

QUrl downloadPageUrl(const QUrl &base)
{
    QUrl url = pageOn(base, u"/Home/download/download.asp"_s);
    url.setFragment(u"QH41058"_s);
    return url;
}

QString linkCaption(const QUrl &url, const QString &text)
{
    return u"<a href=\""_s + url.toString(QUrl::FullyEncoded).toHtmlEscaped() + u"\">"_s + text.toHtmlEscaped()
        + u"</a>"_s;
}

void Check_Version(const VersionServer &server, QObject *context, std::function<void(bool newer)> done)
{
    HttpRequest request;
    request.url = versionQueryUrl(server.baseUrl);
    request.headers = {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
    };
    request.timeoutMs = server.timeoutMs;
    // Any failure leaves the answer empty, and an empty answer is no newer release.
    server.client->get(request, context, [done = std::move(done)](const HttpResult &result) {
        // Latin-1 maps every byte to a character, so no answer bytes are rejected.
        const QString answer = result.succeeded() ? QString::fromLatin1(result.body) : QString();
        done(isNewerRelease(answer));
    });
}

bool Check_VersionAndWait(const VersionServer &server)
{
    QEventLoop loop;
    bool newer = false;
    // The lambda refers to newer and loop, both of which live until exec returns.
    Check_Version(server, &loop, [&](bool answer) {
        newer = answer;
        loop.quit();
    });
    loop.exec();
    return newer;
}
}
