/*
 * Parses integer text by hand in one pass. It skips leading blanks, takes one sign, and switches
 * to base 16 after a hexadecimal prefix. It then accumulates digits in 64 bits, rejecting any
 * other character or any value past the limit as soon as it appears. readIntegerOr maps a
 * rejection to the caller's value.
 */
#include "IntegerReading.h"

std::optional<qint32> readInteger(QStringView text)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    // Skips only U+0020, not tabs or other whitespace.
    while (pos < size && text[pos] == u' ')
        ++pos;

    bool negative = false;
    if (pos < size && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    int base = 10;
    if (pos < size && text[pos] == u'$') {
        base = 16;
        ++pos;
    } else if (pos < size && (text[pos] == u'x' || text[pos] == u'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < size && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
        base = 16;
        pos += 2;
    }

    // A sign or prefix with no digits after it, such as "-" or "$", is not a number.
    if (pos >= size)
        return std::nullopt;

    // Hexadecimal spells the 32 bits themselves ($FFFFFFFF is -1); decimal must fit the signed range.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; pos < size; ++pos) {
        const char16_t c = text[pos].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        // The limit is checked after every digit, so value stays below 2^36 and cannot overflow.
        if (value > limit)
            return std::nullopt;
    }

    const auto bits = static_cast<quint32>(value);
    // Hexadecimal is read as the signed 32 bits before the sign is applied. So $FFFFFFFF gives -1,
    // and -$FFFFFFFF gives 1.
    const auto magnitude = static_cast<qint64>(base == 16 ? static_cast<qint32>(bits) : static_cast<qint64>(value));
    const qint64 result = negative ? -magnitude : magnitude;
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(result)));
}

qint32 readIntegerOr(QStringView text, qint32 notANumber)
{
    return readInteger(text).value_or(notANumber);
}
