/*
 * Writes files whole or not at all, and turns each failure into a user sentence that names the
 * file. saveFileAtomically opens a QSaveFile and fills its temporary through writeWholeTemporary
 * and writeAllTo. Only a temporary that holds every byte is committed; otherwise it is canceled
 * and the reason is wrapped by cannotWrite. saveXmlFile serializes a DOM document and saves it the
 * same way.
 */
#include "FileSaving.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The system's reason as it words it, or ours when it gives none.
UserText systemReason(const QString &reason)
{
    return reason.isEmpty() ? UserText(FileTexts::UnknownReason) : UserText::words(reason);
}
}

UserText writeAllTo(QIODevice &device, const QByteArray &data)
{
    qint64 written = 0;
    // A device may accept fewer bytes than asked, so the rest is written in a loop. A result of 0
    // or -1 counts as a failure, because a zero-byte write would otherwise loop forever.
    while (written < data.size()) {
        const qint64 chunk = device.write(data.constData() + written, data.size() - written);
        if (chunk <= 0)
            return systemReason(device.errorString());
        written += chunk;
    }
    return {};
}

UserText writeWholeTemporary(QSaveFile &file, const QByteArray &data)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return systemReason(file.errorString());
    UserText reason = writeAllTo(file, data);
    // Compares the temporary's size with the data as well, so a short write that raised no error
    // still fails: 4096 of 10000 bytes gives OnlyPartWritten with 4096 and 10000.
    if (reason.isEmpty() && file.size() != data.size())
        reason = UserText(FileTexts::OnlyPartWritten).arg(file.size()).arg(data.size());
    return reason;
}

UserText cannotWrite(const QString &path, const UserText &reason)
{
    return UserText(FileTexts::CannotWrite).arg(QDir::toNativeSeparators(path)).arg(reason);
}

UserText cannotRead(const QString &path, const UserText &reason)
{
    return UserText(FileTexts::CannotRead).arg(QDir::toNativeSeparators(path)).arg(reason);
}

UserText saveFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (const UserText reason = writeWholeTemporary(file, data); !reason.isEmpty()) {
        // Discards the temporary, leaving the file at path untouched.
        file.cancelWriting();
        return cannotWrite(path, reason);
    }
    if (!file.commit())
        return cannotWrite(path, systemReason(file.errorString()));
    return {};
}

QByteArray serializeXml(const QDomDocument &document)
{
    // An indent of -1 writes neither indentation nor line breaks between elements.
    return document.toByteArray(-1);
}

UserText saveXmlFile(const QDomDocument &document, const QString &path)
{
    return saveFileAtomically(path, serializeXml(document));
}
