#include "ImagePairWriter.h"

#include "core/base/FileSaving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("ImagePairWriter", text);
}

// Writes the whole image into the save file's temporary; an empty text or the reason it failed.
QString stage(QSaveFile &file, QByteArrayView data)
{
    return writeWholeTemporary(file, QByteArray::fromRawData(data.data(), data.size()));
}
}

QString ImagePairWriter::write(const Image &first, const Image &second) const
{
    // The temporaries are thrown away by the save files' destructors unless committed.
    QSaveFile firstFile(first.path);
    QSaveFile secondFile(second.path);
    if (const QString reason = stage(firstFile, first.data); !reason.isEmpty())
        return cannotWriteMessage(first.path, reason);
    if (const QString reason = stage(secondFile, second.data); !reason.isEmpty())
        return cannotWriteMessage(second.path, reason);

    std::optional<QByteArray> previousFirst;
    if (QFileInfo::exists(first.path)) {
        QFile previous(first.path);
        if (!previous.open(QIODevice::ReadOnly))
            return cannotWriteMessage(first.path, tr("its previous content cannot be kept: %1").arg(previous.errorString()));
        previousFirst = previous.readAll();
        if (previous.error() != QFileDevice::NoError)
            return cannotWriteMessage(first.path, tr("its previous content cannot be kept: %1").arg(previous.errorString()));
    }

    if (!firstFile.commit())
        return cannotWriteMessage(first.path, firstFile.errorString());
    if (beforeSecondCommit)
        beforeSecondCommit();
    if (secondFile.commit())
        return {};

    const QString failure = cannotWriteMessage(second.path, secondFile.errorString());
    QString restoreFailure;
    if (previousFirst) {
        restoreFailure = saveFileAtomically(first.path, *previousFirst);
    } else if (!QFile::remove(first.path)) {
        restoreFailure = tr("Cannot remove %1").arg(QDir::toNativeSeparators(first.path));
    }
    if (restoreFailure.isEmpty())
        return failure + u' ' + tr("The files were left as they were.");
    return failure + u' ' + tr("The new %1 could not be undone either (%2); the two files do not belong together and must not be sent to the device.")
                                 .arg(QFileInfo(first.path).fileName(), restoreFailure);
}
