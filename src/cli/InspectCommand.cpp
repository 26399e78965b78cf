/*
 * Implements the inspect command. It reads one image file whole, has ImageDecoder check and decode
 * it, and prints the fields as text or as indented JSON. No program state or language is loaded,
 * so every message here is fixed English. A refused image is reported with the decoder's offset
 * and reason.
 */
#include "cli/CliOptions.h"
#include "core/compiler/ImageDecoder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
int runInspect(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Decodes a device image into its named fields, with the offset of each: bank1.bin (the\n"
        "parameter block: addresses, serial settings, GSM text, checksum) or bank2.bin (the MQTT\n"
        "configuration block: header, every text with its pointer resolved, the subscribe and\n"
        "publish tables), told apart by size and content. An image whose checksum, block address,\n"
        "pointers, lengths or tables do not hold is refused with the offset at fault.\n"
        "Exit status: 0 decoded, 1 refused or unreadable, 2 usage."_s);
    parser.addPositionalArgument(u"image-file"_s, u"bank1.bin or bank2.bin."_s);
    const QCommandLineOption json(u"json"_s, u"Print the fields as JSON."_s);
    parser.addOption(json);
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    const QString path = parser.positionalArguments().constFirst();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file ends with the refused status, not a usage error, since the
        // command line itself was well formed.
        streams.err << arguments.first() << ": cannot read " << QDir::toNativeSeparators(path) << ": " << file.errorString() << '\n';
        return CliRefused;
    }
    // The whole file is read at once; the decoder, not this command, decides which kind of image
    // it is.
    const QByteArray image = file.readAll();
    const ImageInspection inspection = ImageDecoder::inspect(image);
    if (!inspection.ok()) {
        streams.err << arguments.first() << ": " << QDir::toNativeSeparators(path) << " refused at offset "
                    << inspection.errorOffset << ": " << inspection.error << '\n';
        return CliRefused;
    }
    if (parser.isSet(json))
        streams.out << QJsonDocument(inspection.toJson().toObject()).toJson(QJsonDocument::Indented);
    else
        streams.out << inspection.toText();
    return CliSuccess;
}
}

CliCommand inspectCommand()
{
    return {u"inspect"_s, u"decode and check a device image (bank1.bin or bank2.bin)"_s, runInspect};
}
