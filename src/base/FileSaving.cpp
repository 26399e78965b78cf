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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(shownPath, file.errorString());
    }
    const QString reason = writeAllTo(file, data);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(shownPath, reason);
    }
    // commit() renames the file even when its own final flush fails part-way (a full disk), so
    // the buffered rest is written and checked here first.
    if (!file.flush()) {
        const QString flushReason = file.errorString();
        file.cancelWriting();
        return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(shownPath, flushReason);
    }
    if (!file.commit()) {
        return QCoreApplication::translate("FileSaving", "Cannot write %1: %2").arg(shownPath, file.errorString());
    }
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
