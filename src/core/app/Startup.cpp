#include "Startup.h"

#include "core/app/AppContext.h"

#include <QDir>

void startProgram(AppContext &context, const StartupChoices &choices)
{
    if (choices.createWorkingFolders) {
        QDir().mkpath(context.programFolder());
        context.ensureWorkingFolders();
    }
    context.clearActiveConfiguration();
    context.updateOptions = UpdateOptions{};
    const QString remembered = context.readSettings();
    if (!choices.languageOverride.isEmpty())
        context.settings.language = choices.languageOverride;
    // The setting names the language really in use, English when the chosen file is missing.
    context.settings.language = context.loadLanguage(context.settings.language);
    context.setActiveConfiguration(remembered);
    context.rowCopyBuffer.clear();
}
