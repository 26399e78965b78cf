/*
 * Tests the update core without a network or a real program: splitting an IP address text, the
 * reachability test's ping loop, writing the XML job file and waiting for the updater. The ping
 * and program tests run on FakeClock, so every wait and pause only moves a counter and the
 * expected durations can be traced exactly. ScriptedPinger answers each request from a script of
 * letters and records every request it receives. The job file is read back as an XML tree and
 * compared with a fixture whose placeholders are filled with this run's paths.
 */
#include "common/TestSupport.h"
#include "common/UpdateFakes.h"

#include "core/base/XmlTree.h"
#include "core/update/IpAddress.h"
#include "core/update/ReachabilityTest.h"
#include "core/update/StartProgram.h"
#include "core/update/UpdateJob.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The first difference between two element trees, or an empty text when they are equal.
QString treeDifference(const XmlElement &actual, const XmlElement &expected, const QString &where = {})
{
    // The path names the element with its parent's child index, for example "/job[2]/file".
    const QString here = where + u'/' + expected.name;
    if (actual.name != expected.name)
        return here + u": element "_s + actual.name;
    if (actual.attributes != expected.attributes)
        return here + u": attributes differ"_s;
    // Text is compared only on leaf elements, because the expected element has no children there.
    if (expected.children.isEmpty() && actual.text != expected.text)
        return here + u": text '"_s + actual.text + u"', expected '"_s + expected.text + u'\'';
    if (actual.children.size() != expected.children.size())
        return here + u": %1 children, expected %2"_s.arg(actual.children.size()).arg(expected.children.size());
    // Children are compared in order, and the first difference below returns at once, so only one
    // difference is ever reported.
    for (qsizetype index = 0; index < expected.children.size(); ++index) {
        const QString difference = treeDifference(
            actual.children.at(index), expected.children.at(index), here + u'[' + QString::number(index) + u']');
        if (!difference.isEmpty())
            return difference;
    }
    return {};
}
}

class TestUpdateCore : public QObject {
    Q_OBJECT
private slots:
    void splitIpAddress_data();
    void splitIpAddress();
    void sendPing_data();
    void sendPing();
    void sendPingAsksWithTheHostText();
    void sendPingServesEventsWhileWaiting();
    void jobFile_data();
    void jobFile();
    void jobFileNotWritable();
    void startProgramGivesUpAtTheLimit();
};

// Split_IP_Address is the lenient reading and parseIPv4Literal the strict one: the split trims
// blanks and tolerates integer forms such as "0x0A" or "$FF", keeping the octet texts as written,
// but still refuses a value above 255, a negative value and a count other than four.
void TestUpdateCore::splitIpAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("octets"); // empty: refused
    QTest::addColumn<bool>("literal");       // also a plain address to send to

    QTest::newRow("plain") << u"192.168.2.205"_s << QStringList { u"192"_s, u"168"_s, u"2"_s, u"205"_s } << true;
    QTest::newRow("bounds") << u"0.0.255.255"_s << QStringList { u"0"_s, u"0"_s, u"255"_s, u"255"_s } << true;
    QTest::newRow("blanks around dots and ends")
        << u"  10 . 0 . 0 . 7 "_s << QStringList { u"10"_s, u"0"_s, u"0"_s, u"7"_s } << false;
    QTest::newRow("tab and line break trimmed") << u"\t1.2.3.4\r\n"_s << QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s } << false;
    QTest::newRow("integer reading forms")
        << u"0x0A.$FF.+1.-0"_s << QStringList { u"0x0A"_s, u"$FF"_s, u"+1"_s, u"-0"_s } << false;
    QTest::newRow("three octets") << u"10.0.0"_s << QStringList {} << false;
    QTest::newRow("octet above 255") << u"10.0.0.300"_s << QStringList {} << false;
    QTest::newRow("negative octet") << u"-1.0.0.0"_s << QStringList {} << false;
    QTest::newRow("five parts: last octet 4.5") << u"1.2.3.4.5"_s << QStringList {} << false;
    QTest::newRow("empty octet") << u"1..2.3"_s << QStringList {} << false;
    QTest::newRow("letter") << u"192.168.2.a"_s << QStringList {} << false;
    QTest::newRow("1000 is the not-a-number mark") << u"1000.0.0.0"_s << QStringList {} << false;
    QTest::newRow("empty") << QString() << QStringList {} << false;
    QTest::newRow("host name") << u"device.local"_s << QStringList {} << false;
    // A trailing control character is dropped by the split but makes the strict reading refuse the
    // text; likewise four digits in an octet pass the split only, while up to three digits with
    // leading zeros pass both.
    QTest::newRow("pasted control character")
        << u"10.0.0.5\u0001"_s << QStringList { u"10"_s, u"0"_s, u"0"_s, u"5"_s } << false;
    QTest::newRow("four digits in an octet") << u"0010.0.0.1"_s << QStringList { u"0010"_s, u"0"_s, u"0"_s, u"1"_s } << false;
    QTest::newRow("leading zeros") << u"010.000.0.01"_s << QStringList { u"010"_s, u"000"_s, u"0"_s, u"01"_s } << true;
}

