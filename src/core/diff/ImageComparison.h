#pragma once

#include "core/diff/DiffEntry.h"

#include <QList>

struct ImageInspection;

// Two decoded images of the same kind compared field by field, with the offsets on each side.
// A text whose content stayed but whose pointer moved (because a text before it grew or shrank)
// is a move, not a change. Passwords and keys show that they changed, never their content,
// unless asked to.
class ImageComparison {
public:
    static QList<DiffEntry> compare(
        DiffEntry::Section section, const ImageInspection &older, const ImageInspection &newer, bool showSecrets);
    // The fields that hold a password, a PIN or a key.
    static bool isSecret(const QString &field);
};
