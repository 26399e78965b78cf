/*
 * Gives sections and kinds the fixed names used in JSON, and shortens text changes for the diff
 * lines. textChange shows short texts whole. For long ones it shows only the stretch around the
 * first difference on each side, found by stripping the common prefix and suffix.
 */
#include "DiffEntry.h"

#include "core/base/QuotedText.h"

using namespace Qt::StringLiterals;

QString DiffEntry::sectionName(Section section)
{
    switch (section) {
    case Section::Parameters:
        return u"parameters"_s;
    case Section::Publish:
        return u"publish"_s;
    case Section::Subscribe:
        return u"subscribe"_s;
    case Section::ParameterImage:
        return u"bank1.bin"_s;
    case Section::MqttImage:
        return u"bank2.bin"_s;
    }
    return {};
}

QString DiffEntry::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Added:
        return u"added"_s;
    case Kind::Removed:
        return u"removed"_s;
    case Kind::Changed:
        return u"changed"_s;
    case Kind::Moved:
        return u"moved"_s;
    }
    return {};
}

namespace {
// Texts of up to 60 characters are shown whole; longer ones get excerpts that start up to 16
// characters before the difference and are at most 48 characters long.
constexpr qsizetype shortText = 60;
constexpr qsizetype context = 16;
constexpr qsizetype longestExcerpt = 48;

QString excerpt(const QString &text, qsizetype start, qsizetype differenceEnd)
{
    const qsizetype end = qMin(text.size(), qMin(differenceEnd + context, start + longestExcerpt));
    return (start > 0 ? u"…"_s : QString()) + quotedOnOneLine(text.mid(start, end - start))
        + (end < text.size() ? u"…"_s : QString());
}
}

QString DiffEntry::textChange(const QString &oldText, const QString &newText)
{
    if (oldText.size() <= shortText && newText.size() <= shortText)
        return quotedOnOneLine(oldText) + u" -> "_s + quotedOnOneLine(newText);
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(oldText.size(), newText.size());
    while (prefix < shorter && oldText.at(prefix) == newText.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at shorter - prefix, so it never overlaps the prefix.
    while (suffix < shorter - prefix
        && oldText.at(oldText.size() - 1 - suffix) == newText.at(newText.size() - 1 - suffix))
        ++suffix;
    // Example: two 100-character texts that differ only at index 70 give prefix 70 and suffix 29,
    // so start is 54. Each excerpt runs to 87, the difference's end 71 plus 16, and is shown with
    // an ellipsis on both sides.
    const qsizetype start = qMax<qsizetype>(0, prefix - context);
    return excerpt(oldText, start, oldText.size() - suffix) + u" -> "_s
        + excerpt(newText, start, newText.size() - suffix);
}
