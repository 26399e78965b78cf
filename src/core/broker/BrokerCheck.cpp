#include "BrokerCheck.h"

#include "core/broker/BrokerCheckWorker.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// The worker stops this much before the time-out, so that its own account of the step that ran
// out of time usually arrives before the check is ended here.
int workerMargin(int timeoutMs)
{
    return qMin(200, timeoutMs / 10);
}
// The longest the destructor waits for a worker before leaving it to end on its own.
constexpr int windDownMs = 1500;
}

// One check's worker and what it shares with this object. The worker holds it too, so it
// outlives this object when a worker is left to end on its own.
struct BrokerCheck::Run {
    std::atomic_bool canceled{false};
    QDeadlineTimer deadline;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // Cleared, before the listener may go, when the check is no longer listened to; guarded by
    // mutex, and read without it only on the listener's thread.
    BrokerCheck *listener = nullptr;
    std::thread thread;

    // Hands a call to the listener's thread, unless nobody listens any more.
    template<typename Call>
    void post(Call call)
    {
        std::lock_guard lock(mutex);
        if (listener)
            QMetaObject::invokeMethod(listener, std::move(call), Qt::QueuedConnection);
    }
};

BrokerCheck::BrokerCheck(QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(BrokerEnding::TimedOut); });
}

BrokerCheck::~BrokerCheck()
{
    stopCurrent();
    reapFinishedRuns(windDownMs);
}

QString BrokerCheck::ownClientId()
{
    return u"qx41058-check-"_s + QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
}

void BrokerCheck::start(const BrokerCheckInput &input, const BrokerCheckOptions &options)
{
    stopCurrent();
    reapFinishedRuns(0);

    m_report = BrokerReport();
    m_report.host = input.server;
    m_report.port = input.portText;
    m_report.clientIdKind = options.clientIdKind;
    m_report.timeoutMs = options.timeoutMs;
    switch (options.clientIdKind) {
    case BrokerClientIdKind::Own:
        m_report.clientId = ownClientId();
        break;
    case BrokerClientIdKind::Device:
        m_report.clientId = input.clientId;
        break;
    case BrokerClientIdKind::Given:
        m_report.clientId = options.givenClientId;
        break;
    }

    auto run = std::make_shared<Run>();
    run->listener = this;
    m_current = run;
    m_runs.push_back(run);
    m_running = true;
    m_timeout.start(options.timeoutMs);

    const QDeadlineTimer deadline(options.timeoutMs - workerMargin(options.timeoutMs));
    run->deadline = deadline;
    run->thread = std::thread([run, worker = BrokerCheckWorker(input, options, m_report.clientId), deadline] {
        worker.run(deadline, run->canceled, [&run](const BrokerStepReport &step) {
            run->post([run, step] {
                if (run->listener)
                    run->listener->receiveStep(run, step);
            });
        });
        run->post([run] {
            if (run->listener)
                run->listener->receiveEnd(run);
        });
        std::lock_guard lock(run->mutex);
        run->done = true;
        run->ended.notify_all();
    });
}

void BrokerCheck::cancel()
{
    if (m_running)
        finish(BrokerEnding::Canceled);
}

void BrokerCheck::receiveStep(const std::shared_ptr<Run> &run, const BrokerStepReport &step)
{
    if (run != m_current || !m_running)
        return;
    m_report.steps.append(step);
    emit stepFinished(step);
}

void BrokerCheck::receiveEnd(const std::shared_ptr<Run> &run)
{
    // A worker that ran out of time tells which step went unanswered; the check timed out all the
    // same, as when the time-out here comes first.
    if (run == m_current && m_running)
        finish(run->deadline.hasExpired() ? BrokerEnding::TimedOut : BrokerEnding::Completed);
}

void BrokerCheck::finish(BrokerEnding ending)
{
    m_timeout.stop();
    stopCurrent();
    m_running = false;
    m_report.complete(ending);
    emit finished(m_report);
}

void BrokerCheck::stopCurrent()
{
    if (!m_current)
        return;
    m_current->canceled = true;
    {
        std::lock_guard lock(m_current->mutex);
        m_current->listener = nullptr;
    }
    m_current.reset();
}

void BrokerCheck::reapFinishedRuns(int waitMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        const std::shared_ptr<Run> &run = *it;
        bool done;
        {
            std::unique_lock lock(run->mutex);
            done = run->ended.wait_until(lock, until, [&run] { return run->done; });
        }
        if (done) {
            run->thread.join();
            it = m_runs.erase(it);
        } else if (waitMs > 0) {
            // Stuck in the system's name lookup, which nothing can interrupt: it ends on its own,
            // and what it shares stays alive with it.
            run->thread.detach();
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
}
