/*
 * Trims a text from both ends with one shared scan; the functions differ only in which characters
 * count as trimmed and in whether a copy is made.
 */
#include "TextTrim.h"

namespace {
template<typename Predicate>
QStringView trimWhere(QStringView text, Predicate isTrimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    // The scan from the end stops at begin, so an all-blank text gives an empty result.
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}
}

QStringView trimmedOfBlanksAndControls(QStringView text)
{
    return trimWhere(text, isBlankOrControl);
}

QString trimBlanksAndControls(QStringView text)
{
    return trimWhere(text, isBlankOrControl).toString();
}

QString trimBlanks(QStringView text)
{
    return trimWhere(text, [](QChar c) { return c == u' '; }).toString();
}
