/*
 * Drives the check-update command against a local HTTP server, or against a port where nobody
 * listens, and checks its exit status and printed text. For the server, it also checks the single
 * request the command sent. The run helper puts the command name ahead of each row's arguments. An
 * expected text may hold %1 for the server's base address, which is only filled in once the server
 * has chosen it.
 */
#include "cli/CliRun.h"
#include "common/LocalHttpServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCheckUpdateCommand : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void asksAnHttpsMirror();
    void refusesAnAddressItCannotAsk_data();
    void refusesAnAddressItCannotAsk();
    void help();
};

namespace {
CliRun run(const QStringList &arguments)
{
    return runTool(QStringList{QStringLiteral("check-update")} + arguments);
}
}

void TestCheckUpdateCommand::answers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("printed");
    // A version newer than the command's own makes it print the download page under the server's
    // own address. The same version prints that nothing is newer.
    QTest::newRow("newer") << LocalHttpServer::answer(200, "VER. 1.007") << u"A newer release is available.\nDownload page: %1/Home/download/download.asp#QH41058\n"_s;
    QTest::newRow("same") << LocalHttpServer::answer(200, "VER. 1.006") << u"No newer release is available.\n"_s;
    // A 503 answer is read as a failed query. It prints the same as no newer release and still
    // exits 0, even though its body names a newer version.
    QTest::newRow("server error") << LocalHttpServer::answer(503, "VER. 1.007") << u"No newer release is available.\n"_s;
}

void TestCheckUpdateCommand::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, printed);
    LocalHttpServer server;
    server.answerWith(answer);
    const QString base = server.baseUrl().toString();
    const CliRun result = run({u"--server"_s, base});
    QCOMPARE(result.status, 0);
    // Only the newer row holds %1, and arg replaces it with base, the address the command was
    // pointed at.
    QCOMPARE(result.out, printed.contains(u"%1"_s) ? printed.arg(base) : printed);
    QVERIFY(result.err.isEmpty());
    QCOMPARE(server.requests.size(), 1);
    // Whatever the server answers, the command must ask by GET with exactly this path and query,
    // once.
    QVERIFY(server.requests.first().startsWith("GET /home/download/GetversionSW.asp?nomesw=QX41058 HTTP/1.1\r\n"));
}

void TestCheckUpdateCommand::asksAnHttpsMirror()
{
    // Nobody listens there: the address is taken, the failed query counts as no newer release.
    quint16 port = 0;
    {
        // Listening on port 0 lets the system pick a free port. Leaving the block closes the
        // server, so the port is known but nothing answers on it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    const CliRun result = run({u"--server"_s, u"https://127.0.0.1:%1/mirror"_s.arg(port)});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, u"No newer release is available.\n"_s);
    QVERIFY(result.err.isEmpty());
}

void TestCheckUpdateCommand::refusesAnAddressItCannotAsk_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("not http") << QStringList({u"--server"_s, u"ftp://127.0.0.1/"_s});
    QTest::newRow("no host") << QStringList({u"--server"_s, u"127.0.0.1"_s});
    QTest::newRow("no value") << QStringList({u"--server"_s});
    QTest::newRow("stray argument") << QStringList({u"now"_s});
}

void TestCheckUpdateCommand::refusesAnAddressItCannotAsk()
{
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    // Status 2 marks a usage error: stdout stays empty and the reason goes to stderr.
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY(!result.err.isEmpty());
}

void TestCheckUpdateCommand::help()
{
    const CliRun result = run({u"--help"_s});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.contains(u"--server <URL>"_s));
}

QTEST_GUILESS_MAIN(TestCheckUpdateCommand)
#include "test_checkupdatecommand.moc"
