/*
 * Reads XML into XmlElement trees and answers lookups on them. readXml tries FastXmlReader first.
 * When that declines, readXmlWithStreamReader builds the tree with a stack of open elements, caps
 * the nesting depth, and reads on to the end so that later damage still fails the read. Errors
 * come back as UserText with a line and column. The lookups scan linearly and return the first
 * match in file order.
 */
#include "XmlTree.h"

#include "core/base/FastXmlReader.h"

#include <QFile>
#include <QXmlStreamReader>

const XmlElement *XmlElement::firstChild(QStringView childName) const
{
    // Returns the first match; later children with the same name are never found here.
    for (const XmlElement &child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

std::optional<QString> XmlElement::attribute(QStringView attributeName) const
{
    for (const auto &[key, value] : attributes) {
        if (key == attributeName)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> XmlElement::textOnly() const
{
    // An element with children gives nothing, even when it also holds text.
    if (!children.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> XmlElement::childText(QStringView childName) const
{
    const XmlElement *child = firstChild(childName);
    if (!child)
        return std::nullopt;
    return child->textOnly();
}

UserText XmlReadResult::describeError() const
{
    if (line <= 0)
        return error;
    return UserText(XmlTexts::ErrorAt).arg(error).arg(line).arg(column);
}

namespace {
XmlElement startedElement(const QXmlStreamReader &reader)
{
    XmlElement element;
    element.name = reader.name().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    element.attributes.reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes)
        element.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    return element;
}

// The text the stream reader is stopped with when elements nest too deep; it is replaced by our
// own sentence when the error is reported.
const QString nestedTooDeepMarker = QStringLiteral("nested too deep");

// The document element from its start tag on.
XmlElement readElement(QXmlStreamReader &reader)
{
    // A stack: the last entry is the element being filled and the first is the document element.
    // Building this way needs no recursion.
    QList<XmlElement> open{startedElement(reader)};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // At XmlMaximumDepth open elements the reader is stopped with the marker. The error
            // makes atEnd true, so the loop ends.
            if (open.size() == XmlMaximumDepth) {
                reader.raiseError(nestedTooDeepMarker);
                break;
            }
            open.append(startedElement(reader));
            break;
        case QXmlStreamReader::Characters:
            // Character data, CDATA included, can arrive in several pieces. All text between an
            // element's children is joined into the same string.
            open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            XmlElement done = open.takeLast();
            if (open.isEmpty())
                return done;
            open.last().children.append(std::move(done));
            break;
        }
        default:
            break;
        }
    }
    // A document cut short: the error is reported and the tree thrown away.
    return open.first();
}
}

XmlReadResult readXmlWithStreamReader(const QByteArray &bytes)
{
    XmlReadResult result;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        // Declaration, comments and processing instructions before the first element are passed
        // over.
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            result.root = readElement(reader);
            break;
        }
    }
    // Read to the end so that damage after the root element is found too.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        // The marker is told apart from other custom errors by both the error kind and its
        // wording.
        result.error = reader.error() == QXmlStreamReader::CustomError && reader.errorString() == nestedTooDeepMarker
            ? UserText(XmlTexts::NestedTooDeep).arg(XmlMaximumDepth)
            : UserText::words(reader.errorString());
        result.line = reader.lineNumber();
        result.column = reader.columnNumber();
        // Any error drops the tree, even one built in full before damage that comes after it.
        result.root.reset();
    } else if (!result.root) {
        result.error = UserText(XmlTexts::NoElement);
    }
    return result;
}

XmlReadResult readXml(const QByteArray &bytes)
{
    if (std::optional<XmlElement> root = FastXmlReader::read(bytes)) {
        XmlReadResult result;
        result.root = std::move(root);
        return result;
    }
    return readXmlWithStreamReader(bytes);
}

XmlReadResult readXml(QIODevice &device)
{
    return readXml(device.readAll());
}

XmlReadResult readXmlFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        XmlReadResult result;
        // An open failure carries only the system's words and no line.
        result.error = UserText::words(file.errorString());
        return result;
    }
    return readXml(file.readAll());
}

bool isStorableInXml(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Tab, line feed and carriage return are the only control characters XML 1.0 allows.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A valid surrogate pair is checked as one character, and its low half is skipped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}
