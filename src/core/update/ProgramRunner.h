#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A program this system started. Dropping it leaves the program running.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    // True once the program has ended; never blocks.
    virtual bool hasEnded() = 0;
    // Once it has ended: the status it ended with, or -1 when the system could not tell. A
    // program ended by a signal reports 128 plus the signal's number, as a shell does.
    virtual int exitStatus() const = 0;
};

// Starts programs. The system uses NativeProgramRunner; tests use it with stand-in programs, or a
// fake where time must be scripted.
class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // Starts program with arguments, in a normal window or hidden. Nothing when it could not be
    // started, with the reason in failure.
    virtual std::unique_ptr<RunningProgram> start(
        const QString &program, const QStringList &arguments, bool hidden, QString &failure)
        = 0;
};
