#include "IpAddress.h"

#include "core/base/IntegerReading.h"
#include "core/base/TextTrim.h"

namespace {
// An octet that is not a number counts as 1000, which no octet may be.
constexpr qint32 notAnOctet = 1000;

bool isOctet(const QString &text)
{
    const qint32 value = readIntegerOr(text, notAnOctet);
    return value >= 0 && value <= 255;
}
}

std::optional<IpAddressOctets> Split_IP_Address(QStringView text)
{
    IpAddressOctets octets;
    QString rest = trimBlanksAndControls(text);
    for (int index = 0; index < 3; ++index) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return std::nullopt;
        octets[index] = trimBlanksAndControls(QStringView(rest).left(dot));
        rest = trimBlanksAndControls(QStringView(rest).mid(dot + 1));
    }
    octets[3] = rest;
    for (const QString &octet : octets) {
        if (!isOctet(octet))
            return std::nullopt;
    }
    return octets;
}

std::optional<quint32> parseIPv4Literal(QStringView text)
{
    // Strict: four groups of one to three decimal digits. Blanks, signs, hexadecimal forms or a
    // pasted control character would pass the lenient reading of the settings file, but the
    // address is also written into the update job, where the updater must find a plain address.
    quint32 address = 0;
    qsizetype position = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            if (position >= text.size() || text[position] != u'.')
                return std::nullopt;
            ++position;
        }
        const qsizetype start = position;
        quint32 value = 0;
        while (position < text.size() && position - start < 3 && text[position] >= u'0' && text[position] <= u'9')
            value = value * 10 + quint32(text[position++].unicode() - u'0');
        if (position == start || value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    if (position != text.size())
        return std::nullopt;
    return address;
}
