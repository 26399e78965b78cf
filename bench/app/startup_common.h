#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>

// Shows the window, lets it paint once, then ends the process and reports its peak memory.
inline int showOnceAndQuit(QApplication &application, QWidget &window)
{
    window.show();
    QTimer::singleShot(0, &application, [&] {
        window.repaint();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak_rss_kib %ld\n", usage.ru_maxrss);
        application.quit();
    });
    return application.exec();
}
