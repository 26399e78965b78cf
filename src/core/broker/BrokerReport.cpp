/*
 * Folds findings into step verdicts and steps into the report's overall verdict. NotRun ranks as
 * low as Passed, so a skipped step never makes the check look worse. complete fills the report up
 * to every step.
 */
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
    // A step marked NotRun keeps that verdict whatever it records. Otherwise only a worse finding
    // changes the verdict.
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
    // A canceled or timed-out check fails whatever its steps say.
    if (ending != BrokerEnding::Completed)
        return BrokerVerdict::Failed;
    BrokerVerdict worst = BrokerVerdict::Passed;
    for (const BrokerStepReport &step : steps) {
        if (severity(step.verdict) > severity(worst))
            worst = step.verdict;
    }
    return worst;
}

void BrokerReport::complete(BrokerEnding how)
{
    ending = how;
    bool failed = !steps.isEmpty() && steps.constLast().failed();
    for (int index = int(steps.size()); index < BrokerStepCount; ++index) {
        const auto step = static_cast<BrokerStep>(index);
        // For example, a time-out after three reported steps with none failed makes step 4 fail
        // with NoAnswer. Steps 5 to 8 then become not run because an earlier step failed.
        if (how == BrokerEnding::TimedOut && !failed) {
            BrokerStepReport running;
            running.step = step;
            running.fail(BrokerMessage::NoAnswer);
            steps.append(running);
            failed = true;
        } else if (failed) {
            steps.append(BrokerStepReport::notRun(step, BrokerMessage::EarlierStepFailed));
        } else {
            // Left without findings, since nothing went wrong before it.
            BrokerStepReport notRun;
            notRun.step = step;
            notRun.verdict = BrokerVerdict::NotRun;
            steps.append(notRun);
        }
    }
}
