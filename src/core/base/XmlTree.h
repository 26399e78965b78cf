#pragma once

#include "core/base/UserText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

class QIODevice;

// An element as the system's readers see it: name, attributes in file order (a missing attribute
// is told apart from an empty one), its own character data exactly as written - blanks, blank-only
// texts and escaped line breaks included, which QDomDocument would drop or normalise - and its
// child elements.
struct XmlElement {
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text;
    QList<XmlElement> children;

    const XmlElement *firstChild(QStringView childName) const;
    std::optional<QString> attribute(QStringView attributeName) const;
    // The element's text when it holds text only; nothing when it holds child elements, which
    // readers treat like a missing value.
    std::optional<QString> textOnly() const;
    // textOnly() of the first child with that name.
    std::optional<QString> childText(QStringView childName) const;
};

// How deep elements may nest. A deeper document is refused as damaged: the tree is torn down
// recursively, so an absurd nesting would exhaust the stack, and no file of the system has more
// than a few levels.
inline constexpr int XmlMaximumDepth = 1000;

// Our own reasons, in the main window's block of the text table; the reader's others are its own
// words.
namespace XmlTexts {
inline constexpr int ErrorAt = 80; // %1 the reason, %2 the line, %3 the column
inline constexpr int NestedTooDeep = 81; // %1 the deepest nesting allowed
inline constexpr int NoElement = 82;
}

struct XmlReadResult {
    // The document element: the first element at the top level, whatever declaration, comment or
    // processing instruction stands before it.
    std::optional<XmlElement> root;
    UserText error; // nothing when the document is well-formed
    qint64 line = 0;
    qint64 column = 0;

    bool ok() const { return error.isEmpty(); }
    // "reason (line L, column C)" where the reader gives a place, for reports to the user.
    UserText describeError() const;
};

// Reads the whole device. The documents this system writes are read by FastXmlReader; any other
// document, a damaged one included, by QXmlStreamReader, which words the error.
XmlReadResult readXml(QIODevice &device);
XmlReadResult readXml(const QByteArray &bytes);
// The same with QXmlStreamReader alone: what readXml falls back on, and what FastXmlReader is
// held to.
XmlReadResult readXmlWithStreamReader(const QByteArray &bytes);

// Whether XML 1.0 can hold the text at all. Control characters other than tab and line breaks,
// U+FFFE, U+FFFF and unpaired surrogates cannot be written even as character references: a file
// holding one could never be read again.
bool isStorableInXml(QStringView text);
XmlReadResult readXmlFile(const QString &path);
