#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>

// One decoded item of a device image, in the order the image holds them: a value with its
// offset, or a record or table of further items.
struct InspectedValue {
    enum class Kind { Value, Record, Table };

    Kind kind = Kind::Value;
    QString name;
    qint64 offset = -1;
    QJsonValue value;  // a Value's structured form
    QString display;   // a Value as a person reads it
    QList<InspectedValue> children;

    QJsonValue toJson() const;
};

struct ImageInspection {
    enum class Image { Unknown, ParameterBlock, MqttBlock };

    Image image = Image::Unknown;
    qint64 size = 0;
    QList<InspectedValue> fields;
    // Set when the image is refused; errorOffset is where the fault lies.
    QString error;
    qint64 errorOffset = -1;

    bool ok() const { return error.isEmpty(); }
    QString imageName() const; // "bank1.bin", "bank2.bin" or empty
    QJsonValue toJson() const;
    QString toText() const;
};

// Decodes a parameter block (bank1.bin) or an MQTT configuration block (bank2.bin), told apart
// by the MQTT block's structure identifiers at offsets 14 and 39 and by the parameter block's
// size of 2048 bytes. Refuses, naming the offset, an image whose checksum, block address,
// pointers, lengths or tables do not hold.
class ImageDecoder {
public:
    static ImageInspection inspect(QByteArrayView image);
};
