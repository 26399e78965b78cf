#pragma once

#include "core/base/UserText.h"

#include <QString>

class Clock;
class Pinger;

// Whether a device answers ICMP echo requests: for up to 5 s, one request at a time, until two
// have been answered. Only the latest request's outcome decides, so a device that answered once
// and then fell silent counts as not found.
class ReachabilityTest {
public:
    static constexpr int receiveTimeoutMs = 400;
    static constexpr int overallLimitMs = 5000;
    static constexpr int pauseMs = 10;
    static constexpr int repliesWanted = 2;

    // Outcomes of the latest echo request, as held in ping_res.
    enum : int { NoOutcome = 0, Answered = 1, NotAnswered = 2 };

    ReachabilityTest(Pinger &pinger, Clock &clock);

    // Send_Ping: tests the dotted IPv4 address host. True when the latest request was answered.
    // False with ping_res left as it was when a request could not be sent; host must then be a
    // dotted IPv4 literal (it is never looked up as a name).
    bool Send_Ping(const QString &host);
    // PingReply: takes the outcome of one request; replyBytes is 0 when none came in time.
    void PingReply(int replyBytes);

    // Ends a running test after the current pause, with false; the window uses it when it is
    // closed during the test.
    void abort() { m_aborted = true; }
    bool aborted() const { return m_aborted; }

    // The outcome of the latest echo request: NoOutcome, Answered or NotAnswered.
    int ping_res = NoOutcome;

    // Why the latest test could not send: empty when it could, or for an address that is not a
    // dotted IPv4 literal; else the system's reason.
    const UserText &sendFailure() const { return m_sendFailure; }
    // Echo requests sent by the latest test.
    int requestsSent() const { return m_requestsSent; }

private:
    Pinger &m_pinger;
    Clock &m_clock;
    UserText m_sendFailure;
    int m_requestsSent = 0;
    bool m_aborted = false;
};
