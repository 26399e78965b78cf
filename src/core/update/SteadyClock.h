#pragma once

#include "core/update/Clock.h"

#include <QElapsedTimer>

// The real clock. With windows it keeps them responsive by handling their pending events after
// every pause; without (the command-line tool) it only sleeps.
class SteadyClock final : public Clock {
public:
    enum class Events { Process, Ignore };
    explicit SteadyClock(Events events = Events::Process);

    qint64 elapsedMs() const override;
    void pause(int ms) override;
    void processEvents() override;

private:
    QElapsedTimer m_timer;
    Events m_events;
};
