/*
 * Reads the JSON summaries in a configuration's updates folder into HistoryEntry values and orders
 * them newest first. read() turns one folder into either a record or an error text, and can check
 * each copied file's SHA-256. list() calls it without that check for every subfolder and then
 * sorts the entries. lastConfigurationUpdate() scans the sorted list from the front.
 */
#include "UpdateHistory.h"

#include "core/base/FileSaving.h"
#include "core/update/IpAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

QString UpdateHistory::updatesFolder(const QString &configurationFolder)
{
    return QDir(configurationFolder).filePath(u"updates"_s);
}

HistoryEntry UpdateHistory::read(const QString &recordFolder, bool verifyFiles)
{
    HistoryEntry entry;
    entry.folder = recordFolder;
    const QDir folder(recordFolder);
    QFile summary(folder.filePath(UpdateRecord::summaryFileName()));
    // A missing summary and an unreadable one get different texts: the unreadable one carries the
    // system's error text, the missing one the expected file name.
    if (!summary.open(QIODevice::ReadOnly)) {
        entry.error = summary.exists()
            ? cannotRead(summary.fileName(), UserText::words(summary.errorString()))
            : UserText(1079).arg(UpdateRecord::summaryFileName());
        return entry;
    }
    // fromJson fills entry.error itself when it rejects the summary.
    std::optional<UpdateRecord> record = UpdateRecord::fromJson(summary.readAll(), entry.error);
    if (!record)
        return entry;
    if (verifyFiles) {
        for (const RecordedFile &recorded : record->files) {
            if (!recorded.copied)
                continue;
            QFile file(folder.filePath(recorded.name));
            if (!file.open(QIODevice::ReadOnly)) {
                entry.error = UserText(1086).arg(recorded.name);
                return entry;
            }
            const QByteArray content = file.readAll();
            // toHex writes lowercase digits, matching the lowercase-only digests that fromJson
            // accepts.
            if (QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() != recorded.sha256) {
                entry.error = UserText(1087).arg(recorded.name).arg(UpdateRecord::summaryFileName());
                return entry;
            }
        }
    }
    // record is set only after every check has passed, so ok() is false on any early return.
    entry.record = std::move(record);
    return entry;
}

QList<HistoryEntry> UpdateHistory::list(const QString &configurationFolder)
{
    QList<HistoryEntry> entries;
    const QDir updates(updatesFolder(configurationFolder));
    const QStringList names = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        entries.append(read(updates.filePath(name), false));
    // A damaged record is placed by the time its folder's name begins with.
    auto timeOf = [](const HistoryEntry &entry) {
        if (entry.ok())
            return entry.record->time.toMSecsSinceEpoch();
        // The first 16 characters are the yyyyMMdd'T'HHmmss'Z' stamp that folderName writes. A
        // folder without one gets the lowest time and sorts last.
        const QDateTime fromName = QDateTime::fromString(
            QDir(entry.folder).dirName().left(16), u"yyyyMMdd'T'HHmmss'Z'"_s);
        return fromName.isValid() ? QDateTime(fromName.date(), fromName.time(), Qt::UTC).toMSecsSinceEpoch()
                                  : std::numeric_limits<qint64>::min();
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const HistoryEntry &a, const HistoryEntry &b) {
        const qint64 timeA = timeOf(a);
        const qint64 timeB = timeOf(b);
        // Newer first; equal times fall back to the folder name, also descending, so the order
        // does not depend on the directory listing.
        return timeA != timeB ? timeA > timeB : a.folder > b.folder;
    });
    return entries;
}

std::optional<HistoryEntry> UpdateHistory::lastConfigurationUpdate(
    const QList<HistoryEntry> &history, const QString &address)
{
    const std::optional<quint32> wanted = parseIPv4Literal(address);
    // history is expected newest first, as list() returns it, so the first match is the newest.
    for (const HistoryEntry &entry : history) {
        if (!entry.ok() || !entry.record->sentConfiguration() || !entry.record->updater.succeeded())
            continue;
        const std::optional<quint32> recorded = parseIPv4Literal(entry.record->deviceAddress);
        // When either address does not parse, the two texts must be identical.
        const bool same = wanted && recorded ? *wanted == *recorded : entry.record->deviceAddress == address;
        if (same)
            return entry;
    }
    return std::nullopt;
}
