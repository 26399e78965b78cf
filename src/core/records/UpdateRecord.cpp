/*
 * Writes an update record as an indented JSON summary and reads one back, rejecting a summary that
 * is damaged, of another format or of another format version. Roles and update options are stored
 * by name, and each option also by its index. fromJson maps names back through allRoles and
 * optionName and requires the option's name and index to agree. The time is kept in UTC, and
 * folderName builds the record's folder name from it and the device address; UpdateHistory::list
 * reads back the leading stamp of that name.
 */
#include "UpdateRecord.h"

#include "core/text/TextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Every role, so that fromJson can find a role by its stored name.
constexpr RecordedFile::Role allRoles[] = { RecordedFile::Role::Firmware, RecordedFile::Role::ParameterImage,
    RecordedFile::Role::MqttImage, RecordedFile::Role::Parameters, RecordedFile::Role::Topics };

// These names are written to summaries and matched on reading, so changing one makes existing
// summaries fail the option check.
QString optionName(UpdateOption option)
{
    switch (option) {
    case UpdateOption::FirmwareAndConfiguration:
        return u"firmware-and-configuration"_s;
    case UpdateOption::Firmware:
        return u"firmware"_s;
    case UpdateOption::Configuration:
        return u"configuration"_s;
    }
    return {};
}

// Address characters a file name may not hold anywhere; the address is a dotted literal when it
// comes from an update, so this only guards against a hand-made record.
QString fileNameSafe(const QString &text)
{
    // Any character other than a letter, digit, dot or hyphen becomes an underscore, so "fe80::1"
    // gives "fe80__1".
    QString safe;
    for (const QChar c : text)
        safe += (c.isLetterOrNumber() || c == u'.' || c == u'-') ? c : u'_';
    // Trailing dots are dropped, and a text left empty becomes "_", so the address part of a
    // folder name is never empty.
    while (safe.endsWith(u'.'))
        safe.chop(1);
    return safe.isEmpty() ? u"_"_s : safe;
}

bool isHexDigest(const QString &text)
{
    // A digest as toHex writes it: exactly 64 lowercase hex digits, so uppercase is rejected.
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}
}

QString RecordedFile::roleName(Role role)
{
    // fromJson compares stored role names with these, so renaming one turns older summaries into
    // faults.
    switch (role) {
    case Role::Firmware:
        return u"firmware"_s;
    case Role::ParameterImage:
        return u"bank1"_s;
    case Role::MqttImage:
        return u"bank2"_s;
    case Role::Parameters:
        return u"parameters"_s;
    case Role::Topics:
        return u"topics"_s;
    }
    return {};
}

// The pointer points into files and is valid only until that list changes.
const RecordedFile *UpdateRecord::file(RecordedFile::Role role) const
{
    for (const RecordedFile &recorded : files) {
        if (recorded.role == role)
            return &recorded;
    }
    return nullptr;
}

QString UpdateRecord::folderName() const
{
    // The stamp before '_' is always 16 characters long, and UpdateHistory::list depends on that
    // length to date a record it cannot read.
    return time.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s) + u'_' + fileNameSafe(deviceAddress);
}

QString UpdateRecord::timeText() const
{
    return time.toUTC().toString(u"yyyy-MM-dd HH:mm:ss 'UTC'"_s);
}

QString UpdateRecord::endingText(const TextTable &texts) const
{
    // An update that never started has no exit status to describe, so text 1039 is followed by the
    // recorded failure.
    if (!updater.started)
        return texts(1039) + updater.failure;
    return updater.describe(texts);
}

QByteArray UpdateRecord::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented);
}

QJsonObject UpdateRecord::toJsonObject() const
{
    QJsonArray fileArray;
    for (const RecordedFile &recorded : files) {
        QJsonObject object { { u"role"_s, RecordedFile::roleName(recorded.role) }, { u"name"_s, recorded.name },
            { u"source"_s, recorded.sourcePath }, { u"copied"_s, recorded.copied } };
        // A missing file has neither size nor digest, and fromJson skips both for it.
        if (recorded.missing) {
            object.insert(u"missing"_s, true);
        } else {
            object.insert(u"size"_s, recorded.size);
            object.insert(u"sha256"_s, QString::fromLatin1(recorded.sha256));
        }
        fileArray.append(object);
    }
    QJsonObject ending { { u"started"_s, updater.started }, { u"ended"_s, updater.ended },
        { u"elapsedMs"_s, updater.elapsedMs }, { u"limitMs"_s, updater.limitMs } };
    // exitStatus is written only for an ended run; fromJson reads -1 when ended is false.
    if (updater.ended)
        ending.insert(u"exitStatus"_s, updater.exitStatus);
    if (!updater.failure.isEmpty())
        ending.insert(u"failure"_s, updater.failure);
    // The option is written twice, by name and by index, and fromJson rejects a summary where the
    // two disagree.
    return { { u"format"_s, formatName() }, { u"formatVersion"_s, FormatVersion },
        { u"time"_s, time.toUTC().toString(Qt::ISODateWithMs) }, { u"deviceAddress"_s, deviceAddress },
        { u"option"_s, optionName(option) }, { u"optionIndex"_s, int(option) }, { u"readBack"_s, readBack },
        { u"programVersion"_s, programVersion }, { u"configuration"_s, configuration }, { u"files"_s, fileArray },
        { u"updater"_s, ending } };
}

