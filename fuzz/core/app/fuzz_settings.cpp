// Tessaro.xml: whatever the file holds, what is read is written back as a file that reads as
// the same settings, and neither the language nor the configuration it names leads out of its
// folder.

#include "FuzzSupport.h"
#include "core/app/ApplicationSettings.h"
#include "core/app/ConfigurationStore.h"
#include "core/text/TextTable.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StoredSettings read = readSettingsContent(inputBytes(data, size));
    const QByteArray written = settingsFileContent(read);
    const StoredSettings readBack = readSettingsContent(written);
    FUZZ_CHECK(readBack == read, QString::fromUtf8(written));
    FUZZ_CHECK(settingsFileContent(readBack) == written, QString::fromUtf8(written));

    const QString languages = u"/program/LANGUAGE"_s;
    const QString path = TextTable::languageFilePath(languages, read.settings.language);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        FUZZ_CHECK(file.path() == languages && file.fileName() == read.settings.language + u".lng"_s, path);
    }
    const QString projects = u"/program/PROJECTS"_s;
    if (ConfigurationStore::isSafeConfigurationName(read.projectname)) {
        const QFileInfo folder(ConfigurationStore::configurationFolder(projects, read.projectname));
        FUZZ_CHECK(folder.path() == projects && folder.fileName() == read.projectname, folder.filePath());
    }
    return 0;
}
