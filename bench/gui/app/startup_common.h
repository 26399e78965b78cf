#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>

// "--settle-ms=N" among the arguments: measure until N ms after the window system has shown the
// window, or -1 to measure only up to the first paint.
inline int settleMsArgument(int argc, char *argv[])
{
    constexpr const char *prefix = "--settle-ms=";
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], prefix, std::strlen(prefix)) == 0)
            return std::atoi(argv[index] + std::strlen(prefix));
    }
    return -1;
}

// With QX_BENCH_MAPPINGS set: the resident memory of every file mapped into the process (and of
// its heap and anonymous memory) at the moment of the report, to find what a start costs.
inline void reportMappings()
{
    if (!std::getenv("QX_BENCH_MAPPINGS"))
        return;
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> residentKib;
    std::string line;
    std::string mapping;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            residentKib[mapping] += std::atol(line.c_str() + 4);
        } else if (line.find(':') == std::string::npos || line.find('-') < line.find(':')) {
            // A mapping's header: address range, permissions, offset, device, inode, name.
            const auto name = line.find_first_of("/[");
            mapping = name == std::string::npos ? "[anonymous]" : line.substr(name);
        }
    }
    for (const auto &[name, kib] : residentKib)
        std::fprintf(stderr, "resident_kib %ld %s\n", kib, name.c_str());
}

inline void reportPeakAndQuit()
{
    reportMappings();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak_rss_kib %ld\n", usage.ru_maxrss);
    std::fflush(stderr);
    std::_Exit(0);
}

// Calls done the first time the window system shows (maps) the window.
class FirstExposure : public QObject {
public:
    FirstExposure(QWindow *window, std::function<void()> done)
        : m_done(std::move(done))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && m_done) {
            auto done = std::move(m_done);
            m_done = nullptr;
            done();
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

// Shows the window and ends the process at once, reporting its peak memory, at the moment that is
// measured: with settleMs < 0 right after the window has painted once (afterPaint runs first);
// otherwise settleMs after the window system has shown it and it has painted, the event loop
// running meanwhile as the user would find it, and atEnd running just before the report. What is measured is the
// start, not the tear-down at exit.
inline int showAndReport(QApplication &application, QWidget &window, int settleMs, std::function<void()> afterPaint = {},
                         std::function<void()> atEnd = {})
{
    if (settleMs >= 0) {
        window.winId(); // the native window exists before it is shown, so its exposure is seen
        // The wait starts once the exposure has been handled, that is once the window has painted
        // what the user first sees; work queued by that paint runs during the wait.
        FirstExposure exposure(window.windowHandle(), [&application, settleMs, atEnd] {
            QTimer::singleShot(0, &application, [&application, settleMs, atEnd] {
                QTimer::singleShot(settleMs, &application, [atEnd] {
                    if (atEnd)
                        atEnd();
                    reportPeakAndQuit();
                });
            });
        });
        window.show();
        return application.exec();
    }
    window.show();
    QTimer::singleShot(0, &application, [&] {
        window.repaint();
        if (afterPaint)
            afterPaint();
        reportPeakAndQuit();
    });
    return application.exec();
}
