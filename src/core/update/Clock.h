#pragma once

#include <QtGlobal>

// Time and waiting as the reachability test and the program runner see them. The program uses
// SteadyClock; tests script time with a fake so that a 5 s test runs in no time.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that never goes back; only differences mean anything.
    virtual qint64 elapsedMs() const = 0;
    // Sleeps ms milliseconds, then handles what the windows have pending.
    virtual void pause(int ms) = 0;
    // Handles what the windows have pending, without sleeping.
    virtual void processEvents() = 0;
};
