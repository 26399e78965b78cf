// The configurator's start as main() runs it, ending as soon as the main window has painted.
// With --all-windows it ends only once every other window is built as well.
#include "core/app/AppContext.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/widgets/QtUserMessages.h"
#include "startup_common.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ProgramFolder::identifyApplication();
    AppContext context(argc > 1 ? QString::fromLocal8Bit(argv[1]) : ProgramFolder::forThisProcess());
    startProgram(context);
    QtUserMessages messages;
    DesktopUrlOpener browser;
    TFTessaroneFirmWare window(context, GuiServices{messages, browser}, nullptr,
                               TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
    const bool allWindows = argc > 2 && QByteArray(argv[2]) == "--all-windows";
    return showOnceAndQuit(application, window, [&] {
        if (allWindows)
            window.ensureWindows();
    });
}
