/*
 * Measures time from construction with a monotonic timer, and pauses by sleeping and then, when
 * asked to, handling pending events.
 */
#include "SteadyClock.h"

#include <QCoreApplication>
#include <QThread>

SteadyClock::SteadyClock(Events events)
    : m_events(events)
{
    m_timer.start();
}

qint64 SteadyClock::elapsedMs() const
{
    return m_timer.elapsed();
}

void SteadyClock::pause(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
    processEvents();
}

void SteadyClock::processEvents()
{
    // Without an application object there are no events to handle.
    if (m_events == Events::Process && QCoreApplication::instance())
        QCoreApplication::processEvents();
}
