#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;

// Writes all of data to an open device; returns an empty text, or why it could not.
QString writeAllTo(QIODevice &device, const QByteArray &data);

// Replaces the file at path whole or not at all: a failed or interrupted write leaves the old
// file as it was. Returns an empty text on success, otherwise the reason, naming the file.
QString saveFileAtomically(const QString &path, const QByteArray &data);

// The system's XML files: no declaration, no indentation, UTF-8. QDomDocument escapes carriage
// returns in element text and line breaks and tabs in attributes, so texts read back unchanged.
QByteArray serializeXml(const QDomDocument &document);
QString saveXmlFile(const QDomDocument &document, const QString &path);