void TestUpdateCore::splitIpAddress()
{
    QFETCH(QString, text);
    QFETCH(QStringList, octets);
    QFETCH(bool, literal);
    // Each case checks both readings of the same text.
    const std::optional<IpAddressOctets> split = Split_IP_Address(text);
    QCOMPARE(split.has_value(), !octets.isEmpty());
    if (split)
        QCOMPARE(QStringList(split->begin(), split->end()), octets);
    QCOMPARE(parseIPv4Literal(text).has_value(), literal);
}

// Traces with a 1 ms reply: "R" takes 1 + 10 + 1 = 12 ms; "S" spends 410 ms per request, and 12
// requests end at 4920 ms, below 5000, so a 13th is sent. "SE" stops at 410 ms with one request
// counted, because the failed send is not recorded. ping_res is expected to be 1 when answered, 2
// when not answered and 0 when nothing went out.
void TestUpdateCore::sendPing_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("script"); // per request: R reply, S silence, E send error; the last repeats
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("pingRes");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("replies");
    QTest::addColumn<qint64>("minimumMs");
    QTest::addColumn<qint64>("maximumMs");

    const QString silentUntilLate = QString(12, u'S') + u'R';
    // A reply takes 1 ms; two replies with a pause between them end the test.
    QTest::newRow("always answers") << u"127.0.0.1"_s << u"R"_s << 1 << true << 1 << 2 << 2 << qint64(12) << qint64(12);
    // Every request waits its 400 ms and a 10 ms pause: 13 requests pass 5000 ms.
    QTest::newRow("never answers") << u"127.0.0.1"_s << u"S"_s << 1 << false << 2 << 13 << 0 << qint64(5000)
                                   << qint64(5420);
    // One reply at 11 ms, then 13 silences bring the time to 5341 ms: 14 requests, and a single
    // reply is not enough.
    QTest::newRow("answers, then falls silent")
        << u"127.0.0.1"_s << u"RS"_s << 1 << false << 2 << 14 << 1 << qint64(5000) << qint64(5420);
    // After 12 silences (4920 ms), the repeated "R" gives two replies by 4932 ms, inside the
    // limit.
    QTest::newRow("answers late, twice") << u"127.0.0.1"_s << silentUntilLate << 1 << true << 1 << 14 << 2
                                         << qint64(4900) << qint64(5000);
    // The 13th request is answered after 300 ms, past the 5 s: one reply is enough when it is the latest.
    QTest::newRow("answers late, once") << u"127.0.0.1"_s << silentUntilLate << 300 << true << 1 << 13 << 1
                                        << qint64(5000) << qint64(5420);
    QTest::newRow("send error") << u"127.0.0.1"_s << u"E"_s << 1 << false << 0 << 0 << 0 << qint64(0) << qint64(0);
    // The outcome of the request before the failed one stays.
    QTest::newRow("send error after a silence")
        << u"127.0.0.1"_s << u"SE"_s << 1 << false << 2 << 1 << 0 << qint64(410) << qint64(410);
    QTest::newRow("letter in an octet: never sent")
        << u"127.0.0.a"_s << u"R"_s << 1 << false << 0 << 0 << 0 << qint64(0) << qint64(0);
    QTest::newRow("host name: never sent")
        << u"localhost"_s << u"R"_s << 1 << false << 0 << 0 << 0 << qint64(0) << qint64(0);
}

