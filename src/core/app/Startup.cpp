#include "Startup.h"

#include "core/app/AppContext.h"

#include "core/base/FileSaving.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

void ensureEnglishLanguageFile(const QString &languageFolder)
{
    const QString path = TextTable::languageFilePath(languageFolder, u"English"_s);
    if (QFileInfo::exists(path))
        return;
    // Only remarks: the built-in texts stay in force, also those a later release adds or rewords,
    // which a full copy of today's table would hide. A language file the user cannot write does
    // not stop the start; English is then simply not offered.
    saveFileAtomically(path,
        "\xEF\xBB\xBF/#/ English: the configurator's built-in texts. This file lets English be chosen again\r\n"
        "/#/ after another language. A line such as  STR18 = Error! Project not Valid  replaces a text.\r\n");
}

void startProgram(AppContext &context, const StartupChoices &choices)
{
    if (choices.createWorkingFolders) {
        QDir().mkpath(context.programFolder());
        context.ensureWorkingFolders();
        ensureEnglishLanguageFile(context.languageFolder());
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
