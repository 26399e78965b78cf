#pragma once

#include "core/base/UserText.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

// Writes two files that only make sense together - the two device images - so that a failed
// run leaves the old pair, never a truncated file and never a new file beside an old one.
//
// Both files are first written in full to temporaries beside their targets (QSaveFile). Only
// when both are complete are they committed, each by a rename, first then second. A rename
// cannot fail half-way, so the one gap left is a failure of the second commit after the first
// succeeded: then the first file gets its previous content back (or is removed again when it
// did not exist), and the error says so. Should even that fail, the error says the two files do
// not belong together. The previous content of the first file is read before anything is
// committed; when it cannot be read, nothing is committed at all.
//
// The first file should be the one whose commit is likelier to fail (the larger one): a failure
// there changes nothing.
class ImagePairWriter {
public:
    struct Image {
        QString path;
        QByteArrayView data;
    };

    // Returns nothing, or why the pair could not be written, naming the file.
    UserText write(const Image &first, const Image &second) const;

    // Runs between the two commits. Tests use it to make the second commit fail.
    std::function<void()> beforeSecondCommit;
};
