#pragma once

#include "cli/Cli.h"
#include "core/update/StartProgram.h"

// What the update command takes from outside besides its arguments. The tool uses the defaults;
// tests shorten the wait for the updater.
struct UpdateCommandSeams {
    qint64 updaterWaitLimitMs = ::updaterWaitLimitMs;
};

// "qx41058-cli update" with its own arguments, the first being "qx41058-cli update".
int runUpdateCommand(const QStringList &arguments, CliStreams &streams, const UpdateCommandSeams &seams = {});
