#include "ReachabilityTest.h"

#include "core/update/Clock.h"
#include "core/update/IpAddress.h"
#include "core/update/Pinger.h"

ReachabilityTest::ReachabilityTest(Pinger &pinger, Clock &clock)
    : m_pinger(pinger)
    , m_clock(clock)
{
}

bool ReachabilityTest::Send_Ping(const QString &host)
{
    ping_res = NoOutcome;
    m_sendFailure = {};
    m_requestsSent = 0;
    m_aborted = false;
    const qint64 start = m_clock.elapsedMs();

    // Only a literal address is used: a name would be looked up, and the query would leave the
    // machine before the device is ever asked.
    const std::optional<quint32> address = parseIPv4Literal(host);
    if (!address)
        return false;
    const QByteArray payload = host.toUtf8();

    int good = 0;
    do {
        const qint64 attemptStart = m_clock.elapsedMs();
        if (const UserText failure = m_pinger.send(*address, 0, payload); !failure.isEmpty()) {
            m_sendFailure = failure;
            return false;
        }
        ++m_requestsSent;
        // The wait for the reply is cut into short slices so the windows are served between them.
        for (;;) {
            const qint64 left = receiveTimeoutMs - (m_clock.elapsedMs() - attemptStart);
            if (left <= 0) {
                PingReply(0);
                break;
            }
            if (const std::optional<int> reply = m_pinger.awaitReply(int(qMin<qint64>(left, pauseMs)))) {
                PingReply(*reply);
                break;
            }
            m_clock.processEvents();
            if (m_aborted)
                return false;
        }
        if (ping_res == Answered && ++good >= repliesWanted)
            break;
        m_clock.pause(pauseMs);
        if (m_aborted)
            return false;
    } while (m_clock.elapsedMs() - start <= overallLimitMs);
    return ping_res == Answered;
}

void ReachabilityTest::PingReply(int replyBytes)
{
    ping_res = replyBytes > 0 ? Answered : NotAnswered;
}
