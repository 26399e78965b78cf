/*
 * Compares two parameter sets through the captions of the parameters window, in the order
 * ParameterCaptions::all lists them. For each caption, compare finds the elements whose stored
 * text, flag or index differ. It then reduces both sides to one JSON value with valueOf and
 * reports a change only when those values differ. display turns such a value back into the
 * window's wording, looking up flag and list texts in a TextTable.
 */
#include "ParameterComparison.h"

#include "core/base/QuotedText.h"
#include "core/params/ParameterCaptions.h"
#include "core/params/ParameterSet.h"
#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
// The texts for a check box's state, in the update window's block.
constexpr int flagOnText = 1070;
constexpr int flagOffText = 1071;
}

QJsonValue ParameterComparison::valueOf(const ParameterSet &values, const ParameterCaption &caption)
{
    if (caption.isAddress()) {
        QStringList bytes;
        for (const QString &element : caption.elements)
            bytes.append(values.textAt(ParameterSet::position(element)));
        return bytes.join(u'.');
    }
    const int position = ParameterSet::position(caption.name);
    // Any other caption has one element, named like the caption, and its definition's kind picks
    // which slot to read.
    switch (ParameterSet::definitions().at(position).kind) {
    case ParameterKind::Text:
    case ParameterKind::TextChoice:
        return values.textAt(position);
    case ParameterKind::Flag:
        return values.flagAt(position);
    case ParameterKind::IndexChoice:
        return values.indexAt(position);
    }
    return {};
}

QString ParameterComparison::display(const ParameterCaption &caption, const QJsonValue &value, const TextTable &texts)
{
    if (caption.isAddress())
        return value.toString();
    const ParameterDefinition &definition = ParameterSet::definition(caption.name);
    switch (definition.kind) {
    case ParameterKind::Text:
        return quotedOnOneLine(value.toString());
    case ParameterKind::TextChoice:
        return value.toString();
    case ParameterKind::Flag:
        return texts(value.toBool() ? flagOnText : flagOffText);
    case ParameterKind::IndexChoice: {
        // A value that is not a number reads as -1 and falls into the no-selection case, as does
        // an index past the end of the list.
        const int index = value.toInt(-1);
        if (index < 0 || index >= definition.itemCount())
            return quotedOnOneLine(QString()); // the list shows no selection
        // The item's text comes from the definition's own list, or from the text table, trimmed,
        // when the definition gives text numbers.
        return definition.itemTextIndices.isEmpty() ? definition.items.at(index)
                                                    : texts(definition.itemTextIndices.at(index)).trimmed();
    }
    }
    return {};
}

QList<DiffEntry> ParameterComparison::compare(const ParameterSet &older, const ParameterSet &newer, bool showSecrets)
{
    QList<DiffEntry> entries;
    if (older == newer)
        return entries;
    for (const ParameterCaption &caption : ParameterCaptions::all()) {
        QStringList changed;
        for (const QString &element : caption.elements) {
            const int position = ParameterSet::position(element);
            // All three slots are compared whatever the kind, so an element is flagged when any of
            // its stored slots differ.
            if (older.textAt(position) != newer.textAt(position) || older.flagAt(position) != newer.flagAt(position)
                || older.indexAt(position) != newer.indexAt(position))
                changed.append(element);
        }
        if (changed.isEmpty())
            continue;
        const QJsonValue oldValue = valueOf(older, caption);
        const QJsonValue newValue = valueOf(newer, caption);
        if (oldValue == newValue)
            continue; // only what the kind does not hold differs, say the text of a flag
        DiffEntry entry;
        entry.section = DiffEntry::Section::Parameters;
        entry.kind = DiffEntry::Kind::Changed;
        // Points into the static list returned by all(), which stays valid for the whole program.
        entry.parameter = &caption;
        entry.elements = changed;
        entry.secret = caption.secret;
        // A secret entry still names its changed elements, but its values are left unset.
        if (!caption.secret || showSecrets) {
            entry.oldValue = oldValue;
            entry.newValue = newValue;
        }
        entries.append(entry);
    }
    return entries;
}
