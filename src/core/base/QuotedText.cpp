#include "QuotedText.h"

QString quotedOnOneLine(QStringView text)
{
    // Copies the stretches that need no escape whole: a diff of two compiled images quotes
    // every text of both, and a character at a time made this the diff's slowest step.
    static constexpr char16_t hexDigits[] = u"0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    const QChar *plain = text.begin();
    for (const QChar *at = text.begin(); at != text.end(); ++at) {
        const char16_t c = at->unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && c != 0x7F)
            continue;
        out.append(plain, at - plain);
        plain = at + 1;
        switch (c) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\t':
            out += u"\\t";
            break;
        default:
            out += u"\\x";
            out += QChar(hexDigits[c >> 4]);
            out += QChar(hexDigits[c & 0xF]);
        }
    }
    out.append(plain, text.end() - plain);
    out += u'"';
    return out;
}
