// Real ICMP echo: to 127.0.0.1, and inside a network namespace of the test's own where the
// system's echo replies can be switched off. No other address is ever used.

#include "common/TestSupport.h"
#include "core/update/IcmpPinger.h"
#include "core/update/ReachabilityTest.h"
#include "core/update/SteadyClock.h"

#include <QFile>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(IcmpPinger::SocketKind)

namespace {
constexpr quint32 loopback = 0x7F000001;

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeSetting(const char *path, const QByteArray &value, QString &failure)
{
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::WriteOnly) && file.write(value) == value.size() && file.flush())
        return true;
    failure = QString::fromLatin1(path) + u": "_s + file.errorString();
    return false;
}

// Runs body on a thread of its own that has left for a new, empty network namespace: only its
// loopback is there, brought up here, answering echo requests or not. Datagram ICMP sockets are
// allowed in it for every group, so both socket kinds can be tried whatever the host allows.
// The namespace goes away with the thread. Returns why the namespace could not be made, or an
// empty text.
template<typename Body> QString inOwnNetworkNamespace(bool echoReplies, Body body)
{
    QString failure;
    std::thread worker([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            failure = systemError("unshare(CLONE_NEWNET)");
            return;
        }
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request {};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        if (control < 0 || ::ioctl(control, SIOCGIFFLAGS, &request) != 0) {
            failure = systemError("loopback flags");
        } else {
            request.ifr_flags = short(request.ifr_flags | IFF_UP);
            if (::ioctl(control, SIOCSIFFLAGS, &request) != 0)
                failure = systemError("loopback up");
        }
        if (control >= 0)
            ::close(control);
        if (!failure.isEmpty())
            return;
        // /proc/sys/net shows the namespace of the thread that opens it.
        if (!writeSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", echoReplies ? "0" : "1", failure)
            || !writeSetting("/proc/sys/net/ipv4/ping_group_range", "0 2147483647", failure))
            return;
        body();
    });
    worker.join();
    return failure;
}

// An echo reply to 127.0.0.1 that answers nobody's request here: its identifier 0 is neither a
// raw pinger's (never 0) nor a datagram socket's (a port, never 0). Sent through a raw socket
// of its own; a pinger that took it for its reply would have found a silent device.
void sendForeignEchoReply()
{
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return;
    unsigned char packet[8 + 9] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    std::memcpy(packet + 8, "127.0.0.1", 9);
    quint32 sum = 0;
    for (size_t index = 0; index < sizeof packet; index += 2)
        sum += quint32(packet[index]) << 8 | (index + 1 < sizeof packet ? packet[index + 1] : 0);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    packet[2] = static_cast<unsigned char>(~sum >> 8);
    packet[3] = static_cast<unsigned char>(~sum & 0xFF);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(loopback);
    ::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    ::close(fd);
}

// Why this machine cannot send ICMP echo at all, or an empty text.
QString icmpUnavailable()
{
    IcmpPinger pinger;
    return inEnglish(pinger.send(loopback, 0, "probe"));
}
}

class TestIcmpEcho : public QObject {
    Q_OBJECT
private slots:
    void echoToLoopback();
    void echoInOwnNamespace_data();
    void echoInOwnNamespace();
    void deviceSilentInOwnNamespace();
};

void TestIcmpEcho::echoToLoopback()
{
    if (const QString reason = icmpUnavailable(); !reason.isEmpty())
        QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + reason));
    IcmpPinger pinger;
    SteadyClock clock(SteadyClock::Events::Ignore);
    ReachabilityTest test(pinger, clock);
    QVERIFY(test.Send_Ping(u"127.0.0.1"_s));
    QCOMPARE(test.ping_res, int(ReachabilityTest::Answered));
    QCOMPARE(test.requestsSent(), ReachabilityTest::repliesWanted);
    QVERIFY(pinger.openedKind() != IcmpPinger::SocketKind::Automatic);
}

