#pragma once

#include "core/base/UserText.h"
#include "core/diff/DiffEntry.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class DiffInput;
class TextTable;

struct DiffOptions {
    // Passwords and keys show their values only when asked to.
    bool showSecrets = false;
    // Also compare the images of two configurations or records, field by field.
    bool images = true;
};

// What changes from one configuration, record or image (the older, A) to another (B):
// parameters by item with the parameters window's captions, topic rules by table and row, and
// the images field by field with their offsets.
class ConfigurationDiff {
public:
    static constexpr int FormatVersion = 1;

    static ConfigurationDiff compare(const DiffInput &older, const DiffInput &newer, const DiffOptions &options = {});

    bool ok() const { return error.isEmpty(); }
    bool same() const { return entries.isEmpty(); }

    // A line per difference under a line per section, for a person to read at a glance.
    QStringList lines(const TextTable &texts) const;
    // The same in full, for programs: "changes" with every value (secrets only when shown).
    QJsonObject toJson(const TextTable &texts) const;

    QList<DiffEntry> entries;
    // Why the two cannot be compared; the inputs' own faults are theirs to tell.
    UserText error;
    QString olderPath;
    QString newerPath;
    QString olderKind;
    QString newerKind;
};
