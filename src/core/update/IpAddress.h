#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The four octet texts of a dotted IPv4 address, each trimmed but otherwise as written.
using IpAddressOctets = std::array<QString, 4>;

// Split_IP_Address: splits a dotted address into its four octet texts. The text is accepted
// only when it has three dots before its last part and every octet reads as 0-255 with the
// shared integer reading; anything after a fourth dot belongs to the last octet, so 1.2.3.4.5
// is refused. Blanks and control characters around the whole text and around every octet do
// not count.
std::optional<IpAddressOctets> Split_IP_Address(QStringView text);

// The address a dotted text stands for, in host byte order: exactly four decimal octets of one
// to three digits, 0-255, and nothing else. No name is ever looked up: a text that is not such a
// literal has no address.
std::optional<quint32> parseIPv4Literal(QStringView text);
