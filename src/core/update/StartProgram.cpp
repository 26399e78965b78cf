#include "StartProgram.h"

#include "core/update/Clock.h"
#include "core/update/ProgramRunner.h"

#include <QDir>

using namespace Qt::StringLiterals;

ProgramRunOutcome Start_Program(ProgramRunner &runner, Clock &clock, const QString &NomeSW,
    const QStringList &Parameter, bool tipo, qint64 limitMs, const std::function<void(qint64 elapsedMs)> &waiting)
{
    constexpr int pauseMs = 10;
    ProgramRunOutcome outcome;
    const std::unique_ptr<RunningProgram> program = runner.start(NomeSW, Parameter, tipo, outcome.failure);
    if (!program)
        return outcome;
    outcome.started = true;
    const qint64 start = clock.elapsedMs();
    for (;;) {
        outcome.elapsedMs = clock.elapsedMs() - start;
        if (program->hasEnded()) {
            outcome.ended = true;
            return outcome;
        }
        if (outcome.elapsedMs >= limitMs)
            return outcome;
        if (waiting)
            waiting(outcome.elapsedMs);
        clock.pause(pauseMs);
    }
}

QString updaterProgramPath(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir(programFolder).absoluteFilePath(u"Ethernet_Update.exe"_s));
#else
    return QDir(programFolder).absoluteFilePath(u"Ethernet_Update"_s);
#endif
}
