#include "DiffInput.h"

#include "core/params/ParGenFile.h"
#include "core/records/UpdateHistory.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QList<QStringList> rulesOf(const TopicTable &table)
{
    QList<QStringList> rules;
    for (int row = 1; row < table.endOfRules(); ++row)
        rules.append(table.rowCells(row));
    return rules;
}
}

QString DiffInput::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Configuration:
        return u"configuration"_s;
    case Kind::Record:
        return u"record"_s;
    case Kind::Image:
        return u"image"_s;
    }
    return {};
}

DiffInput DiffInput::load(const QString &path, const TextTable &texts)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const QDir folder(path);
        if (QFileInfo::exists(folder.filePath(UpdateRecord::summaryFileName())))
            return loadRecord(path, texts);
        if (QFileInfo::exists(folder.filePath(u"ParGen.xml"_s))
            || QFileInfo::exists(folder.filePath(u"MQTT_Set_Topic.xml"_s)))
            return loadConfiguration(path, texts);
        DiffInput input;
        input.path = path;
        input.error = u"%1: neither a configuration folder (no ParGen.xml, no MQTT_Set_Topic.xml) nor an update "
                      "record (no record.json)"_s.arg(native(path));
        return input;
    }
    if (info.isFile())
        return loadImage(path);
    DiffInput input;
    input.path = path;
    input.error = u"%1: no such file or folder"_s.arg(native(path));
    return input;
}

bool DiffInput::readSources(const QString &parGenPath, const QString &topicsPath, const TextTable &texts)
{
    const ParGenReading reading = ParGenFile::read(parGenPath);
    if (!reading.ok()) {
        error = native(parGenPath) + u": "_s + reading.error;
        return false;
    }
    parameters = reading.values;

    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    const TopicLoadReport report = TopicFile::load(topicsPath, publish, subscribe);
    if (!report.complete()) {
        error = native(topicsPath) + u": "_s + report.message(texts).trimmed().replace(u'\n', u"; "_s);
        return false;
    }
    publishRules = rulesOf(publish);
    subscribeRules = rulesOf(subscribe);
    return true;
}

bool DiffInput::readImage(const QString &file, bool required)
{
    QFile image(file);
    if (!image.exists() && !required)
        return true;
    if (!image.open(QIODevice::ReadOnly)) {
        error = u"%1: %2"_s.arg(native(file), image.errorString());
        return false;
    }
    const QByteArray bytes = image.readAll();
    ImageInspection inspection = ImageDecoder::inspect(bytes);
    if (!inspection.ok()) {
        error = u"%1: not a device image the compiler writes: %2 (offset %3)"_s.arg(native(file), inspection.error)
                    .arg(inspection.errorOffset);
        return false;
    }
    if (inspection.image == ImageInspection::Image::ParameterBlock) {
        parameterImage = bytes;
        parameterImagePath = file;
        parameterFields = std::move(inspection);
    } else {
        mqttImage = bytes;
        mqttImagePath = file;
        mqttFields = std::move(inspection);
    }
    return true;
}

DiffInput DiffInput::loadConfiguration(const QString &folder, const TextTable &texts)
{
    DiffInput input;
    input.path = folder;
    input.kind = Kind::Configuration;
    const QDir dir(folder);
    if (input.readSources(dir.filePath(u"ParGen.xml"_s), dir.filePath(u"MQTT_Set_Topic.xml"_s), texts))
        input.readImage(dir.filePath(u"bin/bank1.bin"_s), false) && input.readImage(dir.filePath(u"bin/bank2.bin"_s), false);
    return input;
}

DiffInput DiffInput::loadRecord(const QString &folder, const TextTable &texts)
{
    DiffInput input;
    input.path = folder;
    input.kind = Kind::Record;
    HistoryEntry entry = UpdateHistory::read(folder, true);
    if (!entry.ok()) {
        input.error = u"%1: a damaged update record: %2"_s.arg(native(folder), entry.error);
        return input;
    }
    input.record = std::move(entry.record);
    const QDir dir(folder);
    auto copied = [&](RecordedFile::Role role) -> QString {
        const RecordedFile *file = input.record->file(role);
        return file && file->copied ? dir.filePath(file->name) : QString();
    };
    // A file the configuration did not have is read as missing, as the compiler read it.
    const QString parGen = copied(RecordedFile::Role::Parameters);
    const QString topics = copied(RecordedFile::Role::Topics);
    if (!input.readSources(parGen.isEmpty() ? dir.filePath(u"ParGen.xml"_s) : parGen,
            topics.isEmpty() ? dir.filePath(u"MQTT_Set_Topic.xml"_s) : topics, texts))
        return input;
    for (const RecordedFile::Role role : { RecordedFile::Role::ParameterImage, RecordedFile::Role::MqttImage }) {
        const QString image = copied(role);
        if (!image.isEmpty() && !input.readImage(image, true))
            return input;
    }
    return input;
}

DiffInput DiffInput::loadImage(const QString &file)
{
    DiffInput input;
    input.path = file;
    input.kind = Kind::Image;
    input.readImage(file, true);
    return input;
}
