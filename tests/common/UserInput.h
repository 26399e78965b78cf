#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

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
