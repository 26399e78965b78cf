// The image decoder (qx41058-cli inspect) on any bytes: it refuses at an offset inside the image
// or decodes, and what it prints - as text and as JSON - grows at most in proportion to the
// image, however its pointers share texts.

#include "FuzzSupport.h"
#include "core/compiler/ImageDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ImageInspection inspection = ImageDecoder::inspect(inputView(data, size));
    const qint64 imageSize = qint64(size);
    if (!inspection.ok()) {
        FUZZ_CHECK(inspection.errorOffset >= 0 && inspection.errorOffset <= imageSize, QString::number(inspection.errorOffset));
        FUZZ_CHECK(inspection.fields.isEmpty(), inspection.error);
        return 0;
    }
    FUZZ_CHECK(inspection.image != ImageInspection::Image::Unknown, u"decoded as nothing"_s);
    // A table entry takes at least 4 bytes of the image and shows as a few lines; a text of more
    // than 64 bytes is shown once, escaped at most 4 characters to the byte.
    const qint64 bound = 160 * imageSize + 64 * 1024;
    const QString text = inspection.toText();
    FUZZ_CHECK(text.size() <= bound, u"%1 characters of text for %2 bytes"_s.arg(text.size()).arg(imageSize));
    const QByteArray json = QJsonDocument(inspection.toJson().toObject()).toJson(QJsonDocument::Compact);
    FUZZ_CHECK(json.size() <= bound, u"%1 bytes of JSON for %2 bytes"_s.arg(json.size()).arg(imageSize));
    return 0;
}
