/*
 * Compares two inspected images as trees of named fields and turns each difference into a
 * DiffEntry. compare makes one Walk for a section and gives it the top-level fields. items pairs
 * the two sides' children by name; item either recurses into containers of equal kind or compares
 * leaf values, and lone records a name found on one side only. make builds every entry and marks
 * it secret from its full path. setValues attaches the values but leaves them out for secrets
 * unless showSecrets was given, and compare returns the Walk's public list.
 */
#include "ImageComparison.h"

#include "core/base/QuotedText.h"
#include "core/compiler/ImageDecoder.h"

#include <QJsonObject>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// A decoded text: a text field, or a pointer with the text it leads to.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isObject() && value.toObject().contains(u"text"_s))
        return value.toObject().value(u"text"_s).toString();
    return std::nullopt;
}

class Walk {
public:
    Walk(DiffEntry::Section section, bool showSecrets)
        : m_section(section)
        , m_showSecrets(showSecrets)
    {
    }

    void items(const QList<InspectedValue> &older, const QList<InspectedValue> &newer, const QString &prefix,
        bool table)
    {
        // Builds the full path that isSecret matches. Under a table the name is appended as it is;
        // elsewhere it follows a dot, so prefix "GSM_Text" and name "PIN" give "GSM_Text.PIN".
        auto path = [&](const QString &name) -> QString {
            if (prefix.isEmpty())
                return name;
            return table ? QString(prefix + name) : QString(prefix + u'.' + name);
        };
        // Linear search that takes the first item of that name, so with duplicate names every
        // later one pairs with that first item.
        auto find = [](const QList<InspectedValue> &list, const QString &name) -> const InspectedValue * {
            for (const InspectedValue &item : list) {
                if (item.name == name)
                    return &item;
            }
            return nullptr;
        };
        // Entries for names the older side has come first, in its order, including nested ones.
        // Names only the newer side has follow as additions, in the newer order.
        for (const InspectedValue &before : older) {
            if (const InspectedValue *after = find(newer, before.name))
                item(before, *after, path(before.name));
            else
                lone(DiffEntry::Kind::Removed, before, path(before.name));
        }
        for (const InspectedValue &after : newer) {
            if (!find(older, after.name))
                lone(DiffEntry::Kind::Added, after, path(after.name));
        }
    }

    QList<DiffEntry> entries;

private:
    DiffEntry make(DiffEntry::Kind kind, const QString &field, qint64 oldOffset, qint64 newOffset)
    {
        DiffEntry entry;
        entry.section = m_section;
        entry.kind = kind;
        entry.field = field;
        entry.oldOffset = oldOffset;
        entry.newOffset = newOffset;
        entry.secret = ImageComparison::isSecret(field);
        return entry;
    }

    void setValues(DiffEntry &entry, const QJsonValue &oldValue, const QJsonValue &newValue, const QString &oldDisplay,
        const QString &newDisplay)
    {
        // A hidden secret keeps its kind, path and offsets but no values or display texts, so it
        // shows only that something changed.
        if (entry.secret && !m_showSecrets)
            return;
        entry.oldValue = oldValue;
        entry.newValue = newValue;
        entry.oldDisplay = oldDisplay;
        entry.newDisplay = newDisplay;
    }

    void item(const InspectedValue &before, const InspectedValue &after, const QString &field)
    {
        // Two non-value items of the same kind are compared child by child rather than as one
        // value; an item whose kind changed is compared whole.
        if (before.kind != InspectedValue::Kind::Value && before.kind == after.kind) {
            items(before.children, after.children, field, before.kind == InspectedValue::Kind::Table);
            return;
        }
        const QJsonValue oldValue = before.toJson();
        const QJsonValue newValue = after.toJson();
        const std::optional<QString> oldText = textOf(oldValue);
        const std::optional<QString> newText = textOf(newValue);
        // The same text with a different decoded value is a move; the same text with the same
        // value is no difference at all.
        if (oldText && newText && *oldText == *newText) {
            if (oldValue != newValue)
                entries.append(make(DiffEntry::Kind::Moved, field, before.offset, after.offset));
            return;
        }
        if (oldValue == newValue)
            return;
        DiffEntry entry = make(DiffEntry::Kind::Changed, field, before.offset, after.offset);
        // When both sides have text, both show as quoted one-line text; otherwise the inspector's
        // own display strings are used.
        if (oldText && newText)
            setValues(entry, oldValue, newValue, quotedOnOneLine(*oldText), quotedOnOneLine(*newText));
        else
            setValues(entry, oldValue, newValue, before.display, after.display);
        entries.append(entry);
    }

    void lone(DiffEntry::Kind kind, const InspectedValue &item, const QString &field)
    {
        const bool added = kind == DiffEntry::Kind::Added;
        // The side the item is missing from gets offset -1.
        DiffEntry entry = make(kind, field, added ? -1 : item.offset, added ? item.offset : -1);
        if (added)
            setValues(entry, QJsonValue::Undefined, item.toJson(), {}, item.display);
        else
            setValues(entry, item.toJson(), QJsonValue::Undefined, item.display, {});
        entries.append(entry);
    }

    DiffEntry::Section m_section;
    bool m_showSecrets;
};
}

bool ImageComparison::isSecret(const QString &field)
{
    // Built once on first use; the match is exact and case-sensitive against the full dotted path.
    static const QStringList secrets = {
        // bank1.bin: the Wi-Fi password, and the SIM's PIN in the modem's text
        u"WiFi_PWD"_s,
        u"GSM_Text.Text"_s,
        u"GSM_Text.PIN"_s,
        // bank2.bin: the broker's password, the client key and its password
        u"Connect_Data.Password"_s,
        u"TLS_Client_Key"_s,
        u"TLS_Client_Key_Pass"_s,
    };
    return secrets.contains(field);
}

QList<DiffEntry> ImageComparison::compare(
    DiffEntry::Section section, const ImageInspection &older, const ImageInspection &newer, bool showSecrets)
{
    Walk walk(section, showSecrets);
    walk.items(older.fields, newer.fields, QString(), false);
    return walk.entries;
}
