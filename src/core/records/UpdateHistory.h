#pragma once

#include "core/records/UpdateRecord.h"

#include <QList>
#include <QString>
#include <optional>

// One folder under a configuration's updates folder: a record, or why it is not one.
struct HistoryEntry {
    QString folder;
    std::optional<UpdateRecord> record;
    UserText error;

    bool ok() const { return record.has_value(); }
};

// The update records of a configuration. Reading never writes anything.
class UpdateHistory {
public:
    static QString updatesFolder(const QString &configurationFolder);

    // Every record folder, newest first; a damaged or foreign one is named with the reason.
    // Only the summaries are read.
    static QList<HistoryEntry> list(const QString &configurationFolder);

    // One record folder. With verifyFiles, every copied file must be there and match the SHA-256
    // the summary gives for it.
    static HistoryEntry read(const QString &recordFolder, bool verifyFiles);

    // The newest record for the device at address whose update sent the configuration and whose
    // updater reported success: what the device is known to hold. Addresses compare as numbers,
    // so 10.0.0.07 is 10.0.0.7.
    static std::optional<HistoryEntry> lastConfigurationUpdate(
        const QList<HistoryEntry> &history, const QString &address);
};
