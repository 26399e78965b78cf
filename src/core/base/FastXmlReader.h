#pragma once

#include "core/base/XmlTree.h"

#include <QByteArrayView>
#include <optional>

// Reads the documents this system writes - UTF-8, without a document type declaration - straight
// from their bytes into an element tree, some ten times faster than QXmlStreamReader, whose
// per-character work made a compile of a full configuration take milliseconds.
//
// It knows a strict part of XML 1.0 only: the declaration, elements, attributes, character data
// with the predefined entities and character references, CDATA sections and comments. Whatever
// it is not sure to read exactly as QXmlStreamReader does - another encoding, a DOCTYPE, a
// processing instruction, a namespace, a name or a character outside its plain set, and every
// fault - it declines, and readXml reads that document with QXmlStreamReader, which also words
// the error with its line and column. So a document it accepts gives the very tree
// QXmlStreamReader would, and any other document is read by QXmlStreamReader itself.
class FastXmlReader {
public:
    // The document element, or nothing when the reader declines the document.
    static std::optional<XmlElement> read(QByteArrayView bytes);
};
