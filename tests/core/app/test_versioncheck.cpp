/*
 * Tests VersionCheck and NetworkHttpClient against LocalHttpServer instances on loopback.
 * Conv_Version turns version text into a number. Check_VersionAndWait and Check_Version send the
 * version query through an HttpClient and report whether the server names a newer version, giving
 * false for every failure. NetworkHttpClient is also checked on its own for redirects, answer size
 * limits, time-outs, refused connections, cookies and proxies, and for requests whose context or
 * client goes away. Servers answer with raw bytes, so malformed HTTP is served as easily as good
 * HTTP.
 */
#include "common/LocalHttpServer.h"
#include "core/app/NetworkHttpClient.h"
#include "core/app/VersionCheck.h"

#include <QElapsedTimer>
#include <QMultiMap>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace Qt::StringLiterals;

class TestVersionCheck : public QObject {
    Q_OBJECT

private slots:
    void convVersion_data();
    void convVersion();
    void answerFromServer_data();
    void answerFromServer();
    void requestCarriesTheQueryAndItsHeaders();
    void noCookieIsKeptOrSent();
    void networkClient_data();
    void networkClient();
    void abandonedRequestsNeverAnswer();
    void systemProxyCarriesTheQuery();
    void serverThatNeverAnswersIsNoAfterTheTimeOut();
    void unreachableServerIsNo();
    void answerWithLengthNeedsNoClose();
    void waitingDoesNotBlockTheEventLoop();
    void pagesKeepAMirrorsPath();
    void linkCaptionShowsTextAsText();
};

// The text after the first blank is trimmed, its first five characters are taken, and the second
// of them is skipped. Example: "VER. 1.0075" gives "1.0075", then "1.007", whose digits 1, 0, 0, 7
// make 1007. Fewer than five characters, or any non-digit among the four read, gives -1.
void TestVersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("own version") << u"1.006"_s << 1006;
    QTest::newRow("after the first blank") << u"VER. 1.007"_s << 1007;
    QTest::newRow("blanks around the version") << u"VER.   1.007 \t"_s << 1007;
    QTest::newRow("the point is not examined") << u"1-006"_s << 1006;
    QTest::newRow("longer: first five characters") << u"VER. 1.0075"_s << 1007;
    QTest::newRow("too short") << u"VER. 2.1"_s << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("letters") << u"VER. a.bcd"_s << -1;
    QTest::newRow("hex prefix is not decimal") << u"VER. $.FFF"_s << -1;
    QTest::newRow("sign is not a digit") << u"VER. -.123"_s << -1;
}

void TestVersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(VersionCheck::Conv_Version(text), number);
}

// Each answer is a whole HTTP response served as it stands. Only status 200 with a readable
// version above 1.006 counts as newer; the case of "VER." does not matter, and blank lines and
// blanks around the version are dropped.
void TestVersionCheck::answerFromServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("newer");
    const auto ok = [](const QByteArray &body) { return LocalHttpServer::answer(200, body); };
    QTest::newRow("1.007 is newer") << ok("VER. 1.007") << true;
    QTest::newRow("1.006 is the same") << ok("VER. 1.006") << false;
    QTest::newRow("1.005 is older") << ok("VER. 1.005") << false;
    QTest::newRow("small letters, newer") << ok("ver. 1.007") << true;
    QTest::newRow("no release known, small letters") << ok("ver. 0.000") << false;
    QTest::newRow("2.1 is too short") << ok("VER. 2.1") << false;
    QTest::newRow("blank lines and blanks around") << ok("\r\n\r\n   VER. 1.007  \r\n\r\n") << true;
    QTest::newRow("blank lines around the same version") << ok("\n\n VER. 1.006\n") << false;
    QTest::newRow("empty body") << ok("") << false;
    QTest::newRow("not a version") << ok("<html><body>Service unavailable</body></html>") << false;
    QTest::newRow("error status, newer body") << LocalHttpServer::answer(500, "VER. 1.007") << false;
    QTest::newRow("not found") << LocalHttpServer::answer(404, "VER. 1.007") << false;
    QTest::newRow("redirect without a target") << LocalHttpServer::answer(302, "VER. 1.007") << false;
    QTest::newRow("ended by close, no length") << LocalHttpServer::answer(200, "VER. 1.007", false) << true;
    // The announced 40 bytes never arrive, so the incomplete body is not taken.
    QTest::newRow("body shorter than announced")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 40\r\n\r\nVER. 1.007") << false;
    QTest::newRow("not HTTP") << QByteArray("VER. 1.007\r\n") << false;
}

