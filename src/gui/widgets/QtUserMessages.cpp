/*
 * Shows errors, warnings and yes/no questions as QMessageBox dialogs titled with the software
 * code, and opens links through QDesktopServices.
 */
#include "QtUserMessages.h"

#include "core/app/ProgramInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace {
QWidget *messageParent()
{
    // A modal dialog open over the window must be the parent, or the box could fall behind it;
    // with no active window at all, the box has no parent.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}
}

void QtUserMessages::error(const QString &text)
{
    QMessageBox::critical(messageParent(), ProgramInfo::softwareCode(), text, QMessageBox::Ok);
}

void QtUserMessages::warning(const QString &text)
{
    QMessageBox::warning(messageParent(), ProgramInfo::softwareCode(), text, QMessageBox::Ok);
}

bool QtUserMessages::question(const QString &text)
{
    // No is the default button, so pressing Enter alone does not agree.
    return QMessageBox::question(messageParent(), ProgramInfo::softwareCode(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void DesktopUrlOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
