#pragma once

#include "core/base/UserText.h"
#include "core/update/StartProgram.h"
#include "core/update/UpdateJob.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One file of an update: sent to the device, or kept beside the images as they were compiled.
struct RecordedFile {
    enum class Role { Firmware, ParameterImage, MqttImage, Parameters, Topics };

    Role role = Role::Firmware;
    // The file's name; a copied file has this name in the record's folder.
    QString name;
    // Where the update took it from, in the system's own notation.
    QString sourcePath;
    // Lower-case hex; empty when the file was missing.
    QByteArray sha256;
    qint64 size = -1;
    // The firmware is only named and hashed; everything else is copied.
    bool copied = false;
    // Not there (or not readable) when the update started.
    bool missing = false;

    static QString roleName(Role role);
};

// The summary of one update, kept as record.json in the record's folder: when, to which device,
// what was sent and how the updater ended. Machine-readable and versioned; readers refuse a
// format they do not know.
struct UpdateRecord {
    static constexpr int FormatVersion = 1;
    static QString formatName() { return QStringLiteral("qx41058-update-record"); }
    static QString summaryFileName() { return QStringLiteral("record.json"); }

    QDateTime time; // UTC
    QString deviceAddress;
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
    QString programVersion;
    // The configuration folder's name.
    QString configuration;
    QList<RecordedFile> files;
    ProgramRunOutcome updater;

    const RecordedFile *file(RecordedFile::Role role) const;
    bool sentConfiguration() const { return option != UpdateOption::Firmware; }

    // "<yyyyMMdd>T<HHmmss>Z_<address>": sorts by time and is a valid file name on every system.
    QString folderName() const;
    // "yyyy-MM-dd HH:mm:ss UTC".
    QString timeText() const;
    // How the updater ended, as the update window tells it; the start failure when it never ran.
    QString endingText(const TextTable &texts) const;

    QJsonObject toJsonObject() const;
    QByteArray toJson() const;
    // The summary in a record.json; nothing, with the reason in error, for a damaged or foreign one.
    static std::optional<UpdateRecord> fromJson(const QByteArray &json, UserText &error);
};
