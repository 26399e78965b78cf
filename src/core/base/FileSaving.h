#pragma once

#include "core/base/UserText.h"

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;
class QSaveFile;

// Why a file could not be written or read, in the main window's block of the text table.
namespace FileTexts {
inline constexpr int CannotWrite = 76; // %1 the file, %2 the reason
inline constexpr int OnlyPartWritten = 77;
inline constexpr int UnknownReason = 78;
inline constexpr int CannotRead = 79; // %1 the file, %2 the reason
inline constexpr int IsAFolder = 95;
}

// Writes all of data to an open device; returns nothing, or why it could not.
UserText writeAllTo(QIODevice &device, const QByteArray &data);

// Opens a save file and writes all of data into its temporary; nothing, or why not. It writes
// unbuffered: a buffered write that the disk cuts short loses the rest without an error, and the
// commit would then replace the file with a truncated one.
UserText writeWholeTemporary(QSaveFile &file, const QByteArray &data);

// "Cannot write <path>: <reason>", the path in the system's own form.
UserText cannotWrite(const QString &path, const UserText &reason);
// "Cannot read <path>: <reason>".
UserText cannotRead(const QString &path, const UserText &reason);

// Replaces the file at path whole or not at all: a failed or interrupted write leaves the old
// file as it was. Returns nothing on success, otherwise the reason, naming the file.
UserText saveFileAtomically(const QString &path, const QByteArray &data);

// The system's XML files: no declaration, no indentation, UTF-8. QDomDocument escapes carriage
// returns in element text and line breaks and tabs in attributes, so texts read back unchanged.
QByteArray serializeXml(const QDomDocument &document);
UserText saveXmlFile(const QDomDocument &document, const QString &path);
