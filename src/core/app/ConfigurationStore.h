#pragma once

#include <QString>
#include <QStringList>

// The configuration the user works on: a named folder under PROJECTS. Both name and folder are
// empty while none is active.
struct ActiveConfiguration {
    QString name;
    QString folder;
    // Set_Files: one path per file of the configuration's file set, in their fixed order.
    QStringList files;

    bool isActive() const { return !folder.isEmpty(); }
    QString parGenPath() const;
    QString topicsPath() const;
};

namespace ConfigurationStore {
// The file set of a configuration folder, in order. This device reads and writes only the first
// two (ParGen.xml, MQTT_Set_Topic.xml); the others belong to editors of other protocols.
QStringList Set_Files(const QString &configurationFolder);

QString configurationFolder(const QString &projectsFolder, const QString &name);

// A name that stays one folder directly under PROJECTS: no path separator, not "." or "..",
// no character that no file system or XML file can hold (NUL, control characters).
bool isSafeConfigurationName(const QString &name);

// Creates PROJECTS/name and its bin folder. Returns 0 when created, otherwise the text index
// that tells why not: 107 for an empty name, 106 for an existing folder, 105 for a name that
// cannot be a configuration folder. Nothing is created when it fails.
int createConfiguration(const QString &projectsFolder, const QString &name);

// The names of the sub-folders of PROJECTS, in the order the listing gives them; hidden
// folders and plain files are not listed. An unreadable PROJECTS gives an empty list.
QStringList Load_Existing_Configuration(const QString &projectsFolder);

// Index of the first name equal to name without regard to ASCII letter case, or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);

// The configuration that name makes active, or an inactive one when name is empty or its folder
// does not exist (a configuration whose folder is gone must never become active).
ActiveConfiguration activate(const QString &projectsFolder, const QString &name);
}
