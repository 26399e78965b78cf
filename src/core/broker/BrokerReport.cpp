#include "BrokerReport.h"

namespace {
int severity(BrokerVerdict verdict)
{
    switch (verdict) {
    case BrokerVerdict::Passed:
    case BrokerVerdict::NotRun:
        return 0;
    case BrokerVerdict::Warning:
        return 1;
    case BrokerVerdict::Failed:
        return 2;
    }
    return 0;
}
}

void BrokerStepReport::add(BrokerVerdict findingVerdict, BrokerMessage message, const QList<BrokerArgument> &arguments)
{
    findings.append({findingVerdict, message, arguments});
    if (verdict != BrokerVerdict::NotRun && severity(findingVerdict) > severity(verdict))
        verdict = findingVerdict;
}

BrokerStepReport BrokerStepReport::notRun(BrokerStep step, BrokerMessage reason)
{
    BrokerStepReport report;
    report.step = step;
    report.verdict = BrokerVerdict::NotRun;
    report.findings.append({BrokerVerdict::NotRun, reason, {}});
    return report;
}

BrokerVerdict BrokerReport::overall() const
{
    if (ending != BrokerEnding::Completed)
        return BrokerVerdict::Failed;
    BrokerVerdict worst = BrokerVerdict::Passed;
    for (const BrokerStepReport &step : steps) {
        if (severity(step.verdict) > severity(worst))
            worst = step.verdict;
    }
    return worst;
}

void BrokerReport::completeWithNotRun()
{
    for (int index = int(steps.size()); index < BrokerStepCount; ++index) {
        BrokerStepReport step;
        step.step = static_cast<BrokerStep>(index);
        step.verdict = BrokerVerdict::NotRun;
        steps.append(step);
    }
}
