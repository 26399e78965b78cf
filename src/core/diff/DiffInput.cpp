/*
 * Loads one side of a comparison from a path and fills it with parsed parameters, topic rules and
 * decoded images. load chooses by what the path holds and hands off to loadRecord,
 * loadConfiguration or loadImage, which call readSources and readImage. Each failure sets error
 * and stops further reading. When alike, an input loaded earlier, holds a file with the same
 * bytes, its parsed result is copied instead of read again; this is why the raw bytes of the
 * source files are kept.
 */
#include "DiffInput.h"

#include "core/base/FileSaving.h"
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

// Returns nothing when the file cannot be opened or a read fails; an empty but readable file gives
// empty bytes.
std::optional<QByteArray> bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Whether a file was read and holds the same bytes as the one alike read.
bool sameBytes(const std::optional<QByteArray> &mine, const std::optional<QByteArray> &theirs)
{
    // Two missing or unreadable files do not count as the same, so the reader runs and reports its
    // own error.
    return mine && theirs && *mine == *theirs;
}

// Rows 1 up to endOfRules() are taken as rules, each as its cells in field order; row 0 is left
// out.
QList<QStringList> rulesOf(const TopicTable &table)
{
    QList<QStringList> rules;
    const int end = table.endOfRules();
    for (int row = 1; row < end; ++row)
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

DiffInput DiffInput::load(const QString &path, const TextTable &texts, const DiffInput *alike)
{
    const QFileInfo info(path);
    // A record is recognised before a configuration, so a record folder that also holds ParGen.xml
    // is read as a record.
    if (info.isDir()) {
        const QDir folder(path);
        if (QFileInfo::exists(folder.filePath(UpdateRecord::summaryFileName())))
            return loadRecord(path, texts, alike);
        if (QFileInfo::exists(folder.filePath(u"ParGen.xml"_s))
            || QFileInfo::exists(folder.filePath(u"MQTT_Set_Topic.xml"_s)))
            return loadConfiguration(path, texts, alike);
        DiffInput input;
        input.path = path;
        input.error = UserText(1088).arg(native(path));
        return input;
    }
    // A path that is neither a folder nor a file, such as one that does not exist, ends with the
    // second error.
    if (info.isFile())
        return loadImage(path, alike);
    DiffInput input;
    input.path = path;
    input.error = UserText(1089).arg(native(path));
    return input;
}

bool DiffInput::readSources(
    const QString &parGenPath, const QString &topicsPath, const TextTable &texts, const DiffInput *alike)
{
    // Reuse needs alike to have loaded without error and to have sources, so an image input is
    // never reused from.
    const bool shared = alike && alike->ok() && alike->hasSources();
    m_parGenBytes = bytesOf(parGenPath);
    m_topicsBytes = bytesOf(topicsPath);
    // Parameters and topics are reused separately: a side with the same ParGen.xml but different
    // topics reuses only the parameters.
    if (shared && sameBytes(m_parGenBytes, alike->m_parGenBytes)) {
        parameters = alike->parameters;
    } else {
        const ParGenReading reading = ParGenFile::read(parGenPath);
        if (!reading.ok()) {
            error = reading.error; // it names the file
            return false;
        }
        parameters = reading.values;
    }

    if (shared && sameBytes(m_topicsBytes, alike->m_topicsBytes)) {
        publishRules = alike->publishRules;
        subscribeRules = alike->subscribeRules;
        return true;
    }
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    const TopicLoadReport report = TopicFile::load(topicsPath, publish, subscribe);
    if (!report.complete()) {
        // The topic loader's message may span several lines; they are joined with "; " after the
        // file's path so the error fits on one line.
        error = UserText::words(native(topicsPath) + u": "_s + report.message(texts).trimmed().replace(u'\n', u"; "_s));
        return false;
    }
    publishRules = rulesOf(publish);
    subscribeRules = rulesOf(subscribe);
    return true;
}

bool DiffInput::readImage(const QString &file, bool required, const DiffInput *alike)
{
    QFile image(file);
    // A missing optional image is not an error and leaves both image slots as they were.
    if (!image.exists() && !required)
        return true;
    if (!image.open(QIODevice::ReadOnly)) {
        error = cannotRead(file, UserText::words(image.errorString()));
        return false;
    }
    const QByteArray bytes = image.readAll();
    // The same image decodes to the same fields.
    if (alike && alike->ok()) {
        // Bytes that match alike's image take a copy of its decoded fields, in the same slot alike
        // used, without decoding again.
        if (!alike->parameterImage.isEmpty() && bytes == alike->parameterImage) {
            parameterImage = bytes;
            parameterImagePath = file;
            parameterFields = alike->parameterFields;
            return true;
        }
        if (!alike->mqttImage.isEmpty() && bytes == alike->mqttImage) {
            mqttImage = bytes;
            mqttImagePath = file;
            mqttFields = alike->mqttFields;
            return true;
        }
    }
    // Otherwise the decoder decides which block the bytes are, and that picks the slot; a decoding
    // error names the offset where it arose.
    ImageInspection inspection = ImageDecoder::inspect(bytes);
    if (!inspection.ok()) {
        error = UserText(1090).arg(native(file)).arg(inspection.error).arg(inspection.errorOffset);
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

DiffInput DiffInput::loadConfiguration(const QString &folder, const TextTable &texts, const DiffInput *alike)
{
    DiffInput input;
    input.path = folder;
    input.kind = Kind::Configuration;
    const QDir dir(folder);
    // The && chain stops at the first failure: bad sources skip both images, and a bad first image
    // skips the second. Both images are optional here.
    if (input.readSources(dir.filePath(u"ParGen.xml"_s), dir.filePath(u"MQTT_Set_Topic.xml"_s), texts, alike)
        && input.readImage(dir.filePath(u"bin/bank1.bin"_s), false, alike))
        input.readImage(dir.filePath(u"bin/bank2.bin"_s), false, alike);
    return input;
}

DiffInput DiffInput::loadRecord(const QString &folder, const TextTable &texts, const DiffInput *alike)
{
    DiffInput input;
    input.path = folder;
    input.kind = Kind::Record;
    // A history that cannot be read ends the load with an error naming the folder and the
    // history's own reason.
    HistoryEntry entry = UpdateHistory::read(folder, true);
    if (!entry.ok()) {
        input.error = UserText(1091).arg(native(folder)).arg(entry.error);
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
            topics.isEmpty() ? dir.filePath(u"MQTT_Set_Topic.xml"_s) : topics, texts, alike))
        return input;
    // An image listed as copied must exist and be readable; an image that was not copied is
    // skipped.
    for (const RecordedFile::Role role : { RecordedFile::Role::ParameterImage, RecordedFile::Role::MqttImage }) {
        const QString image = copied(role);
        if (!image.isEmpty() && !input.readImage(image, true, alike))
            return input;
    }
    return input;
}

DiffInput DiffInput::loadImage(const QString &file, const DiffInput *alike)
{
    DiffInput input;
    input.path = file;
    input.kind = Kind::Image;
    // The image is required, so a missing or unreadable file leaves its reason in error.
    input.readImage(file, true, alike);
    return input;
}
