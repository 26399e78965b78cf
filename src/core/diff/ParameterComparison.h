#pragma once

#include "core/diff/DiffEntry.h"

#include <QJsonValue>
#include <QList>

class ParameterSet;
class TextTable;
struct ParameterCaption;

// The communication values compared item by item as the parameters window shows them: an
// address as one item over its four bytes, a list by its selection, a check box by its state.
class ParameterComparison {
public:
    // The items that differ, in the window's order. A secret's values are left out unless shown.
    static QList<DiffEntry> compare(const ParameterSet &older, const ParameterSet &newer, bool showSecrets);
    // An item's value: the text, the flag, the selected index, or the dotted address as typed.
    static QJsonValue valueOf(const ParameterSet &values, const ParameterCaption &caption);
    // An item's value as the window shows it: a text quoted, a list's selected item, on or off.
    static QString display(const ParameterCaption &caption, const QJsonValue &value, const TextTable &texts);
};