void TestVersionCheck::answerFromServer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, newer);
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.answerWith(answer);
    NetworkHttpClient client;
    // Five seconds is the time-out of the check.
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000}), newer);
    // An answer of known length is asked for once. Qt may send a request again when the server
    // closes the connection at once after an answer without length, or after one that is not
    // HTTP at all; the answer taken is still the server's one answer.
    if (answer.startsWith("HTTP/") && answer.contains("Content-Length"))
        QCOMPARE(server.requests.size(), 1);
}

namespace {
// The headers of a request head, by lower-case name.
QMultiMap<QByteArray, QByteArray> headersOf(const QByteArray &head)
{
    QMultiMap<QByteArray, QByteArray> headers;
    const QList<QByteArray> lines = head.split('\n');
    // Index 0 is the request line. Trimming drops the CR of each CR LF line, and lines without a
    // colon, or starting with one, are skipped. Names are lowered because header names ignore
    // case, and a multi-map keeps a repeated header visible.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

// Sends one GET and turns the event loop until the callback has run. The wait allows 30 seconds
// beyond the request's own time-out, so it fails only when the client never answers at all.
void getAndWait(HttpClient &client, const QUrl &url, int timeoutMs, HttpResult &result)
{
    bool answered = false;
    QObject context;
    client.get({url, {}, timeoutMs}, &context, [&](const HttpResult &answer) {
        result = answer;
        answered = true;
    });
    // A failure here is recorded in QTest, which networkClient() checks with currentTestFailed.
    QTRY_VERIFY_WITH_TIMEOUT(answered, timeoutMs + 30000);
}
}

void TestVersionCheck::requestCarriesTheQueryAndItsHeaders()
{
    LocalHttpServer server;
    server.answerWith(LocalHttpServer::answer(200, "VER. 1.006"));
    NetworkHttpClient client;
    VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000});
    QCOMPARE(server.requests.size(), 1);

    const QByteArray &head = server.requests.first();
    QVERIFY(head.contains("\r\n")); // lines end with CR LF
    // The query path is appended to the server's base URL, and the request line ends in HTTP/1.1.
    QCOMPARE(head.left(head.indexOf("\r\n")), "GET /home/download/GetversionSW.asp?nomesw=QX41058 HTTP/1.1");
    const QMultiMap<QByteArray, QByteArray> headers = headersOf(head);
    // Each header appears exactly once; host carries the server's random port.
    QCOMPARE(headers.values("host"), QList<QByteArray>{"127.0.0.1:" + QByteArray::number(server.baseUrl().port())});
    QCOMPARE(headers.values("accept"), QList<QByteArray>{"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"});
    QCOMPARE(headers.values("user-agent"), QList<QByteArray>{"Mozilla/3.0 (compatible; Indy Library)"});
    QVERIFY(!headers.contains("cookie"));
}

void TestVersionCheck::noCookieIsKeptOrSent()
{
    LocalHttpServer server;
    // The first answer sets a cookie; the second request must not send it back.
    server.answerWith("HTTP/1.1 200 OK\r\nSet-Cookie: visitor=1; Path=/\r\nContent-Length: 10\r\n\r\nVER. 1.006");
    NetworkHttpClient client;
    VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000});
    VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000});
    QCOMPARE(server.requests.size(), 2);
    QVERIFY2(!headersOf(server.requests.last()).contains("cookie"), server.requests.last().constData());
}

