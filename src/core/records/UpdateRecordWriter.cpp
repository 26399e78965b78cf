/*
 * Builds an update record in two steps: the constructor fills the summary from the job and reads
 * each file the record names, keeping the bytes of those to be copied. write later adds the
 * updater's outcome and saves everything into a new folder under the configuration's updates
 * folder. The record's file list and m_contents grow together in take, one entry each per file, so
 * an index into one is valid in the other. write saves the copies first and record.json last, and
 * deletes the folder again on any failure.
 */
#include "UpdateRecordWriter.h"

#include "core/app/ProgramInfo.h"
#include "core/base/FileSaving.h"
#include "core/records/UpdateHistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

UpdateRecordWriter::UpdateRecordWriter(const UpdateJob &job, const QDateTime &now)
    : m_configurationFolder(job.configurationFolder)
{
    // Kept in UTC whatever zone now is in, so folderName and timeText do not depend on the local
    // clock.
    m_record.time = now.toUTC();
    m_record.deviceAddress = job.deviceAddress;
    m_record.option = job.option;
    m_record.readBack = job.readBack;
    m_record.programVersion = ProgramInfo::programVersion();
    // cleanPath drops a trailing separator first, so both "C:/cfg/Pump" and "C:/cfg/Pump/" give
    // "Pump"; fileName of the raw second form would be empty.
    m_record.configuration = QFileInfo(QDir::cleanPath(job.configurationFolder)).fileName();
    // Files are taken in a fixed order: the firmware, then the two images, then the two XML files,
    // which are taken whatever the option.
    if (job.sendsFirmware())
        take(RecordedFile::Role::Firmware, job.firmwarePath(), false);
    if (job.sendsConfiguration()) {
        take(RecordedFile::Role::ParameterImage, job.bank1Path(), true);
        take(RecordedFile::Role::MqttImage, job.bank2Path(), true);
    }
    const QDir folder(job.configurationFolder);
    take(RecordedFile::Role::Parameters, QDir::toNativeSeparators(folder.absoluteFilePath(u"ParGen.xml"_s)), true);
    take(RecordedFile::Role::Topics, QDir::toNativeSeparators(folder.absoluteFilePath(u"MQTT_Set_Topic.xml"_s)), true);
}

void UpdateRecordWriter::take(RecordedFile::Role role, const QString &path, bool copy)
{
    RecordedFile recorded;
    recorded.role = role;
    recorded.name = QFileInfo(path).fileName();
    recorded.sourcePath = path;
    QByteArray content;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile file(path);
    // A file that cannot be opened or read ends as missing: size stays -1, sha256 empty and copied
    // false, and an empty entry still goes into m_contents so the positions stay aligned; write
    // then skips it.
    bool read = file.open(QIODevice::ReadOnly);
    if (read && copy) {
        content = file.readAll();
        read = file.error() == QFileDevice::NoError;
        hash.addData(content);
    } else if (read) {
        // The firmware is only hashed: no need to hold it whole.
        read = hash.addData(&file);
    }
    if (read) {
        recorded.size = file.size();
        recorded.sha256 = hash.result().toHex();
        recorded.copied = copy;
    } else {
        recorded.missing = true;
        content.clear();
    }
    m_record.files.append(recorded);
    m_contents.append(content);
}

UserText UpdateRecordWriter::write(const ProgramRunOutcome &outcome)
{
    // Cleared first so folder() stays empty when this write fails.
    m_folder.clear();
    m_record.updater = outcome;
    const QString updates = UpdateHistory::updatesFolder(m_configurationFolder);
    if (!QDir().mkpath(updates))
        return UserText(90).arg(QDir::toNativeSeparators(updates));

    // Two updates of the same device within a second keep two records.
    const QString base = QDir(updates).filePath(m_record.folderName());
    QString folder = base;
    // A taken name gets a suffix: base, then base_2, base_3 and so on, until a name is free.
    for (int suffix = 2; QFileInfo::exists(folder); ++suffix)
        folder = base + u'_' + QString::number(suffix);
    if (!QDir().mkdir(folder))
        return UserText(90).arg(QDir::toNativeSeparators(folder));

    UserText failure;
    // Stops at the first failed copy; only files marked copied have their bytes in m_contents.
    for (qsizetype index = 0; index < m_record.files.size() && failure.isEmpty(); ++index) {
        const RecordedFile &recorded = m_record.files.at(index);
        if (recorded.copied)
            failure = saveFileAtomically(QDir(folder).filePath(recorded.name), m_contents.at(index));
    }
    // The summary last: a folder without it is never taken for a whole record.
    if (failure.isEmpty())
        failure = saveFileAtomically(QDir(folder).filePath(UpdateRecord::summaryFileName()), m_record.toJson());
    if (!failure.isEmpty()) {
        // Removes only this record's folder, so earlier records and the updates folder stay.
        QDir(folder).removeRecursively();
        return failure;
    }
    m_folder = folder;
    return {};
}
