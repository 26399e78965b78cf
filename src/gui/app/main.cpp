/*
 * Starts the program: it sets up the Qt application and its desktop identity, runs start-up on a
 * context for this process's folder, then shows the main wizard window centred on the screen and
 * runs the event loop until the window closes.
 */
#include "core/app/AppContext.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/widgets/QtUserMessages.h"
#include "gui/widgets/WindowParts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ProgramFolder::identifyApplication();
    QApplication::setDesktopFileName(QStringLiteral(QX_APP_ID));

    AppContext context(ProgramFolder::forThisProcess());
    startProgram(context);
    // Declared before the window, so both outlive it: locals are destroyed in reverse order.
    QtUserMessages messages;
    DesktopUrlOpener browser;
    TFTessaroneFirmWare mainWindow(context, GuiServices{messages, browser}, nullptr,
                                   TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
    mainWindow.show();
    centreOnScreen(&mainWindow);
    return application.exec();
}
