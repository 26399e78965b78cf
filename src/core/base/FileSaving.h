#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;
class QSaveFile;

// Writes all of data to an open device; returns an empty text, or why it could not.
QString writeAllTo(QIODevice &device, const QByteArray &data);

// Opens a save file and writes all of data into its temporary; an empty text, or why not. It
// writes unbuffered: a buffered write that the disk cuts short loses the rest without an error,
// and the commit would then replace the file with a truncated one.
QString writeWholeTemporary(QSaveFile &file, const QByteArray &data);

// "Cannot write <path>: <reason>", the path in the system's own form.
QString cannotWriteMessage(const QString &path, const QString &reason);

// Replaces the file at path whole or not at all: a failed or interrupted write leaves the old
// file as it was. Returns an empty text on success, otherwise the reason, naming the file.
QString saveFileAtomically(const QString &path, const QByteArray &data);

// The system's XML files: no declaration, no indentation, UTF-8. QDomDocument escapes carriage
// returns in element text and line breaks and tabs in attributes, so texts read back unchanged.
QByteArray serializeXml(const QDomDocument &document);
QString saveXmlFile(const QDomDocument &document, const QString &path);
