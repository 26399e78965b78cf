/*
 * Compares two tables of rules, where each rule is a row of strings whose first string is its
 * topic. longestCommonRun pairs the rows that stayed in order, and compare marks those newer rows
 * as taken. The leftover older rows then go through three pairing passes: identical rule, same
 * topic, then same row position. Each pass claims newer rows so later passes skip them. Rows still
 * unpaired become removals and additions carrying the whole rule as an object keyed by field
 * attribute. Rules matched by the common run give no entry, and the rest are sorted by row at the
 * end.
 */
#include "TopicComparison.h"

#include "core/topics/TopicTable.h"

#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QJsonObject ruleObject(const QList<TopicField> &fields, const QStringList &rule)
{
    QJsonObject object;
    for (qsizetype field = 0; field < fields.size(); ++field)
        object.insert(fields.at(field).attribute, rule.value(field));
    return object;
}

// For every older rule, the newer rule it stayed as in a longest common run, or -1. The rules
// both tables begin and end with are matched first, so the usual case - a few rules changed among
// many that stayed - costs one pass.
QList<int> longestCommonRun(const QList<QStringList> &older, const QList<QStringList> &newer)
{
    QList<int> match(older.size(), -1);
    qsizetype head = 0;
    while (head < older.size() && head < newer.size() && older.at(head) == newer.at(head)) {
        match[head] = int(head);
        ++head;
    }
    qsizetype tail = 0;
    // The bounds keep the tail from reusing rows the head already took: older [A] and newer [A, A]
    // match A once, at the head.
    while (tail < older.size() - head && tail < newer.size() - head
        && older.at(older.size() - 1 - tail) == newer.at(newer.size() - 1 - tail)) {
        match[older.size() - 1 - tail] = int(newer.size() - 1 - tail);
        ++tail;
    }

    const qsizetype rows = older.size() - head - tail;
    const qsizetype columns = newer.size() - head - tail;
    // The extra last row and column stay 0 as the base case.
    QList<int> length((rows + 1) * (columns + 1), 0);
    auto at = [&](qsizetype row, qsizetype column) -> int & { return length[row * (columns + 1) + column]; };
    auto same = [&](qsizetype row, qsizetype column) { return older.at(head + row) == newer.at(head + column); };
    // Filled from the end, so at(r, c) holds the length of the longest common run of the middle
    // parts from r and c onward.
    for (qsizetype row = rows - 1; row >= 0; --row) {
        for (qsizetype column = columns - 1; column >= 0; --column)
            at(row, column) = same(row, column) ? at(row + 1, column + 1) + 1 : qMax(at(row + 1, column), at(row, column + 1));
    }
    qsizetype row = 0;
    qsizetype column = 0;
    // Walks forward, taking equal rules and otherwise stepping on the side that keeps the longer
    // run; a tie skips the older row. For older [A, B, C] and newer [A, X, C], head and tail take
    // A and C, and the middle B against X matches nothing, giving [0, -1, 2].
    while (row < rows && column < columns) {
        if (same(row, column)) {
            match[head + row++] = int(head + column++);
        } else if (at(row + 1, column) >= at(row, column + 1)) {
            ++row;
        } else {
            ++column;
        }
    }
    return match;
}
}

QList<DiffEntry> TopicComparison::compare(DiffEntry::Section section, const QList<TopicField> &fields,
    const QList<QStringList> &older, const QList<QStringList> &newer)
{
    const QList<int> match = longestCommonRun(older, newer);
    QList<bool> newerMatched(newer.size(), false);
    QList<qsizetype> olderLeft;
    for (qsizetype row = 0; row < older.size(); ++row) {
        if (match.at(row) >= 0)
            newerMatched[match.at(row)] = true;
        else
            olderLeft.append(row);
    }

    QList<DiffEntry> entries;
    auto entry = [&](DiffEntry::Kind kind, qsizetype oldRow, qsizetype newRow) {
        DiffEntry made;
        made.section = section;
        made.kind = kind;
        // Rows are reported from 1; 0 marks the side a rule is absent from.
        made.oldRow = oldRow < 0 ? 0 : int(oldRow + 1);
        made.newRow = newRow < 0 ? 0 : int(newRow + 1);
        // The topic comes from the newer rule when there is one.
        made.topic = (newRow < 0 ? older.at(oldRow) : newer.at(newRow)).value(0);
        return made;
    };
    // Pairs each older rule left with the first newer rule left that fits.
    auto pair = [&](const auto &fits, const auto &paired) {
        QList<qsizetype> stillLeft;
        for (const qsizetype oldRow : olderLeft) {
            qsizetype found = -1;
            // Newer rows are scanned from the top, so an older rule takes the first free fit, and
            // earlier older rules choose first.
            for (qsizetype newRow = 0; newRow < newer.size() && found < 0; ++newRow) {
                if (!newerMatched.at(newRow) && fits(oldRow, newRow))
                    found = newRow;
            }
            if (found < 0) {
                stillLeft.append(oldRow);
                continue;
            }
            newerMatched[found] = true;
            paired(oldRow, found);
        }
        olderLeft = stillLeft;
    };
    // An identical rule found elsewhere gives one Moved entry without values.
    pair([&](qsizetype oldRow, qsizetype newRow) { return older.at(oldRow) == newer.at(newRow); },
        [&](qsizetype oldRow, qsizetype newRow) { entries.append(entry(DiffEntry::Kind::Moved, oldRow, newRow)); });
    // Gives one Changed entry per field whose text differs, all sharing the pair's rows.
    auto changedFields = [&](qsizetype oldRow, qsizetype newRow) {
        for (qsizetype field = 0; field < fields.size(); ++field) {
            const QString before = older.at(oldRow).value(field);
            const QString after = newer.at(newRow).value(field);
            if (before == after)
                continue;
            DiffEntry changed = entry(DiffEntry::Kind::Changed, oldRow, newRow);
            changed.attribute = fields.at(field).attribute;
            changed.headerText = fields.at(field).headerText;
            changed.oldValue = before;
            changed.newValue = after;
            entries.append(changed);
        }
    };
    pair([&](qsizetype oldRow, qsizetype newRow) { return older.at(oldRow).value(0) == newer.at(newRow).value(0); },
        changedFields);
    // Compares positions in each table, so a rule that kept neither its text nor its topic still
    // pairs with the rule now in its place.
    pair([&](qsizetype oldRow, qsizetype newRow) { return oldRow == newRow; }, changedFields);

    for (const qsizetype oldRow : olderLeft) {
        DiffEntry removed = entry(DiffEntry::Kind::Removed, oldRow, -1);
        removed.oldValue = ruleObject(fields, older.at(oldRow));
        entries.append(removed);
    }
    for (qsizetype newRow = 0; newRow < newer.size(); ++newRow) {
        if (newerMatched.at(newRow))
            continue;
        DiffEntry added = entry(DiffEntry::Kind::Added, -1, newRow);
        added.newValue = ruleObject(fields, newer.at(newRow));
        entries.append(added);
    }
    // In the order of the tables' rows, a removal before what now stands in its row.
    std::stable_sort(entries.begin(), entries.end(), [](const DiffEntry &a, const DiffEntry &b) {
        // An entry's row is its new row, or its old row for a removal; stable sorting keeps the
        // per-field order of one pair.
        const int rowA = a.newRow ? a.newRow : a.oldRow;
        const int rowB = b.newRow ? b.newRow : b.oldRow;
        if (rowA != rowB)
            return rowA < rowB;
        return (a.kind == DiffEntry::Kind::Removed) > (b.kind == DiffEntry::Kind::Removed);
    });
    return entries;
}
