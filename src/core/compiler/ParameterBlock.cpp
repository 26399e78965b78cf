/*
 * Keeps the 2048-byte parameter image as a byte array and writes its fields through ByteWriter.
 * Reset_Parameters zeroes the image and then sets the fixed values. The setters overwrite single
 * fields, and Write_Parameter_Block computes the checksum over bytes 0-2043 just before copying
 * the image out. For that reason the checksum reflects only the setter calls made before the
 * write.
 */
#include "ParameterBlock.h"

#include "core/compiler/ByteWriter.h"

#include <cstring>

using namespace Qt::StringLiterals;
namespace Offsets = ParameterOffsets;

void ParameterBlock::Reset_Parameters()
{
    // Zeroing first leaves every field not set below at 0, including the reprogram positions, the
    // MQTT block address and the checksum.
    m_bytes.fill(0);
    setU32(Offsets::Fixed0, 250000);
    setU32(Offsets::Fixed4, 250000);
    setU32(Offsets::Fixed12, 9600);
    setAddress(Offsets::EthernetIp, {192, 168, 2, 205});
    setAddress(Offsets::EthernetMask, {255, 255, 255, 0});
    setAddress(Offsets::EthernetGateway, {255, 255, 255, 255});
    setU16(Offsets::Fixed52, 10000);
    setU16(Offsets::Fixed54, 10001);
    setU16(Offsets::Fixed56, 10001);
    setU8(Offsets::DataBits, 8);
    // Fills bytes 437 to 443 with 8.
    for (int i = 0; i < Offsets::FixedEightsWidth; ++i)
        setU8(Offsets::FixedEights + i, 8);
}

void ParameterBlock::setU8(int offset, quint32 value)
{
    ByteWriter(m_bytes).putU8(offset, value);
}

void ParameterBlock::setU16(int offset, quint32 value)
{
    ByteWriter(m_bytes).putU16(offset, value);
}

void ParameterBlock::setU32(int offset, quint32 value)
{
    ByteWriter(m_bytes).putU32(offset, value);
}

void ParameterBlock::setAddress(int offset, const std::array<qint32, 4> &octets)
{
    ByteWriter writer(m_bytes);
    // Octet i goes to offset + i, so the first octet sits at the lowest address.
    for (int i = 0; i < 4; ++i)
        writer.putU8(offset + i, static_cast<quint32>(octets[static_cast<size_t>(i)]));
}

void ParameterBlock::setText8(int offset, int fieldWidth, QStringView text)
{
    ByteWriter(m_bytes).putText8(offset, fieldWidth, text);
}

quint16 ParameterBlock::u16At(int offset) const
{
    // A read reaching past the block returns 0; for example offset 2047 for a u16.
    if (offset < 0 || offset + 2 > Size)
        return 0;
    const auto byte = [this](int at) { return static_cast<quint16>(static_cast<unsigned char>(m_bytes[static_cast<size_t>(at)])); };
    // Little-endian: bytes 0x10 and 0x27 give 0x2710, which is 10000.
    return static_cast<quint16>(byte(offset) | (byte(offset + 1) << 8));
}

quint32 ParameterBlock::u32At(int offset) const
{
    if (offset < 0 || offset + 4 > Size)
        return 0;
    quint32 value = 0;
    // Walks from the highest byte down, so the byte at offset ends lowest: 90 D0 03 00 gives
    // 250000.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(m_bytes[static_cast<size_t>(offset + i)]);
    return value;
}

quint32 ParameterBlock::computeChecksum() const
{
    quint32 sum = 0;
    // Stops before the checksum word so it does not sum itself. Bytes are read as unsigned, so
    // 0xFF adds 255. The most the sum can reach is 2044 × 255 = 521220, well inside 32 bits.
    for (int i = 0; i < Offsets::Checksum; ++i)
        sum += static_cast<unsigned char>(m_bytes[static_cast<size_t>(i)]);
    return sum;
}

std::optional<qint64> ParameterBlock::Write_Parameter_Block(std::span<char> buffer, qint64 position)
{
    // The checksum is stored into the image even when the copy below fails for lack of room.
    setU32(Offsets::Checksum, computeChecksum());
    ByteWriter writer(buffer);
    if (!writer.putBytes(position, m_bytes.data(), Size))
        return std::nullopt;
    return position + Size;
}

QString ParameterBlock::gsmAccessLines(const QString &pin, const QString &apn)
{
    return u"PIN="_s + pin + u"\r\nAPN="_s + apn + u"\r\n"_s;
}

QString ParameterBlock::Auth_Code(const QString &name)
{
    const QString upper = name.toUpper();
    // Comparison is made after toUpper, so "pap" and "Pap or Chap" match as well.
    if (upper == u"PAP")
        return u"1"_s;
    if (upper == u"CHAP")
        return u"2"_s;
    if (upper == u"PAP OR CHAP")
        return u"3"_s;
    return u"0"_s; // "NONE" and every name the modem does not know
}
