#pragma once

#include "core/base/UserText.h"

#include <QString>

// The settings that survive from one run to the next (Tessaro.xml). The active configuration's
// name is stored in the same file but lives with the active configuration.
struct ApplicationSettings {
    QString ipaddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;

    // The periodic check for a newer release runs only while both are allowed.
    bool updateCheckAllowed() const { return enable_internet && enable_update; }

    friend bool operator==(const ApplicationSettings &, const ApplicationSettings &) = default;
};

// What the settings file holds.
struct StoredSettings {
    QString projectname;
    ApplicationSettings settings;

    friend bool operator==(const StoredSettings &, const StoredSettings &) = default;
};

// The settings file of a program folder.
QString settingsFilePath(const QString &programFolder);

// Reads the settings file. A missing or unreadable file gives the defaults; a missing element
// gives that value's default only; a flag is on only when its text is exactly "1".
StoredSettings readSettingsFile(const QString &path);

// The settings file's content as Save_Setting writes it.
QByteArray settingsFileContent(const StoredSettings &stored);

// Replaces the settings file whole or not at all; an empty text on success, else the reason.
UserText writeSettingsFile(const QString &path, const StoredSettings &stored);
