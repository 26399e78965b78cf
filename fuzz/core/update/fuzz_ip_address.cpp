// Address parsing: the strict literal (the update job's address) and Split_IP_Address (the
// lenient octet reading of the settings and the update window) agree - every literal splits into
// the same octets - and both round-trip through the plain dotted form of their value.

#include "FuzzSupport.h"
#include "core/base/IntegerReading.h"
#include "core/update/IpAddress.h"

using namespace Qt::StringLiterals;

namespace {
QString dotted(quint32 address)
{
    return u"%1.%2.%3.%4"_s.arg(address >> 24).arg((address >> 16) & 0xFF).arg((address >> 8) & 0xFF).arg(address & 0xFF);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(inputView(data, size));
    const std::optional<quint32> literal = parseIPv4Literal(text);
    const std::optional<IpAddressOctets> octets = Split_IP_Address(text);

    std::optional<quint32> fromOctets;
    if (octets) {
        quint32 address = 0;
        for (const QString &octet : *octets) {
            const std::optional<qint32> value = readInteger(octet);
            FUZZ_CHECK(value && *value >= 0 && *value <= 255, text + u" gave the octet "_s + octet);
            address = (address << 8) | quint32(*value);
        }
        fromOctets = address;
        FUZZ_CHECK(parseIPv4Literal(dotted(address)) == fromOctets, text);
    }
    if (literal) {
        FUZZ_CHECK(fromOctets == literal, text + u": the literal does not split into its own octets"_s);
        FUZZ_CHECK(parseIPv4Literal(dotted(*literal)) == literal, text);
    }
    return 0;
}
