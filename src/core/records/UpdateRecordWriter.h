#pragma once

#include "core/records/UpdateRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct ProgramRunOutcome;

// Keeps a record of one update in the configuration's folder, updates/<time>_<address>/: copies
// of the images the job sends (the firmware only named and hashed), of ParGen.xml and
// MQTT_Set_Topic.xml as they were compiled, and record.json. The files are taken when it is made,
// just before the updater starts, so the record holds what was sent even if the files change
// while the updater runs; the record is written once the updater's run has ended.
class UpdateRecordWriter {
public:
    UpdateRecordWriter(const UpdateJob &job, const QDateTime &now = QDateTime::currentDateTimeUtc());

    const UpdateRecord &record() const { return m_record; }

    // Writes the record with how the updater ended, through the safe-save path, record.json last.
    // Returns an empty text, or why it could not be written; nothing is left behind then. A
    // record never stops or fails the update itself: the caller only reports the failure.
    UserText write(const ProgramRunOutcome &outcome);
    // The record's folder after a successful write.
    QString folder() const { return m_folder; }

private:
    void take(RecordedFile::Role role, const QString &path, bool copy);

    QString m_configurationFolder;
    UpdateRecord m_record;
    // The contents of the copied files, by position in the record's file list.
    QList<QByteArray> m_contents;
    QString m_folder;
};
