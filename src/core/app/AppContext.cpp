/*
 * Keeps the cleaned program folder and derives the working folders and the settings path from it.
 * The settings, texts and active configuration are loaded into public members through the methods
 * here and written back by Save_Setting. The constructor starts with no active configuration but
 * with a full file list built on an empty folder, so each path is just a slash and a file name
 * until setActiveConfiguration or clearActiveConfiguration rebuilds it.
 */
#include "AppContext.h"

#include <QDir>

using namespace Qt::StringLiterals;

AppContext::AppContext(const QString &programFolder)
    : m_programFolder(QDir::cleanPath(programFolder))
{
    configuration.files = ConfigurationStore::Set_Files(QString());
}

QString AppContext::masterFolder() const
{
    return QDir(m_programFolder).filePath(u"MASTER"_s);
}

QString AppContext::projectsFolder() const
{
    return QDir(m_programFolder).filePath(u"PROJECTS"_s);
}

QString AppContext::languageFolder() const
{
    return QDir(m_programFolder).filePath(u"LANGUAGE"_s);
}

QString AppContext::settingsPath() const
{
    return settingsFilePath(m_programFolder);
}

void AppContext::ensureWorkingFolders() const
{
    QDir folder(m_programFolder);
    for (const QString &name : {u"MASTER"_s, u"PROJECTS"_s, u"LANGUAGE"_s}) {
        if (!folder.exists(name))
            folder.mkdir(name);
    }
}

QString AppContext::readSettings()
{
    const StoredSettings stored = readSettingsFile(settingsPath());
    // Only the settings are taken here. The remembered configuration name is handed back for the
    // caller to activate, and the active configuration is left unchanged.
    settings = stored.settings;
    return stored.projectname;
}

QString AppContext::loadLanguage(const QString &language)
{
    return texts.Load_Language(languageFolder(), language);
}

void AppContext::setActiveConfiguration(const QString &name)
{
    configuration = ConfigurationStore::activate(projectsFolder(), name);
}

void AppContext::clearActiveConfiguration()
{
    configuration = ConfigurationStore::activate(projectsFolder(), QString());
}

StoredSettings AppContext::storedSettings() const
{
    // The name written is that of the active configuration, which is empty when none is active,
    // not the name read at start.
    return StoredSettings{configuration.name, settings};
}

UserText AppContext::Save_Setting() const
{
    return writeSettingsFile(settingsPath(), storedSettings());
}
