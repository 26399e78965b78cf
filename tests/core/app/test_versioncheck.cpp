#include "common/LocalHttpServer.h"
#include "core/app/SocketHttpClient.h"
#include "core/app/VersionCheck.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestVersionCheck : public QObject {
    Q_OBJECT

private slots:
    void convVersion_data();
    void convVersion();
    void answerFromServer_data();
    void answerFromServer();
    void requestIsExactlyTheQuery();
    void serverThatNeverAnswersIsNoAfterTheTimeOut();
    void unreachableServerIsNo();
    void answerWithLengthNeedsNoClose();
    void waitingDoesNotBlockTheEventLoop();
    void pagesKeepAMirrorsPath();
    void linkCaptionShowsTextAsText();
};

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
    QTest::newRow("redirect is not followed") << LocalHttpServer::answer(302, "VER. 1.007") << false;
    QTest::newRow("ended by close, no length") << LocalHttpServer::answer(200, "VER. 1.007", false) << true;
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
    SocketHttpClient client;
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000}), newer);
    QCOMPARE(server.requests.size(), 1);
}

void TestVersionCheck::requestIsExactlyTheQuery()
{
    LocalHttpServer server;
    server.answerWith(LocalHttpServer::answer(200, "VER. 1.006"));
    SocketHttpClient client;
    VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 5000});
    QCOMPARE(server.requests.size(), 1);

    const QList<QByteArray> lines = server.requests.first().split('\n');
    QVERIFY(server.requests.first().contains("\r\n")); // lines end with CR LF
    QCOMPARE(lines.first(), "GET /home/download/GetversionSW.asp?nomesw=QX41058 HTTP/1.0\r");
    QStringList headers;
    for (qsizetype i = 1; i < lines.size(); ++i)
        headers.append(QString::fromLatin1(lines.at(i).trimmed()));
    // The Host header only names the server; there is no cookie, no keep-alive, nothing else.
    QCOMPARE(headers,
             QStringList({u"Host: 127.0.0.1:%1"_s.arg(server.baseUrl().port()),
                          u"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"_s,
                          u"User-Agent: Mozilla/3.0 (compatible; Indy Library)"_s}));
}

void TestVersionCheck::serverThatNeverAnswersIsNoAfterTheTimeOut()
{
    LocalHttpServer server; // accepts, reads the request, and stays silent
    SocketHttpClient client;
    QElapsedTimer clock;
    clock.start();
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
    SocketHttpClient client;
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, QUrl(u"http://127.0.0.1:%1"_s.arg(port)), 5000}), false);
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, QUrl(u"ftp://127.0.0.1/"_s), 5000}), false);
}

void TestVersionCheck::answerWithLengthNeedsNoClose()
{
    LocalHttpServer server;
    server.answerWith(LocalHttpServer::answer(200, "VER. 1.007"), false);
    SocketHttpClient client;
    QElapsedTimer clock;
    clock.start();
    // A long time-out: the answer must be taken when complete, not when the time runs out.
    QCOMPARE(VersionCheck::Check_VersionAndWait({&client, server.baseUrl(), 60000}), true);
    QVERIFY(clock.elapsed() < 30000);
}

void TestVersionCheck::waitingDoesNotBlockTheEventLoop()
{
    LocalHttpServer server; // silent
    SocketHttpClient client;
    bool answered = false;
    bool otherWorkRan = false;
    bool otherWorkRanBeforeAnswer = false;
    QObject context;
    VersionCheck::Check_Version({&client, server.baseUrl(), 1000}, &context, [&](bool newer) {
        QVERIFY(!newer);
        otherWorkRanBeforeAnswer = otherWorkRan;
        answered = true;
    });
    QVERIFY(!answered); // never answered from inside the call
    QTimer::singleShot(20, &context, [&] { otherWorkRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    QVERIFY(otherWorkRanBeforeAnswer);
}

void TestVersionCheck::pagesKeepAMirrorsPath()
{
    QCOMPARE(VersionCheck::versionQueryUrl().toString(),
             ProgramInfo::makerBaseUrl().toString() + u"/home/download/GetversionSW.asp?nomesw=QX41058"_s);
    QCOMPARE(VersionCheck::downloadPageUrl().toString(),
             ProgramInfo::makerBaseUrl().toString() + u"/Home/download/download.asp#QH41058"_s);
    QCOMPARE(VersionCheck::versionQueryUrl(QUrl(u"http://mirror.test:8080/velmora/"_s)).toString(),
             u"http://mirror.test:8080/velmora/home/download/GetversionSW.asp?nomesw=QX41058"_s);
}

void TestVersionCheck::linkCaptionShowsTextAsText()
{
    const QUrl page(u"http://host.test/Home/download/download.asp#QH41058"_s);
    QCOMPARE(VersionCheck::linkCaption(page, u"New <b>\"x\"</b> & more"_s),
             u"<a href=\"http://host.test/Home/download/download.asp#QH41058\">New &lt;b&gt;&quot;x&quot;&lt;/b&gt; &amp; more</a>"_s);
}

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_versioncheck.moc"
