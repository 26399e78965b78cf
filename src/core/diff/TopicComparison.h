#pragma once

#include "core/diff/DiffEntry.h"

#include <QList>
#include <QStringList>

struct TopicField;

// The rules of one table compared by row: the longest run of rules that stayed as they were is
// matched first, so inserting a rule shows as one addition rather than every later row changed.
// Of the rest, an identical rule elsewhere has moved; one with the same topic, or else in the
// same row, has changed field by field; what is left was added or removed.
class TopicComparison {
public:
    static QList<DiffEntry> compare(DiffEntry::Section section, const QList<TopicField> &fields,
        const QList<QStringList> &older, const QList<QStringList> &newer);
};
