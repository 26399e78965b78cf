// Figures for the device update, each beside a baseline measured in the same run:
// - the reachability test against 127.0.0.1 (two replies) vs. two bare echo round trips;
// - Start_Program for an updater that ends at once vs. spawning it and blocking on its end.

#include "core/update/IcmpPinger.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/ReachabilityTest.h"
#include "core/update/StartProgram.h"
#include "core/update/SteadyClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {
constexpr quint32 loopback = 0x7F000001;

void reachabilityTest(benchmark::State &state)
{
    IcmpPinger pinger;
    SteadyClock clock(SteadyClock::Events::Ignore);
    ReachabilityTest test(pinger, clock);
    for (auto _ : state) {
        // Returning stops the loop at the first failure rather than timing failed tests.
        if (!test.Send_Ping(u"127.0.0.1"_s)) {
            state.SkipWithError("no echo reply from 127.0.0.1 (ICMP not allowed here?)");
            return;
        }
    }
}

void twoEchoRoundTrips(benchmark::State &state)
{
    IcmpPinger pinger;
    const QByteArray payload("127.0.0.1");
    for (auto _ : state) {
        for (int echo = 0; echo < 2; ++echo) {
            // An echo counts only when send returns an empty text and awaitReply sees a reply; two
            // per iteration match the two replies of the test above.
            if (!pinger.send(loopback, 0, payload).isEmpty() || !pinger.awaitReply(400)) {
                state.SkipWithError("no echo reply from 127.0.0.1 (ICMP not allowed here?)");
                return;
            }
        }
    }
}

struct StandInUpdater {
    // The body runs after folder is constructed, as members are built in declaration order, so
    // filePath has a real temporary folder; the script exits 0 at once and is made executable for
    // its owner only.
    StandInUpdater()
    {
        path = folder.filePath(u"Ethernet_Update"_s);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\nexit 0\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir folder;
    QString path;
};

void startProgramEndingAtOnce(benchmark::State &state)
{
    StandInUpdater updater;
    NativeProgramRunner runner;
    SteadyClock clock(SteadyClock::Events::Ignore);
    for (auto _ : state) {
        if (!Start_Program(runner, clock, updater.path, {}, false).ended) {
            state.SkipWithError("the stand-in updater did not run");
            return;
        }
    }
}

void spawnAndBlockBaseline(benchmark::State &state)
{
    StandInUpdater updater;
    QByteArray path = QFile::encodeName(updater.path);
    char *argv[] = { path.data(), nullptr };
    for (auto _ : state) {
        pid_t pid = 0;
        // No file actions or attributes, and the child inherits this process's environment;
        // waitpid then blocks until the script ends, so each iteration covers the child's whole
        // life.
        if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("the stand-in updater did not run");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
}

// Wall-clock time and a fixed 30 iterations, since the time is spent waiting on replies and on
// other processes rather than on this thread's CPU.
BENCHMARK(reachabilityTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(twoEchoRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(startProgramEndingAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(spawnAndBlockBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

BENCHMARK_MAIN();
