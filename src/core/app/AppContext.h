#pragma once

#include "core/app/ApplicationSettings.h"
#include "core/app/ConfigurationStore.h"
#include "core/text/TextTable.h"

#include <QString>
#include <QStringList>

// What the update window remembers for the rest of the run; never stored in a file.
struct UpdateOptions {
    int optionIndex = 0;
    bool readBack = true;
};

// The process-wide state: created once in main, passed by reference to every window and
// command. Nothing else in the program is global.
class AppContext {
public:
    explicit AppContext(const QString &programFolder);

    const QString &programFolder() const { return m_programFolder; }
    QString masterFolder() const;
    QString projectsFolder() const;
    QString languageFolder() const;
    QString settingsPath() const;

    // Creates MASTER, PROJECTS and LANGUAGE where missing, one level each; a folder that cannot
    // be made is not reported here, the operation that needs it fails where it happens.
    void ensureWorkingFolders() const;
    // Reads the settings file; returns the remembered configuration name.
    QString readSettings();
    // The built-in texts, then the language's file; returns the language loaded (English when
    // that file is missing). The settings are left as they are.
    QString loadLanguage(const QString &language);
    // Makes name the active configuration when its folder exists, else none is active; the file
    // paths are rebuilt in both cases.
    void setActiveConfiguration(const QString &name);
    void clearActiveConfiguration();

    StoredSettings storedSettings() const;
    // Save_Setting: writes the settings file; nothing, or why it could not be written.
    UserText Save_Setting() const;

    TextTable texts;
    ApplicationSettings settings;
    ActiveConfiguration configuration;
    UpdateOptions updateOptions;
    // The cells of the row last copied in any table grid.
    QStringList rowCopyBuffer;

private:
    QString m_programFolder;
};