void TestVersionCheck::networkClient_data()
{
    QTest::addColumn<QByteArray>("target"); // on the server, or "refused": a port nobody listens on
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Every answer that is not awaited to its time-out must end long before a minute.
    const int minute = 60000;
    QTest::newRow("success") << QByteArray("/ok") << minute << true << 200 << QByteArray("VER. 1.007");
    QTest::newRow("redirect followed") << QByteArray("/moved") << minute << true << 200 << QByteArray("VER. 1.007");
    QTest::newRow("redirect to another server") << QByteArray("/elsewhere") << minute << true << 200 << QByteArray("VER. 1.008");
    // Each answer redirects to itself. The client stops after MaximumRedirects follows and reports
    // not completed with status 0, which the request count at the end confirms.
    QTest::newRow("redirect loop") << QByteArray("/loop") << minute << false << 0 << QByteArray();
    QTest::newRow("server error status") << QByteArray("/error") << minute << true << 500 << QByteArray("VER. 1.007");
    QTest::newRow("not found") << QByteArray("/nowhere") << minute << true << 404 << QByteArray("VER. 1.007");
    // The server serves MaximumAnswerSize bytes here and one byte more in the next row, so this
    // pair also requires the limit to be exactly 1024 * 1024.
    QTest::newRow("answer of exactly 1 MiB") << QByteArray("/full") << minute << true << 200 << QByteArray(1024 * 1024, 'v');
    QTest::newRow("answer over 1 MiB") << QByteArray("/over") << minute << false << 0 << QByteArray();
    QTest::newRow("endless answer, refused while it arrives") << QByteArray("/endless") << minute << false << 0 << QByteArray();
    // The announced length is twice that limit, yet only ten bytes follow, so the client must
    // refuse on the announcement alone.
    QTest::newRow("over 1 MiB announced") << QByteArray("/announced") << minute << false << 0 << QByteArray();
    // The only row with a short time-out, and the only one expected to wait it out.
    QTest::newRow("time-out, server never answers") << QByteArray("/silent") << 300 << false << 0 << QByteArray();
    QTest::newRow("connection refused") << QByteArray("refused") << minute << false << 0 << QByteArray();
}

