#pragma once

#include "core/broker/BrokerCheckInput.h"
#include "core/broker/BrokerReport.h"

#include <QDeadlineTimer>

#include <atomic>
#include <functional>

// The steps of one check in order, on a thread of their own: each step's report goes to the sink
// as soon as the step ends. A step that fails leaves the steps after it not run. When the check
// is canceled it stops at the next slice of a wait and reports nothing more.
class BrokerCheckWorker {
public:
    using StepSink = std::function<void(const BrokerStepReport &)>;

    BrokerCheckWorker(BrokerCheckInput input, BrokerCheckOptions options, QString clientId);

    void run(QDeadlineTimer deadline, const std::atomic_bool &canceled, const StepSink &sink) const;

private:
    BrokerCheckInput m_input;
    BrokerCheckOptions m_options;
    QString m_clientId;
};