void TestUpdateCore::sendPing()
{
    QFETCH(QString, host);
    QFETCH(QString, script);
    QFETCH(int, latencyMs);
    QFETCH(bool, result);
    QFETCH(int, pingRes);
    QFETCH(int, requests);
    QFETCH(int, replies);
    QFETCH(qint64, minimumMs);
    QFETCH(qint64, maximumMs);

    FakeClock clock;
    ScriptedPinger pinger(clock, script, latencyMs);
    ReachabilityTest test(pinger, clock);
    test.ping_res = 1; // left from an earlier test: every test starts afresh
    const qint64 start = clock.now;
    QCOMPARE(test.Send_Ping(host), result);
    QCOMPARE(test.ping_res, pingRes);
    QCOMPARE(pinger.requests.size(), requests);
    QCOMPARE(test.requestsSent(), requests);
    QCOMPARE(pinger.replies, replies);
    const qint64 took = clock.now - start;
    QVERIFY2(took >= minimumMs && took <= maximumMs, qPrintable(u"took %1 ms"_s.arg(took)));
    // A send failure is reported only for scripts that contain a send error; the refused hosts
    // have none because no request was made.
    QCOMPARE(test.sendFailure().isEmpty(), !script.contains(u'E'));
}

// The address goes out as a number with 127 in the high byte, with sequence 0, and the payload is
// the host text itself.
void TestUpdateCore::sendPingAsksWithTheHostText()
{
    FakeClock clock;
    ScriptedPinger pinger(clock, u"R"_s);
    ReachabilityTest test(pinger, clock);
    QVERIFY(test.Send_Ping(u"127.0.0.9"_s));
    for (const ScriptedPinger::Request &request : std::as_const(pinger.requests)) {
        QCOMPARE(request.address, 0x7F000009u);
        QCOMPARE(request.sequence, quint16(0));
        QCOMPARE(request.payload, QByteArray("127.0.0.9"));
    }
}

// onEvents counts the rounds in which the window's events are served and aborts on the 100th.
void TestUpdateCore::sendPingServesEventsWhileWaiting()
{
    FakeClock clock;
    ScriptedPinger pinger(clock, u"S"_s);
    ReachabilityTest test(pinger, clock);
    int roundsBeforeAbort = 0;
    clock.onEvents = [&] {
        if (++roundsBeforeAbort == 100)
            test.abort();
    };
    QVERIFY(!test.Send_Ping(u"127.0.0.1"_s));
    QVERIFY(test.aborted());
    // The window is served at least every 10 ms, and an abort ends the test at the next round.
    QVERIFY(clock.longestGapWithoutEvents <= ReachabilityTest::pauseMs);
    QCOMPARE(clock.eventRounds, 100);
    QVERIFY(clock.now - 1000 < ReachabilityTest::overallLimitMs);
}

// The option index passes through optionFromIndex; each option is tried with and without read back
// against the same fixture.
void TestUpdateCore::jobFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("fixture");

    QTest::newRow("firmware + configuration, read back") << 0 << true << u"job_firmware_and_configuration.xml"_s;
    QTest::newRow("firmware + configuration, no read back") << 0 << false << u"job_firmware_and_configuration.xml"_s;
    QTest::newRow("firmware, read back") << 1 << true << u"job_firmware.xml"_s;
    QTest::newRow("firmware, no read back") << 1 << false << u"job_firmware.xml"_s;
    QTest::newRow("configuration, read back") << 2 << true << u"job_configuration.xml"_s;
    QTest::newRow("configuration, no read back") << 2 << false << u"job_configuration.xml"_s;
}

