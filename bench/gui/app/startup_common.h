#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <sys/resource.h>

// Shows the window, lets it paint once, then reports the peak memory and ends the process at
// once: what is measured is the start up to the painted window, not the tear-down at exit.
inline int showOnceAndQuit(QApplication &application, QWidget &window, std::function<void()> afterPaint = {})
{
    window.show();
    QTimer::singleShot(0, &application, [&] {
        window.repaint();
        if (afterPaint)
            afterPaint();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak_rss_kib %ld\n", usage.ru_maxrss);
        std::fflush(stderr);
        std::_Exit(0);
    });
    return application.exec();
}
