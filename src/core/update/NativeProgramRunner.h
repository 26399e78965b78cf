#pragma once

#include "core/update/ProgramRunner.h"

// Starts programs through the operating system (posix_spawn, CreateProcessW) rather than
// QProcess, because a program that outlives the wait must keep running after this system lets
// go of it.
class NativeProgramRunner final : public ProgramRunner {
public:
    std::unique_ptr<RunningProgram> start(
        const QString &program, const QStringList &arguments, bool hidden, QString &failure) override;
};
