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

QString writeWholeTemporary(QSaveFile &file, const QByteArray &data)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    QString reason = writeAllTo(file, data);
    if (reason.isEmpty() && file.size() != data.size()) {
        reason = QCoreApplication::translate("FileSaving", "only %1 of %2 bytes could be written")
                     .arg(file.size())
                     .arg(data.size());
    }
    return reason;
}

QString cannotWriteMessage(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString saveFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (const QString reason = writeWholeTemporary(file, data); !reason.isEmpty()) {
        file.cancelWriting();
        return cannotWriteMessage(path, reason);
    }
    if (!file.commit())
        return cannotWriteMessage(path, file.errorString());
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
