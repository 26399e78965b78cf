#include "core/app/AppContext.h"
#include "core/app/ProgramInfo.h"
#include "gui/widgets/QtUserMessages.h"
#include "TFTessaroneFirmWare.h"
#include "gui/widgets/WindowParts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramInfo::softwareCode());
    QApplication::setApplicationVersion(ProgramInfo::programVersion());
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("qx41058"));

    AppContext context(defaultProgramFolder());
    QtUserMessages messages;
    DesktopUrlOpener browser;
    TFTessaroneFirmWare mainWindow(context, GuiServices{messages, browser}, nullptr,
                                   TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
    mainWindow.show();
    centreOnScreen(&mainWindow);
    return application.exec();
}