std::optional<UpdateRecord> UpdateRecord::fromJson(const QByteArray &json, UserText &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The message names the parser's error and its byte offset.
    if (parseError.error != QJsonParseError::NoError) {
        error = UserText(1074).arg(summaryFileName()).arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(u"format"_s).toString() != formatName()) {
        error = UserText(1075).arg(summaryFileName());
        return std::nullopt;
    }
    // A missing or non-integer version reads as -1. A higher version gets its own text naming both
    // versions, and any other mismatch gets the general one.
    const int version = root.value(u"formatVersion"_s).toInt(-1);
    if (version != FormatVersion) {
        error = version > FormatVersion
            ? UserText(1076).arg(summaryFileName()).arg(version).arg(FormatVersion)
            : UserText(1077).arg(summaryFileName());
        return std::nullopt;
    }

    // Every field is checked: a damaged summary must be named, never half read.
    auto fault = [&](const QString &field) {
        error = UserText(1078).arg(summaryFileName()).arg(field);
        return std::nullopt;
    };
    UpdateRecord record;
    // A time with any offset is accepted and then stored as UTC.
    record.time = QDateTime::fromString(root.value(u"time"_s).toString(), Qt::ISODateWithMs);
    if (!record.time.isValid())
        return fault(u"time"_s);
    record.time = record.time.toUTC();
    record.deviceAddress = root.value(u"deviceAddress"_s).toString();
    if (record.deviceAddress.isEmpty())
        return fault(u"deviceAddress"_s);
    const std::optional<UpdateOption> option = UpdateJob::optionFromIndex(root.value(u"optionIndex"_s).toInt(-1));
    if (!option || optionName(*option) != root.value(u"option"_s).toString())
        return fault(u"option"_s);
    record.option = *option;
    if (!root.value(u"readBack"_s).isBool())
        return fault(u"readBack"_s);
    record.readBack = root.value(u"readBack"_s).toBool();
    record.programVersion = root.value(u"programVersion"_s).toString();
    record.configuration = root.value(u"configuration"_s).toString();

    if (!root.value(u"files"_s).isArray())
        return fault(u"files"_s);
    for (const QJsonValue &value : root.value(u"files"_s).toArray()) {
        // An element that is not an object reads as an empty object, whose role is unknown, so it
        // is a fault.
        const QJsonObject object = value.toObject();
        RecordedFile recorded;
        bool known = false;
        for (const RecordedFile::Role role : allRoles) {
            if (RecordedFile::roleName(role) == object.value(u"role"_s).toString()) {
                recorded.role = role;
                known = true;
            }
        }
        // The check below also uses record.file(recorded.role) to reject a second entry with a
        // role already read, so each role appears at most once.
        recorded.name = object.value(u"name"_s).toString();
        // A copied file's name is a name in the record's folder, never a path out of it.
        if (!known || recorded.name.isEmpty() || recorded.name.contains(u'/') || recorded.name.contains(u'\\')
            || recorded.name.startsWith(u'.') || record.file(recorded.role))
            return fault(u"files"_s);
        recorded.sourcePath = object.value(u"source"_s).toString();
        // copied and missing read as false when they are absent or are not booleans.
        recorded.copied = object.value(u"copied"_s).toBool();
        recorded.missing = object.value(u"missing"_s).toBool();
        if (!recorded.missing) {
            // toInteger(-1) turns an absent or non-integer size into -1, which the next check
            // rejects.
            recorded.size = object.value(u"size"_s).toInteger(-1);
            const QString digest = object.value(u"sha256"_s).toString();
            if (recorded.size < 0 || !isHexDigest(digest))
                return fault(u"files"_s);
            recorded.sha256 = digest.toLatin1();
        }
        record.files.append(recorded);
    }

    const QJsonObject ending = root.value(u"updater"_s).toObject();
    // Only started and ended must be real booleans; the other updater fields fall back to 0, -1 or
    // an empty text.
    if (!ending.value(u"started"_s).isBool() || !ending.value(u"ended"_s).isBool())
        return fault(u"updater"_s);
    record.updater.started = ending.value(u"started"_s).toBool();
    record.updater.ended = ending.value(u"ended"_s).toBool();
    record.updater.exitStatus = record.updater.ended ? ending.value(u"exitStatus"_s).toInt(-1) : -1;
    record.updater.elapsedMs = ending.value(u"elapsedMs"_s).toInteger();
    record.updater.limitMs = ending.value(u"limitMs"_s).toInteger();
    record.updater.failure = ending.value(u"failure"_s).toString();
    return record;
}
