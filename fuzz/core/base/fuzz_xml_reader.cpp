// The XML reader against QXmlStreamReader: for any bytes, the same verdict and the same tree or
// the same error at the same place; the fast reader's tree, when it takes a document, is the
// tree QXmlStreamReader reads; and what is kept before a fault stays within the depth limit.

#include "FuzzSupport.h"
#include "core/base/FastXmlReader.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    const XmlReadResult expected = readXmlWithStreamReader(bytes);
    const QString expectedDump = dumpResult(expected);

    // A document the fast reader declines is read by QXmlStreamReader itself: only the ones it
    // takes can differ.
    if (const std::optional<XmlElement> fast = FastXmlReader::read(inputView(data, size))) {
        FUZZ_CHECK(expected.ok(), u"the fast reader took a document Qt refuses: "_s + expectedDump);
        FUZZ_CHECK(xmlTreeShown(*fast) == expectedDump, xmlTreeShown(*fast) + u"\nbut Qt saw\n"_s + expectedDump);
        const QString actual = dumpResult(readXml(bytes));
        FUZZ_CHECK(actual == expectedDump, actual + u"\nbut Qt saw\n"_s + expectedDump);
    }
    // What the topics reader keeps of a damaged document.
    if (!expected.ok()) {
        if (const std::optional<XmlElement> upToFault = readXmlUpToFault(bytes))
            FUZZ_CHECK(depthOf(*upToFault) <= XmlMaximumDepth, QString::number(depthOf(*upToFault)));
    }
    return 0;
}
