#include "TextTrim.h"

namespace {
template<typename Predicate>
QString trimWhere(QStringView text, Predicate isTrimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}
}

QString trimBlanksAndControls(QStringView text)
{
    return trimWhere(text, [](QChar c) { return c.unicode() <= 32; });
}

QString trimBlanks(QStringView text)
{
    return trimWhere(text, [](QChar c) { return c == u' '; });
}
