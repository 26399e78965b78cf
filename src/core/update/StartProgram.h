#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class ProgramRunner;

// How one run of Start_Program went.
struct ProgramRunOutcome {
    bool started = false;
    // False when the program was still running at the limit; it was left running.
    bool ended = false;
    // Why the program could not be started.
    QString failure;
    qint64 elapsedMs = 0;
};

// The longest the system waits for the external updater.
inline constexpr qint64 updaterWaitLimitMs = 150000;

// Start_Program: starts NomeSW with Parameter (hidden when tipo) and waits for it to end, at
// most limitMs; its exit code is not examined. The wait pauses 10 ms at a time through clock;
// waiting is told the time elapsed before every pause.
ProgramRunOutcome Start_Program(ProgramRunner &runner, Clock &clock, const QString &NomeSW,
    const QStringList &Parameter, bool tipo, qint64 limitMs = updaterWaitLimitMs,
    const std::function<void(qint64 elapsedMs)> &waiting = {});

// The external updater's program in a program folder.
QString updaterProgramPath(const QString &programFolder);
