/*
 * Runs a program through a ProgramRunner and polls it every 10 ms on the given clock until it ends
 * or the limit passes, collecting the result in a ProgramRunOutcome. describe turns that outcome
 * into the window's text, with seconds formatted by secondsText.
 */
#include "StartProgram.h"

#include "core/update/Clock.h"
#include "core/update/ProgramRunner.h"
#include "core/text/TextTable.h"

#include <QDir>

using namespace Qt::StringLiterals;

ProgramRunOutcome Start_Program(ProgramRunner &runner, Clock &clock, const QString &NomeSW,
    const QStringList &Parameter, bool tipo, qint64 limitMs, const std::function<void(qint64 elapsedMs)> &waiting)
{
    constexpr int pauseMs = 10;
    ProgramRunOutcome outcome;
    outcome.limitMs = limitMs;
    // When the program cannot be started, the runner fills outcome.failure, and the outcome goes
    // back with started still false.
    const std::unique_ptr<RunningProgram> program = runner.start(NomeSW, Parameter, tipo, outcome.failure);
    if (!program)
        return outcome;
    outcome.started = true;
    const qint64 start = clock.elapsedMs();
    for (;;) {
        outcome.elapsedMs = clock.elapsedMs() - start;
        // The end is checked before the limit, so a program found ended at the limit still counts
        // as ended.
        if (program->hasEnded()) {
            outcome.ended = true;
            outcome.exitStatus = program->exitStatus();
            return outcome;
        }
        if (outcome.elapsedMs >= limitMs)
            return outcome;
        if (waiting)
            waiting(outcome.elapsedMs);
        clock.pause(pauseMs);
    }
}

QString secondsText(qint64 ms)
{
    // Rounds to tenths: 2449 ms gives 24, shown as "2.4"; 2950 ms gives 30, shown as "3".
    const qint64 tenths = (ms + 50) / 100;
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
}

QString ProgramRunOutcome::describe(const TextTable &texts) const
{
    if (!started)
        return {};
    if (!ended)
        return texts(UpdaterStillRunningText).arg(secondsText(limitMs));
    return texts(UpdaterEndedText).arg(exitStatus).arg(secondsText(elapsedMs));
}

QString updaterProgramPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir(programFolder).absoluteFilePath(u"Ethernet_Update.exe"_s));
#else
    return QDir(programFolder).absoluteFilePath(u"Ethernet_Update"_s);
#endif
}
