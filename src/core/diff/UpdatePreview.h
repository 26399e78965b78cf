#pragma once

#include "core/records/UpdateHistory.h"

#include <QString>
#include <QStringList>
#include <optional>

class TextTable;

// What an update of a configuration would change on the device at an address: the
// configuration's parameters and rules against the last record of an update that sent them
// there and ended well. Secrets only show that they changed.
class UpdatePreview {
public:
    enum class State { NeverUpdated, Changes, Unavailable };

    static UpdatePreview make(const QList<HistoryEntry> &history, const QString &configurationFolder,
        const QString &address, const TextTable &texts);

    // One line for the update window, naming the address and the record compared with.
    QString summary(const TextTable &texts) const;

    State state = State::NeverUpdated;
    QString address;
    std::optional<UpdateRecord> base;
    // The changes as the command-line tool's diff prints them, section titles included.
    QStringList lines;
    int changeCount = 0;
    // Why the changes cannot be told (a damaged record, an unreadable file).
    UserText error;
};
