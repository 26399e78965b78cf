#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <optional>
#include <span>

// Where the device finds each field of the parameter block (bank1.bin). Offsets are fixed by
// the device's firmware; the compiler and the image inspector both use these names.
namespace ParameterOffsets {
inline constexpr int Fixed0 = 0;                 // u32, 250000
inline constexpr int Fixed4 = 4;                 // u32, 250000
inline constexpr int ReprogramPosition = 8;      // u16
inline constexpr int ReprogramPositionCopy = 10; // u16
inline constexpr int Fixed12 = 12;               // u32, 9600
inline constexpr int EthernetIp = 40;
inline constexpr int EthernetMask = 44;
inline constexpr int EthernetGateway = 48;
inline constexpr int Fixed52 = 52; // u16, 10000
inline constexpr int Fixed54 = 54; // u16, 10001
inline constexpr int Fixed56 = 56; // u16, 10001
inline constexpr int SerialInterface = 97;
inline constexpr int ReprogramValue = 131;
inline constexpr int BaudRate = 400;
inline constexpr int Parity = 424;
inline constexpr int StopBits = 430;
inline constexpr int DataBits = 436;
inline constexpr int FixedEights = 437; // 7 bytes of 8
inline constexpr int FixedEightsWidth = 7;
inline constexpr int GsmText = 532;
inline constexpr int GsmTextWidth = 512;
inline constexpr int WiFiSsid = 1148;
inline constexpr int WiFiSsidWidth = 32;
inline constexpr int WiFiPassword = 1180;
inline constexpr int WiFiPasswordWidth = 64;
inline constexpr int DhcpFlags = 1256; // u16
inline constexpr int AccessPointDhcpServer = 1258;
inline constexpr int AccessPointSecurity = 1259;
inline constexpr int AccessPointDhcpFirst = 1260; // u32
inline constexpr int AccessPointDhcpMask = 1264;  // u32
inline constexpr int AccessPointLeaseTime = 1268; // u32
inline constexpr int AccessPointMaxClients = 1272;
inline constexpr int WiFiType = 1273;
inline constexpr int AccessPointChannel = 1274;
inline constexpr int AccessPointAutoChannel = 1275;
inline constexpr int WiFiIp = 1276;
inline constexpr int WiFiMask = 1280;
inline constexpr int WiFiGateway = 1284;
inline constexpr int WiFiIp2 = 1288;
inline constexpr int WiFiMask2 = 1292;
inline constexpr int WiFiGateway2 = 1296;
inline constexpr int DeviceName = 1300;
inline constexpr int DeviceNameWidth = 32;
inline constexpr int DeviceNameMaxCharacters = 31;
inline constexpr int SecondaryDns = 1340;
inline constexpr int PrimaryDns = 1420;
inline constexpr int MqttBlockAddress = 1424; // u32
inline constexpr int Checksum = 2044;         // u32
}

// The first device image: 2048 bytes of communication parameters ending in a checksum. It is
// rebuilt from the reset image at every compile run; nothing survives between runs.
class ParameterBlock {
public:
    static constexpr qsizetype Size = 2048;
    // The value the reprogram position takes when remote reprogramming is on.
    static constexpr quint16 ReprogramPositionOn = 1535;

    ParameterBlock() { Reset_Parameters(); }

    // The reset image: zero except the device's fixed values and the factory address.
    void Reset_Parameters();

    // Field writes. A write never leaves the block, and a text never leaves its field.
    void setU8(int offset, quint32 value);
    void setU16(int offset, quint32 value);
    void setU32(int offset, quint32 value);
    // Four octets, first at the lowest offset; each keeps its low 8 bits.
    void setAddress(int offset, const std::array<qint32, 4> &octets);
    // One byte per character (low 8 bits of its UTF-16 code unit), cut to fieldWidth bytes.
    void setText8(int offset, int fieldWidth, QStringView text);

    quint16 u16At(int offset) const;
    quint32 u32At(int offset) const;

    // The sum of the unsigned bytes 0-2043.
    quint32 computeChecksum() const;

    // Stores the checksum at 2044 and copies the 2048 bytes to buffer at position. Returns
    // position + 2048, or nothing (and writes nothing) when the buffer has no room for them.
    std::optional<qint64> Write_Parameter_Block(std::span<char> buffer, qint64 position);

    // The digit the modem expects for a GSM authentication name.
    static QString Auth_Code(const QString &name);

    // The first two lines of the modem's access text, "PIN=<pin>" and "APN=<apn>", each ended by
    // CR LF. The parameters window refuses a PIN and APN whose lines would not fit the field.
    static QString gsmAccessLines(const QString &pin, const QString &apn);

    const std::array<char, Size> &bytes() const { return m_bytes; }

private:
    std::array<char, Size> m_bytes{};
};