void TestVersionCheck::networkClient()
{
    QFETCH(QByteArray, target);
    QFETCH(int, timeoutMs);
    QFETCH(bool, completed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const qsizetype limit = NetworkHttpClient::MaximumAnswerSize;
    // The target of the redirect to another server; its 1.008 shows that the answer came from it
    // and not from the first server's 1.007.
    LocalHttpServer mirror;
    mirror.answerAt("/ok", LocalHttpServer::answer(200, "VER. 1.008"));
    LocalHttpServer server; // silent unless the target is one of these
    server.answerAt("/ok", LocalHttpServer::answer(200, "VER. 1.007"));
    // The redirects carry bodies of their own, which must not become part of the answer.
    server.answerAt("/moved", LocalHttpServer::redirect(301, "/ok", "VER. 9.999"));
    // An absolute URL, so the client must leave the first server.
    server.answerAt("/elsewhere", LocalHttpServer::redirect(302, mirror.baseUrl().toEncoded() + "/ok"));
    server.answerAt("/loop", LocalHttpServer::redirect(302, "/loop"));
    server.answerAt("/error", LocalHttpServer::answer(500, "VER. 1.007"));
    server.answerAt("/nowhere", LocalHttpServer::answer(404, "VER. 1.007"));
    server.answerAt("/full", LocalHttpServer::answer(200, QByteArray(limit, 'v')));
    server.answerAt("/over", LocalHttpServer::answer(200, QByteArray(limit + 1, 'v')));
    // Neither announced nor ended: only counting while it arrives can stop it.
    server.answerAt("/endless", LocalHttpServer::answer(200, QByteArray(limit + 64 * 1024, 'v'), false), false);
    // Announces 2097152 bytes, sends ten and does not close, so only the announced length can end
    // the request before the time-out.
    server.answerAt("/announced", "HTTP/1.1 200 OK\r\nContent-Length: 2097152\r\n\r\nVER. 1.007", false);

    QUrl url = server.baseUrl();
    // The QTcpServer goes away at the end of this block, so nobody listens on its port when the
    // request goes out.
    if (target == "refused") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url.setPort(closed.serverPort());
    } else {
        url.setPath(QString::fromLatin1(target));
    }

    NetworkHttpClient client;
    QElapsedTimer clock;
    clock.start();
    HttpResult result;
    getAndWait(client, url, timeoutMs, result);
    // The wait has already recorded its failure; returning avoids further failures that follow
    // only from it.
    if (QTest::currentTestFailed())
        return;
    // Every row must end well before 30 seconds, although most allow a minute.
    QVERIFY2(clock.elapsed() < 30000, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(result.completed, completed);
    QCOMPARE(result.status, status);
    // Sizes are compared first, so a one-megabyte mismatch shows as two numbers.
    QCOMPARE(result.body.size(), body.size());
    QCOMPARE(result.body, body);
    if (target == "/silent")
        QVERIFY(clock.elapsed() >= timeoutMs - 50);
    if (target == "/loop")
        QCOMPARE(server.requests.size(), NetworkHttpClient::MaximumRedirects + 1);
}

// First, the context is destroyed while its request is under way, and no callback may follow, even
// after the 200 ms time-out. Then the client itself is destroyed with a request pending, and the
// callback with a living context must not run either.
void TestVersionCheck::abandonedRequestsNeverAnswer()
{
    LocalHttpServer server; // silent
    bool answered = false;
    QObject survivor;
    {
        NetworkHttpClient client;
        auto context = std::make_unique<QObject>();
        client.get({server.baseUrl(), {}, 200}, context.get(), [&](const HttpResult &) { answered = true; });
        // Waits until the server has the request, so it is truly in flight when the context goes.
        QTRY_COMPARE(server.requests.size(), 1);
        context.reset();
        QTest::qWait(400); // past the time-out
        QVERIFY(!answered);

        // A client that goes away takes its unfinished requests along, without answering them.
        client.get({server.baseUrl(), {}, 200}, &survivor, [&](const HttpResult &) { answered = true; });
        QTRY_COMPARE(server.requests.size(), 2);
    }
    // Past the 200 ms time-out of the second request.
    QTest::qWait(400);
    QVERIFY(!answered);
}

void TestVersionCheck::systemProxyCarriesTheQuery()
{
    LocalHttpServer proxy;
    proxy.answerWith(LocalHttpServer::answer(200, "VER. 1.007"));
    // A server that is not on loopback, so that Qt does not go round the proxy - and an address
    // that, asked for directly, would still only ever reach this machine: nobody listens there.
    quint16 closedPort = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::AnyIPv4, 0));
        closedPort = closed.serverPort();
    }
    const QUrl server(u"http://0.0.0.0:%1/mirror"_s.arg(closedPort));

    // The proxy of the system's settings as a command-line user sets it.
    const auto restore = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const auto saved = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    // The variables are restored right after the check, before any comparison can return early, so
    // later tests see the old settings.
    const std::optional<QByteArray> oldProxy = saved("http_proxy");
    const std::optional<QByteArray> oldNoProxy = saved("no_proxy");
    qputenv("http_proxy", proxy.baseUrl().toEncoded());
    // Removed so that no entry in it exempts the address from the proxy.
    qunsetenv("no_proxy");
    NetworkHttpClient client;
    const bool newer = VersionCheck::Check_VersionAndWait({&client, server, 5000});
    restore("http_proxy", oldProxy);
    restore("no_proxy", oldNoProxy);

    QCOMPARE(proxy.requests.size(), 1);
    // Through a proxy the request line carries the whole URL: scheme, host, port and the mirror's
    // path, then the query path.
    const QByteArray requestLine = "GET http://0.0.0.0:" + QByteArray::number(closedPort)
        + "/mirror/home/download/GetversionSW.asp?nomesw=QX41058 HTTP/1.1\r\n";
    QVERIFY2(proxy.requests.first().startsWith(requestLine), proxy.requests.first().constData());
    // The proxy's 1.007 counts as newer, so the whole answer came back through it.
    QVERIFY(newer);
}

