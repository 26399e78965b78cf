/*
 * Splits a dotted IPv4 text into four trimmed parts and accepts it only when each part reads as 0
 * to 255. parseIPv4Literal then packs the accepted parts into one 32-bit value.
 */
#include "IpAddress.h"

#include "base/IntegerReading.h"
#include "base/TextTrim.h"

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
    // Only the first three dots split the text; anything after them stays in the last part, which
    // must then pass isOctet as a whole.
    for (int index = 0; index < 3; ++index) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return std::nullopt;
        // Blanks around each part are trimmed, so " 10 . 0 .0.1 " splits into 10, 0, 0 and 1.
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
    const std::optional<IpAddressOctets> octets = Split_IP_Address(text);
    if (!octets)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &octet : *octets)
        address = (address << 8) | quint32(readIntegerOr(octet, notAnOctet));
    return address;
}
