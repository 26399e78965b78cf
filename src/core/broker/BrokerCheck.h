#pragma once

#include "core/broker/BrokerCheckInput.h"
#include "core/broker/BrokerReport.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

// Runs broker checks off the thread that starts them and tells that thread of each step as it
// ends. Cancel ends a check at once, and a check ends within its time-out whatever the network
// does: the report is then completed here, while the worker winds down on its own (a cut-short
// MQTT connection still disconnects cleanly).
class BrokerCheck : public QObject {
    Q_OBJECT
public:
    explicit BrokerCheck(QObject *parent = nullptr);
    // Cancels a running check and waits briefly for the worker to wind down.
    ~BrokerCheck() override;

    // Starts a check; one still running is canceled first.
    void start(const BrokerCheckInput &input, const BrokerCheckOptions &options);
    void cancel();
    bool isRunning() const { return m_running; }
    // The report so far; whole once finished was signalled.
    const BrokerReport &report() const { return m_report; }

    // A client id of the check's own: "qx41058-check-" and eight random hexadecimal digits,
    // within the 23 characters every broker accepts.
    static QString ownClientId();

signals:
    void stepFinished(const BrokerStepReport &step);
    void finished(const BrokerReport &report);

private:
    struct Run;
    void receiveStep(const std::shared_ptr<Run> &run, const BrokerStepReport &step);
    void receiveEnd(const std::shared_ptr<Run> &run);
    void finish(BrokerEnding ending);
    void stopCurrent();
    void reapFinishedRuns(int waitMs);

    std::shared_ptr<Run> m_current;
    std::vector<std::shared_ptr<Run>> m_runs;
    QTimer m_timeout;
    BrokerReport m_report;
    bool m_running = false;
};
