// The configurator's start as main() runs it, ending as soon as the main window has painted.
// Arguments: <program folder> [--all-windows] [--settle-ms=N]. With --all-windows it ends only
// once every other window is built as well; with --settle-ms it ends N ms after the main window
// was shown, by when it has built the other windows on its own, as it does for the user (a
// report "windows_built_late 1" says it had not).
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
    const bool folderGiven = argc > 1 && argv[1][0] != '-';
    AppContext context(folderGiven ? QString::fromLocal8Bit(argv[1]) : ProgramFolder::forThisProcess());
    startProgram(context);
    QtUserMessages messages;
    DesktopUrlOpener browser;
    TFTessaroneFirmWare window(context, GuiServices{messages, browser}, nullptr,
                               TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
    bool allWindows = false;
    for (int index = 1; index < argc; ++index)
        allWindows = allWindows || QByteArray(argv[index]) == "--all-windows";
    return showAndReport(
        application, window, settleMsArgument(argc, argv),
        [&] {
            if (allWindows)
                window.ensureWindows();
        },
        [&] {
            if (!window.FParGen) {
                std::fprintf(stderr, "windows_built_late 1\n");
                window.ensureWindows();
            }
        });
}
