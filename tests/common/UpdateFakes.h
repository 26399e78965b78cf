#pragma once

#include "core/update/Clock.h"
#include "core/update/Pinger.h"
#include "core/update/ProgramRunner.h"

#include <QList>
#include <functional>

// Time that passes only when the code under test waits, so a 5 s test takes no time at all.
class FakeClock final : public Clock {
public:
    qint64 elapsedMs() const override { return now; }
    void pause(int ms) override
    {
        now += ms;
        ++pauses;
        processEvents();
    }
    void processEvents() override
    {
        ++eventRounds;
        longestGapWithoutEvents = qMax(longestGapWithoutEvents, now - lastEvents);
        lastEvents = now;
        if (onEvents)
            onEvents();
    }

    qint64 now = 1000;
    int pauses = 0;
    int eventRounds = 0;
    qint64 lastEvents = 1000;
    qint64 longestGapWithoutEvents = 0;
    // Stands in for the window's events being handled.
    std::function<void()> onEvents;
};

// A device scripted request by request: the nth request is answered after a latency, met with
// silence, or cannot be sent. The last script entry repeats.
class ScriptedPinger final : public Pinger {
public:
    // 'R' reply, 'S' silence, 'E' send error, one letter per request.
    ScriptedPinger(FakeClock &clock, QString script, int latencyMs = 1)
        : m_clock(clock)
        , m_script(std::move(script))
        , m_latencyMs(latencyMs)
    {
    }

    struct Request {
        quint32 address;
        quint16 sequence;
        QByteArray payload;
        qint64 sentAt;
    };

    UserText send(quint32 address, quint16 sequence, const QByteArray &payload) override
    {
        const QChar step = m_script.at(qMin<qsizetype>(m_asked++, m_script.size() - 1));
        if (step == u'E')
            return UserText::words(QStringLiteral("Network is unreachable"));
        requests.append({ address, sequence, payload, m_clock.now });
        m_answers = step == u'R';
        m_pending = true;
        return {};
    }

    std::optional<int> awaitReply(int waitMs) override
    {
        if (m_pending && m_answers) {
            const qint64 due = requests.last().sentAt + m_latencyMs;
            if (due <= m_clock.now + waitMs) {
                m_clock.now = qMax(m_clock.now, due);
                m_pending = false;
                ++replies;
                return 8 + int(requests.last().payload.size());
            }
        }
        m_clock.now += waitMs;
        return std::nullopt;
    }

    QList<Request> requests;
    int replies = 0;

private:
    FakeClock &m_clock;
    QString m_script;
    int m_latencyMs;
    qsizetype m_asked = 0;
    bool m_answers = false;
    bool m_pending = false;
};

// A program that ends after a number of checks, or never (-1), with the given status.
class FakeProgram final : public RunningProgram {
public:
    FakeProgram(int checksBeforeEnd, std::function<void()> onCheck, int exitStatus = 0)
        : m_left(checksBeforeEnd)
        , m_onCheck(std::move(onCheck))
        , m_exitStatus(exitStatus)
    {
    }
    bool hasEnded() override
    {
        if (m_onCheck)
            m_onCheck();
        if (m_left < 0)
            return false;
        return m_left-- == 0;
    }
    int exitStatus() const override { return m_exitStatus; }

private:
    int m_left;
    std::function<void()> m_onCheck;
    int m_exitStatus;
};

class FakeProgramRunner final : public ProgramRunner {
public:
    std::unique_ptr<RunningProgram> start(
        const QString &program, const QStringList &arguments, bool hidden, QString &failure) override
    {
        started.append(program);
        lastArguments = arguments;
        lastHidden = hidden;
        if (!startFailure.isEmpty()) {
            failure = startFailure;
            return nullptr;
        }
        return std::make_unique<FakeProgram>(checksBeforeEnd, onCheck, exitStatus);
    }

    QStringList started;
    QStringList lastArguments;
    bool lastHidden = true;
    QString startFailure;
    int checksBeforeEnd = 0;
    int exitStatus = 0;
    std::function<void()> onCheck;
};
