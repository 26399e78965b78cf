#pragma once

#include "core/base/UserText.h"
#include "core/compiler/ImageDecoder.h"
#include "core/params/ParameterSet.h"
#include "core/records/UpdateRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TextTable;

// One side of a comparison: a configuration folder, an update record or a device image, read
// whole and checked. Reading never writes anything.
class DiffInput {
public:
    enum class Kind { Configuration, Record, Image };

    // A folder holding record.json is a record; one holding ParGen.xml or MQTT_Set_Topic.xml a
    // configuration; a file an image. Anything else, or a damaged one, is refused with the reason.
    // A file byte for byte the same as the one alike (the other side, read before) holds takes
    // alike's reading: two sides mostly alike are read little more than once.
    static DiffInput load(const QString &path, const TextTable &texts, const DiffInput *alike = nullptr);
    static DiffInput loadConfiguration(const QString &folder, const TextTable &texts, const DiffInput *alike = nullptr);
    static DiffInput loadRecord(const QString &folder, const TextTable &texts, const DiffInput *alike = nullptr);
    static DiffInput loadImage(const QString &file, const DiffInput *alike = nullptr);

    bool ok() const { return error.isEmpty(); }
    bool hasSources() const { return kind != Kind::Image; }
    static QString kindName(Kind kind);

    QString path;
    Kind kind = Kind::Configuration;
    // Why it cannot be compared, naming the file at fault; empty when it can.
    UserText error;

    // Configurations and records: the values as the parameters window reads them, and the rules
    // of the publish and subscribe tables as their rows hold them (field order).
    ParameterSet parameters;
    QList<QStringList> publishRules;
    QList<QStringList> subscribeRules;

    // The images there are; empty when there is none.
    QByteArray parameterImage;
    QByteArray mqttImage;
    QString parameterImagePath;
    QString mqttImagePath;
    // The images as the decoder read them.
    ImageInspection parameterFields;
    ImageInspection mqttFields;

    std::optional<UpdateRecord> record;

private:
    bool readSources(const QString &parGenPath, const QString &topicsPath, const TextTable &texts, const DiffInput *alike);
    bool readImage(const QString &file, bool required, const DiffInput *alike);

    // The two files' bytes as read; nothing for a file that is not there or cannot be read.
    std::optional<QByteArray> m_parGenBytes;
    std::optional<QByteArray> m_topicsBytes;
};