void TestVersionCheck::serverThatNeverAnswersIsNoAfterTheTimeOut()
{
    LocalHttpServer server; // accepts, reads the request, and stays silent
    NetworkHttpClient client;
    QElapsedTimer clock;
    clock.start();
    // A 300 ms time-out against a server that reads the request and stays silent.
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 300}), false);
    QCOMPARE(server.requests.size(), 1);
    // It gave up at its own time-out, not at the default ten seconds.
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()).constData());
}

void TestVersionCheck::unreachableServerIsNo()
{
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    NetworkHttpClient client;
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 5000}), false);
    // A URL with another scheme also gives false.
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, QUrl(u"ftp://127.0.0.1/"_s), 5000}), false);
}

void TestVersionCheck::answerWithLengthNeedsNoClose()
{
    LocalHttpServer server;
    // The answer has a Content-Length and the server keeps the connection open, so only the length
    // can end it.
    server.answerWith(LocalHttpServer::answer(200, "VER. 1.007"), false);
    NetworkHttpClient client;
    QElapsedTimer clock;
    clock.start();
    // A long time-out: the answer must be taken when complete, not when the time runs out.
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 60000}), true);
    QVERIFY(clock.elapsed() < 30000);
}

void TestVersionCheck::waitingDoesNotBlockTheEventLoop()
{
    LocalHttpServer server; // silent
    NetworkHttpClient client;
    bool answered = false;
    bool otherWorkRan = false;
    bool otherWorkRanBeforeAnswer = false;
    QObject context;
    // The asynchronous form: the answer arrives once, through the callback, on the context's
    // thread.
    VersionCheck::Check_Version({&client, server.baseUrl(), 1000}, &context, [&](bool newer) {
        QVERIFY(!newer);
        otherWorkRanBeforeAnswer = otherWorkRan;
        answered = true;
    });
    QVERIFY(!answered); // never answered from inside the call
    // This 20 ms shot can run only if Check_Version returned without waiting and the loop kept
    // turning during the 1000 ms time-out.
    QTimer::singleShot(20, &context, [&] { otherWorkRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    QVERIFY(otherWorkRanBeforeAnswer);
}

void TestVersionCheck::pagesKeepAMirrorsPath()
{
    // Without an argument the URLs are built on makerBaseUrl. The query path and the download page
    // differ in the case of "home", and both are compared exactly.
    QCOMPARE(VersionCheck::versionQueryUrl().toString(),
             ProgramInfo::makerBaseUrl().toString() + u"/home/download/GetversionSW.asp?nomesw=QX41058"_s);
    QCOMPARE(VersionCheck::downloadPageUrl().toString(),
             ProgramInfo::makerBaseUrl().toString() + u"/Home/download/download.asp#QH41058"_s);
    // The path of a mirror's base URL is kept, with the query path appended after it.
    QCOMPARE(VersionCheck::versionQueryUrl(QUrl(u"http://mirror.test:8080/velmora/"_s)).toString(),
             u"http://mirror.test:8080/velmora/home/download/GetversionSW.asp?nomesw=QX41058"_s);
}

void TestVersionCheck::linkCaptionShowsTextAsText()
{
    const QUrl page(u"http://host.test/Home/download/download.asp#QH41058"_s);
    // The caption's text is escaped for HTML (<, >, ", &) and the URL goes into href as it is.
    QCOMPARE(VersionCheck::linkCaption(page, u"New <b>\"x\"</b> & more"_s),
             u"<a href=\"http://host.test/Home/download/download.asp#QH41058\">New &lt;b&gt;&quot;x&quot;&lt;/b&gt; &amp; more</a>"_s);
}

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_versioncheck.moc"
