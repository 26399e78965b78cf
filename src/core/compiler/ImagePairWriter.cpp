#include "ImagePairWriter.h"

#include "core/base/FileSaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {
// In the main window's block of the text table.
constexpr int PreviousContentLostText = 91; // %1 the system's reason
constexpr int CannotRemoveText = 92; // %1 the file
constexpr int PairLeftText = 93; // %1 the failure
constexpr int PairBrokenText = 94; // %1 the failure, %2 the file, %3 why it was not undone

// Writes the whole image into the save file's temporary; nothing or the reason it failed.
UserText stage(QSaveFile &file, QByteArrayView data)
{
    return writeWholeTemporary(file, QByteArray::fromRawData(data.data(), data.size()));
}
}

UserText ImagePairWriter::write(const Image &first, const Image &second) const
{
    // The temporaries are thrown away by the save files' destructors unless committed.
    QSaveFile firstFile(first.path);
    QSaveFile secondFile(second.path);
    if (const UserText reason = stage(firstFile, first.data); !reason.isEmpty())
        return cannotWrite(first.path, reason);
    if (const UserText reason = stage(secondFile, second.data); !reason.isEmpty())
        return cannotWrite(second.path, reason);

    std::optional<QByteArray> previousFirst;
    if (QFileInfo::exists(first.path)) {
        QFile previous(first.path);
        if (previous.open(QIODevice::ReadOnly))
            previousFirst = previous.readAll();
        if (!previous.isOpen() || previous.error() != QFileDevice::NoError)
            return cannotWrite(first.path, UserText(PreviousContentLostText).arg(previous.errorString()));
    }

    if (!firstFile.commit())
        return cannotWrite(first.path, UserText::words(firstFile.errorString()));
    if (beforeSecondCommit)
        beforeSecondCommit();
    if (secondFile.commit())
        return {};

    const UserText failure = cannotWrite(second.path, UserText::words(secondFile.errorString()));
    UserText restoreFailure;
    if (previousFirst) {
        restoreFailure = saveFileAtomically(first.path, *previousFirst);
    } else if (!QFile::remove(first.path)) {
        restoreFailure = UserText(CannotRemoveText).arg(QDir::toNativeSeparators(first.path));
    }
    if (restoreFailure.isEmpty())
        return UserText(PairLeftText).arg(failure);
    return UserText(PairBrokenText).arg(failure).arg(QFileInfo(first.path).fileName()).arg(restoreFailure);
}
