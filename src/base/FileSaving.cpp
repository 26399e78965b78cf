#include "FileSaving.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QSaveFile>

QString writeAllTo(QIODevice &device, const QByteArray &data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 chunk = device.write(data.constData() + written, data.size() - written);
        if (chunk <= 0) {
            const QString reason = device.errorString();
            return reason.isEmpty() ? QCoreApplication::translate("FileSaving", "Unknown write error") : reason;
        }
        written += chunk;
    }
    return {};
}

QString saveFileAtomically(const QString &path, const QByteArray &data)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto failed = [&](const QString &reason) {
        return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(shownPath, reason);
    };
    QSaveFile file(path);
    // Unbuffered: a buffered flush that the disk cuts short loses the rest without an error, and
    // the save would commit a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    QString reason = writeAllTo(file, data);
    if (reason.isEmpty() && file.size() != data.size()) {
        reason = QCoreApplication::translate("FileSaving", "only %1 of %2 bytes could be written")
                     .arg(file.size())
                     .arg(data.size());
    }
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

QByteArray serializeXml(const QDomDocument &document)
{
    return document.toByteArray(-1);
}

QString saveXmlFile(const QDomDocument &document, const QString &path)
{
    return saveFileAtomically(path, serializeXml(document));
}
