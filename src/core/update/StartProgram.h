#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class ProgramRunner;
class TextTable;

// How one run of Start_Program went.
struct ProgramRunOutcome {
    bool started = false;
    // False when the program was still running at the limit; it was left running.
    bool ended = false;
    // Once ended: the program's exit status, -1 when it could not be told.
    int exitStatus = -1;
    // Why the program could not be started.
    QString failure;
    qint64 elapsedMs = 0;
    // The longest wait this run allowed.
    qint64 limitMs = 0;

    // Only a program that ended by itself with status 0 did its work.
    bool succeeded() const { return started && ended && exitStatus == 0; }
    // How the run ended, as the update window and the command-line tool tell it: "ended with
    // status N after T s", "still running after T s", or empty when it was not started.
    QString describe(const TextTable &texts) const;
};

// Seconds for a person: one decimal, none for whole seconds (150, 2.5).
QString secondsText(qint64 ms);

// The update window's texts for how a run of the updater ended (%1 status, %2 seconds; %1 seconds).
inline constexpr int UpdaterEndedText = 1060;
inline constexpr int UpdaterStillRunningText = 1061;

// The longest the system waits for the external updater.
inline constexpr qint64 updaterWaitLimitMs = 150000;

// Start_Program: starts NomeSW with Parameter (hidden when tipo) and waits for it to end, at
// most limitMs, and tells how it ended. The wait pauses 10 ms at a time through clock;
// waiting is told the time elapsed before every pause.
ProgramRunOutcome Start_Program(ProgramRunner &runner, Clock &clock, const QString &NomeSW,
    const QStringList &Parameter, bool tipo, qint64 limitMs = updaterWaitLimitMs,
    const std::function<void(qint64 elapsedMs)> &waiting = {});

// The external updater's program in a program folder.
QString updaterProgramPath(const QString &programFolder);
