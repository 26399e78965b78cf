#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Types the text as a user does: each character goes to whichever widget has the focus at that
// moment, so a key that moves the focus sends the next ones elsewhere. The window must be active.
inline void typeWhereTheFocusIs(const QString &text)
{
    for (const QChar character : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "no widget has the focus");
        QTest::keyClicks(focus, QString(character));
    }
}

// Runs action once window is up as the modal window on top and is the active window, so a test
// can drive a dialog that blocks in exec(); gives up after five seconds. Active, not only shown:
// until the window system has activated the dialog, the keys still go to the window that opened
// it (and QTest::qWaitForWindowActive already answers yes for a dialog whose parent is active).
inline void whenModalShows(QWidget *window, const std::function<void()> &action)
{
    auto *poll = new QTimer(qApp);
    auto *deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(poll, &QTimer::destroyed, qApp, [deadline] { delete deadline; });
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, window, action, deadline] {
        if (deadline->hasExpired(5000)) {
            poll->deleteLater();
            return;
        }
        if (QApplication::activeModalWidget() != window || QApplication::activeWindow() != window)
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(5);
}