// The configuration folder's name contains a blank, and the device address has blanks inside it,
// so both must survive into the file.
void TestUpdateCore::jobFile()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, fixture);

    TemporaryProgramFolder program;
    const QString configuration = program.makeFolder(u"PROJECTS/Plant 1"_s);
    UpdateJob job;
    job.deviceAddress = u" 10 .0.0.7"_s;
    job.option = *UpdateJob::optionFromIndex(option);
    job.readBack = readBack;
    job.masterFolder = program.filePath(u"MASTER"_s);
    job.configurationFolder = configuration;
    const QString path = UpdateJob::filePath(program.path());
    // A longer file already stands where the job file goes; the comparison fails if anything of it
    // remains.
    program.writeFile(u"Ethernet_Update.xml"_s, "an older, longer job that must go entirely");
    // An empty UserText means the file was written.
    QCOMPARE(Compile_XML_Parameter_New_Boot(job, path), UserText());

    // The fixture holds placeholders for paths and the read-back flag; they are filled with native
    // separators so that the fixture matches on any platform.
    QByteArray expected = readWholeFile(QStringLiteral(QX_FIXTURES_DIR "/update/") + fixture);
    QVERIFY(!expected.isEmpty());
    const auto native = [](const QString &file) { return QDir::toNativeSeparators(file).toUtf8(); };
    expected.replace("@FIRMWARE@", native(program.filePath(u"MASTER/Sim41058.sim"_s)));
    expected.replace("@BANK1@", native(configuration + u"/bin/bank1.bin"_s));
    expected.replace("@BANK2@", native(configuration + u"/bin/bank2.bin"_s));
    expected.replace("@READ_BACK@", readBack ? "1" : "0");
    const QString expectedPath = program.writeFile(u"expected.xml"_s, expected);

    const XmlReadResult actualTree = readXmlFile(path);
    const XmlReadResult expectedTree = readXmlFile(expectedPath);
    QVERIFY2(actualTree.ok(), qPrintable(inEnglish(actualTree.describeError())));
    QVERIFY2(expectedTree.ok(), qPrintable(inEnglish(expectedTree.describeError())));
    const QString difference = treeDifference(*actualTree.root, *expectedTree.root);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestUpdateCore::jobFileNotWritable()
{
    // A folder with the job file's name blocks the write.
    TemporaryProgramFolder program;
    // A folder where the file should be: no write can replace it, whoever runs the test.
    program.makeFolder(u"Ethernet_Update.xml"_s);
    UpdateJob job;
    job.deviceAddress = u"10.0.0.7"_s;
    job.masterFolder = program.filePath(u"MASTER"_s);
    job.configurationFolder = program.filePath(u"PROJECTS/A"_s);
    // The failure text, read in English, must name the file with native separators.
    const QString failure = inEnglish(Compile_XML_Parameter_New_Boot(job, UpdateJob::filePath(program.path())));
    QVERIFY(failure.contains(QDir::toNativeSeparators(UpdateJob::filePath(program.path()))));
}

// checksBeforeEnd set to -1 makes the fake program never end, so Start_Program can only stop at
// the limit.
void TestUpdateCore::startProgramGivesUpAtTheLimit()
{
    FakeClock clock;
    FakeProgramRunner runner;
    runner.checksBeforeEnd = -1;
    QList<qint64> told;
    const ProgramRunOutcome outcome = Start_Program(
        runner, clock, u"/opt/updater"_s, {}, false, updaterWaitLimitMs, [&told](qint64 ms) { told.append(ms); });
    QVERIFY(outcome.started);
    QVERIFY(!outcome.ended);
    // With 10 ms pauses, 150000 ms gives 15000 pauses; the callback is told the elapsed time
    // before each pause, from 0 to 149990.
    QCOMPARE(outcome.elapsedMs, 150000);
    QCOMPARE(clock.pauses, 15000);
    QCOMPARE(told.first(), 0);
    QCOMPARE(told.last(), 149990);
    // The empty argument list and the hidden flag reach the runner unchanged.
    QCOMPARE(runner.lastArguments, QStringList());
    QCOMPARE(runner.lastHidden, false);
}

QTEST_GUILESS_MAIN(TestUpdateCore)
#include "test_update_core.moc"
