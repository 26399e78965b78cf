// The shared integer reading against QString's own number parsing: a text is a number exactly
// when it is blanks, a sign and decimal digits within 32 signed bits, or blanks, a sign, a
// hexadecimal prefix and digits within 32 bits; and every number read is written back by
// QString::number, in decimal and in hexadecimal, as a text that reads as the same number.

#include "FuzzSupport.h"
#include "core/base/IntegerReading.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
std::optional<qint32> expectedReading(const QString &text)
{
    static const QRegularExpression decimal(u"^ *([+-]?)([0-9]+)\\z"_s);
    static const QRegularExpression hexadecimal(u"^ *([+-]?)(?:\\$|0[xX]|[xX])([0-9a-fA-F]+)\\z"_s);
    if (const QRegularExpressionMatch match = decimal.match(text); match.hasMatch()) {
        bool ok = false;
        const qlonglong magnitude = match.captured(2).toLongLong(&ok);
        const qlonglong value = match.captured(1) == u"-" ? -magnitude : magnitude;
        if (!ok || value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return qint32(value);
    }
    if (const QRegularExpressionMatch match = hexadecimal.match(text); match.hasMatch()) {
        bool ok = false;
        const qulonglong bits = match.captured(2).toULongLong(&ok, 16);
        if (!ok || bits > 0xFFFFFFFFull)
            return std::nullopt;
        // The digits spell the 32 bits themselves; a minus sign negates that value.
        const qint64 value = qint32(quint32(bits));
        return qint32(quint32(match.captured(1) == u"-" ? -value : value));
    }
    return std::nullopt;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(inputView(data, size));
    const std::optional<qint32> read = readInteger(text);
    const std::optional<qint32> expected = expectedReading(text);
    FUZZ_CHECK(read == expected, text + u" read as "_s + (read ? QString::number(*read) : u"nothing"_s)
                                     + u", expected "_s + (expected ? QString::number(*expected) : u"nothing"_s));
    FUZZ_CHECK(readIntegerOr(text, 12345) == read.value_or(12345), text);
    if (read) {
        FUZZ_CHECK(readInteger(QString::number(*read)) == read, text);
        FUZZ_CHECK(readInteger(QString(u"$"_s + QString::number(quint32(*read), 16))) == read, text);
        FUZZ_CHECK(readInteger(QString(u"0X"_s + QString::number(quint32(*read), 16).toUpper())) == read, text);
    }
    return 0;
}
