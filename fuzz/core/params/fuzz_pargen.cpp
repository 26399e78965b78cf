// ParGen.xml: the values read from any well-formed file are written as a file that reads back
// as the same values, and writing them again gives the same bytes.

#include "FuzzSupport.h"
#include "core/base/FileSaving.h"
#include "core/params/ParGenFile.h"

#include <QDomDocument>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const XmlReadResult document = readXml(inputBytes(data, size));
    if (!document.ok())
        return 0;
    const ParameterSet values = ParGenFile::fromXml(*document.root);
    const QByteArray written = serializeXml(ParGenFile::toXml(values));
    const XmlReadResult writtenDocument = readXml(written);
    FUZZ_CHECK(writtenDocument.ok(), inEnglish(writtenDocument.describeError()));
    const ParameterSet readBack = ParGenFile::fromXml(*writtenDocument.root);
    FUZZ_CHECK(readBack == values, QString::fromUtf8(written));
    FUZZ_CHECK(serializeXml(ParGenFile::toXml(readBack)) == written, QString::fromUtf8(written));
    return 0;
}