void TestIcmpEcho::echoInOwnNamespace_data()
{
    QTest::addColumn<IcmpPinger::SocketKind>("kind");
    QTest::addColumn<bool>("echoReplies");

    // The datagram socket's identifier is set by the system; replies must still be matched.
    QTest::newRow("datagram socket, answered") << IcmpPinger::SocketKind::Datagram << true;
    QTest::newRow("datagram socket, silence") << IcmpPinger::SocketKind::Datagram << false;
    QTest::newRow("raw socket, answered") << IcmpPinger::SocketKind::Raw << true;
    // On loopback the raw socket sees its own request, and every other echo reply of the host:
    // neither may pass for its reply.
    QTest::newRow("raw socket, silence") << IcmpPinger::SocketKind::Raw << false;
}

void TestIcmpEcho::echoInOwnNamespace()
{
    QFETCH(IcmpPinger::SocketKind, kind);
    QFETCH(bool, echoReplies);

    QString sendFailure;
    std::optional<int> first;
    std::optional<int> second;
    IcmpPinger::SocketKind opened = IcmpPinger::SocketKind::Automatic;
    const QString failure = inOwnNetworkNamespace(echoReplies, [&] {
        IcmpPinger pinger(kind);
        sendFailure = inEnglish(pinger.send(loopback, 0, "127.0.0.1"));
        if (!sendFailure.isEmpty())
            return;
        sendForeignEchoReply();
        first = pinger.awaitReply(ReachabilityTest::receiveTimeoutMs);
        // A second request on the same socket is matched as well.
        sendFailure = inEnglish(pinger.send(loopback, 0, "127.0.0.1"));
        second = pinger.awaitReply(ReachabilityTest::receiveTimeoutMs);
        opened = pinger.openedKind();
    });
    if (!failure.isEmpty())
        QSKIP(qPrintable(u"cannot make a network namespace for the test (needs root or CAP_SYS_ADMIN): "_s + failure));
    if (kind == IcmpPinger::SocketKind::Raw && !sendFailure.isEmpty())
        QSKIP(qPrintable(u"raw ICMP sockets are not allowed here: "_s + sendFailure));
    QVERIFY2(sendFailure.isEmpty(), qPrintable(sendFailure));
    QCOMPARE(opened, kind);
    QCOMPARE(first.has_value(), echoReplies);
    QCOMPARE(second.has_value(), echoReplies);
    if (echoReplies)
        QCOMPARE(*first, 8 + 9); // header and the payload, as sent
}

void TestIcmpEcho::deviceSilentInOwnNamespace()
{
    bool found = true;
    int pingRes = -1;
    int requests = 0;
    qint64 took = 0;
    QString sendFailure;
    const QString failure = inOwnNetworkNamespace(false, [&] {
        IcmpPinger pinger;
        SteadyClock clock(SteadyClock::Events::Ignore);
        ReachabilityTest test(pinger, clock);
        const qint64 start = clock.elapsedMs();
        found = test.Send_Ping(u"127.0.0.1"_s);
        took = clock.elapsedMs() - start;
        pingRes = test.ping_res;
        requests = test.requestsSent();
        sendFailure = inEnglish(test.sendFailure());
    });
    if (!failure.isEmpty())
        QSKIP(qPrintable(u"cannot make a network namespace for the test (needs root or CAP_SYS_ADMIN): "_s + failure));
    QVERIFY2(sendFailure.isEmpty(), qPrintable(sendFailure));
    QVERIFY(!found);
    QCOMPARE(pingRes, int(ReachabilityTest::NotAnswered));
    // Each request waits out its 400 ms: about a dozen fit in the 5 s.
    QVERIFY2(requests >= 11 && requests <= 13, qPrintable(QString::number(requests)));
    QVERIFY(took > ReachabilityTest::overallLimitMs);
}

QTEST_GUILESS_MAIN(TestIcmpEcho)
#include "test_update_icmp.moc"
