/*
 * Reads ParGen.xml into the two device images. The file is parsed into an element tree and its
 * root is wrapped in ParGenValues. The parameter block is then filled field by field, and after it
 * the MQTT settings of the MqttBlock. Each lookup takes the text of one named child of the root
 * and converts it separately, so a missing or unreadable element only falls back to its own
 * default. Fields the file does not reach, or that a condition skips, keep whatever the block held
 * before the call.
 */
#include "ParGenReading.h"

#include "core/base/FileSaving.h"
#include "core/base/IntegerReading.h"
#include "core/base/XmlTree.h"
#include "core/compiler/MqttBlock.h"
#include "core/compiler/ParameterBlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
namespace Offsets = ParameterOffsets;

namespace {
// The values of ParGen.xml as the compiler reads them: the text of the root's first child
// element of a name, a number by the shared integer reading, a switch by exact comparison.
class ParGenValues {
public:
    // Only a reference to the root is kept, so the parsed document must outlive this object; in
    // Read_ParGen both live until the function returns.
    explicit ParGenValues(const XmlElement &root)
        : m_root(root)
    {
    }

    std::optional<QString> text(QStringView name) const { return m_root.childText(name); }
    QString string(QStringView name) const { return text(name).value_or(QString()); }

    // A missing element gives defaultValue without any parsing; present text goes to readIntegerOr
    // with the same default.
    qint32 number(QStringView name, qint32 defaultValue) const
    {
        const std::optional<QString> value = text(name);
        return value ? readIntegerOr(*value, defaultValue) : defaultValue;
    }

    // The comparison is exact, so a missing element, " 1" or "true" all count as off.
    bool is(QStringView name, QStringView expected) const
    {
        const std::optional<QString> value = text(name);
        return value && *value == expected;
    }

    // prefix1 ... prefix4, one octet each.
    std::array<qint32, 4> octets(QStringView prefix, const std::array<qint32, 4> &defaults) const
    {
        std::array<qint32, 4> result{};
        // Names are the prefix plus 1 to 4, so "Ethernet_IP" reads Ethernet_IP1 to Ethernet_IP4.
        // Each octet falls back to its own default, so a file with only Ethernet_IP3 mixes one
        // file octet with three defaults.
        for (size_t i = 0; i < 4; ++i)
            result[i] = number(QString(prefix.toString() + QString::number(i + 1)), defaults[i]);
        return result;
    }

private:
    const XmlElement &m_root;
};

// The index picks from the table: 7, the default used in readParameters, gives 115200. Anything
// outside 0-7, for example 8 or -1, gives 9600.
quint32 baudRate(qint32 index)
{
    static constexpr quint32 rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (index < 0 || index >= qint32(std::size(rates)))
        return 9600;
    return rates[index];
}

// The access point's DHCP addresses travel as one 32-bit value built from the four octets.
quint32 addressValue(const std::array<qint32, 4> &octets)
{
    quint32 value = 0;
    // Octet i is shifted by 8*i, so the first octet lands in the lowest byte: {192, 168, 0, 200}
    // gives 0xC800A8C0. Octets are added unmasked, so a value above 255 adds into the higher
    // bytes.
    for (size_t i = 0; i < 4; ++i)
        value += static_cast<quint32>(octets[i]) << (8 * i);
    return value;
}

// Builds the modem access text from the PIN and APN lines, an AUTHTYPE digit, then the username
// and password, each line ended by CR LF. A missing AUTHTYPE gives 0, and a present one goes
// through Auth_Code. The final QChar(0) gives a shorter text its terminator inside the field.
QString gsmText(const ParGenValues &values)
{
    const std::optional<QString> authType = values.text(u"GSM_GPRS_AUTHTYPE");
    return ParameterBlock::gsmAccessLines(values.string(u"GSM_GPRS_PIN"), values.string(u"GSM_GPRS_APN"))
        + u"AUTHTYPE="_s + (authType ? ParameterBlock::Auth_Code(*authType) : u"0"_s) + u"\r\n"_s
        + u"USERNAME="_s + values.string(u"GSM_GPRS_USERNAME") + u"\r\n"_s
        + u"PASSWORD="_s + values.string(u"GSM_GPRS_PASSWORD") + u"\r\n"_s + QChar(0);
}

void readParameters(const ParGenValues &values, ParameterBlock &block)
{
    using Octets = std::array<qint32, 4>;
    static constexpr Octets noGateway = {255, 255, 255, 255};

    block.setAddress(Offsets::EthernetIp, values.octets(u"Ethernet_IP", {192, 168, 0, 10}));
    block.setAddress(Offsets::EthernetMask, values.octets(u"Ethernet_SM", {255, 255, 255, 0}));
    // The gateway octets are used only when Ethernet_EN_GAT is exactly "1"; otherwise the field is
    // 255.255.255.255.
    block.setAddress(Offsets::EthernetGateway, values.is(u"Ethernet_EN_GAT", u"1")
                                                   ? values.octets(u"Ethernet_GAT", {192, 168, 0, 1})
                                                   : noGateway);

    block.setText8(Offsets::DeviceName, Offsets::DeviceNameMaxCharacters, values.string(u"Eth_Conn_Device_Name"));
    // Bit 0 is the cable DHCP switch and bit 1 the WiFi switch, so both on gives 3.
    quint32 dhcpFlags = 0;
    if (values.is(u"Eth_Conn_DHCP_Cable", u"1"))
        dhcpFlags |= 1;
    if (values.is(u"Eth_Conn_DHCP_WiFi", u"1"))
        dhcpFlags |= 2;
    block.setU16(Offsets::DhcpFlags, dhcpFlags);
    // With DNS off, both DNS fields keep the block's previous content.
    if (values.is(u"Eth_Conn_Enable_DNS", u"1")) {
        block.setAddress(Offsets::PrimaryDns, values.octets(u"Eth_Conn_Primary_DNS", {8, 8, 8, 8}));
        // The compiler's own fallback: 8.8.4.4, not the window's 8.8.8.8 for a new configuration.
        block.setAddress(Offsets::SecondaryDns, values.octets(u"Eth_Conn_Secondary_DNS", {8, 8, 4, 4}));
    }

    // Only the text "0" gives interface byte 1; any other value, or a missing element, gives 0.
    block.setU8(Offsets::SerialInterface, values.is(u"SERIAL_SERIAL", u"0") ? 1 : 0);
    block.setU32(Offsets::BaudRate, baudRate(values.number(u"SERIAL_BAUDRATE", 7)));
    block.setU8(Offsets::Parity, static_cast<quint32>(values.number(u"SERIAL_PARITY", 0)));
    // Stop-bit index 1 is stored as 2; any other index is stored as it stands, so 0 stays 0 and 2
    // stays 2.
    const qint32 stopBits = values.number(u"SERIAL_STOPBITS", 0);
    block.setU8(Offsets::StopBits, stopBits == 1 ? 2 : static_cast<quint32>(stopBits));
    block.setU8(Offsets::DataBits, values.is(u"SERIAL_DATABITS", u"0") ? 7 : 8);

    // A text of 512 characters or more fills the field and carries no terminator.
    block.setText8(Offsets::GsmText, Offsets::GsmTextWidth, gsmText(values));

    // The two position words are written only when the switch is on; when off they keep their
    // previous content, which is 0 after Reset_Parameters.
    if (values.is(u"MQTT_Enable_Reprogram", u"1")) {
        block.setU16(Offsets::ReprogramPosition, ParameterBlock::ReprogramPositionOn);
        block.setU16(Offsets::ReprogramPositionCopy, ParameterBlock::ReprogramPositionOn);
    }
    block.setU8(Offsets::ReprogramValue, static_cast<quint32>(values.number(u"MQTT_Reprogram_Value", 0)));

    // Read once, because it sets the type byte and also decides below whether the access point
    // fields are written.
    const qint32 wifiType = values.number(u"WiFi_Type", 0);
    block.setU8(Offsets::WiFiType, static_cast<quint32>(wifiType));
    block.setAddress(Offsets::WiFiIp, values.octets(u"WiFi_IP", {192, 168, 0, 100}));
    block.setAddress(Offsets::WiFiMask, values.octets(u"WiFi_SM", {255, 255, 255, 0}));
    block.setAddress(Offsets::WiFiGateway, values.is(u"WiFi_EN_Gateway", u"1")
                                               ? values.octets(u"WiFi_GAT", {192, 168, 0, 1})
                                               : noGateway);
    // Longer names and passwords are cut to their fields; the device reads no more anyway.
    block.setText8(Offsets::WiFiSsid, Offsets::WiFiSsidWidth, values.string(u"WiFi_SSID"));
    block.setText8(Offsets::WiFiPassword, Offsets::WiFiPasswordWidth, values.string(u"WiFi_PWD"));

    // The access point's settings mean nothing to a station; they keep the reset image then.
    if (wifiType == 0) {
        block.setU8(Offsets::AccessPointSecurity, static_cast<quint32>(values.number(u"WiFi_Secure_Type", 0)));
        block.setU8(Offsets::AccessPointDhcpServer, static_cast<quint32>(values.number(u"WiFi_EN_DHCP", 0)));
        block.setU32(Offsets::AccessPointDhcpFirst, addressValue(values.octets(u"WiFi_DHCP_First_IP", {192, 168, 0, 200})));
        block.setU32(Offsets::AccessPointDhcpMask, addressValue(values.octets(u"WiFi_DHCP_SM", {255, 255, 255, 0})));
        block.setU32(Offsets::AccessPointLeaseTime, static_cast<quint32>(values.number(u"WiFi_Lease_Time", 86400)));
        // The compiler's own fallback: ten clients, where the window starts a new configuration at one.
        block.setU8(Offsets::AccessPointMaxClients, static_cast<quint32>(values.number(u"WiFi_Max_Client", 9)) + 1);
        // Channel 0 means automatic: the channel byte becomes 0 and the auto-channel byte 1. Any
        // other channel sets the auto-channel byte to 0.
        const qint32 channel = values.number(u"WiFi_Channel", 1);
        block.setU8(Offsets::AccessPointChannel, static_cast<quint32>(channel));
        block.setU8(Offsets::AccessPointAutoChannel, channel == 0 ? 1 : 0);
    }
}

// Only the texts and plain values are set here; the offsets and lengths of the texts are left for
// Layout_MQTT_Block. That layout must run after this call and before Write_MQTT_Block, which
// refuses settings changed since they were laid out.
void readMqttSettings(const ParGenValues &values, MqttBlock &mqtt)
{
    TMQTT &settings = mqtt.MQTT;
    TMQTTPacket_ConnectData &connect = settings.Connect_Data;
    // The converters keep the low bits of the number read: a port of 70000 becomes 70000 & 0xFFFF
    // = 4464, and -1 read as u8 becomes 255.
    const auto u8 = [&values](QStringView name, qint32 defaultValue) {
        return static_cast<quint8>(static_cast<quint32>(values.number(name, defaultValue)) & 0xFFu);
    };
    const auto u16 = [&values](QStringView name, qint32 defaultValue) {
        return static_cast<quint16>(static_cast<quint32>(values.number(name, defaultValue)) & 0xFFFFu);
    };
    const auto u32 = [&values](QStringView name, qint32 defaultValue) {
        return static_cast<quint32>(values.number(name, defaultValue));
    };

    settings.Server_Address = values.string(u"MQTT_Server_URL");
    settings.Server_Port = u16(u"MQTT_Server_Port", 1883);
    connect.ClientID.CString = values.string(u"MQTT_Client_ID");
    connect.KeepAliveInterval = u16(u"MQTT_Keep_Alive", 0);
    connect.CleanSession = u8(u"MQTT_Clean_Session", 0);
    connect.WillFlag = u8(u"MQTT_WillFlag", 0);
    connect.Will.TopicName.CString = values.string(u"MQTT_Will_Topic_Name");
    connect.Will.WillMessage.CString = values.string(u"MQTT_Will_Message");
    connect.Will.Retained = u8(u"MQTT_Will_Retained", 0);
    connect.Will.QoS = u8(u"MQTT_Will_QoS", 0);
    settings.onconnectFlag = u8(u"MQTT_PublishTopicConnection", 0);
    settings.onconnect.topicName.CString = values.string(u"MQTT_Connection_Topic_Name");
    settings.onconnect.conn_message.CString = values.string(u"MQTT_Connection_Message");
    settings.onconnect.reteined = u8(u"MQTT_Connection_Retained", 0);
    connect.Username.CString = values.string(u"MQTT_Username");
    connect.Password.CString = values.string(u"MQTT_Password");
    settings.Time_Poll = u32(u"MQTT_ASync_Send_Time", 10);
    // Read with the same exact comparison as in readParameters, so the reprogram position and the
    // extra subscribe rule are switched together.
    mqtt.reprogramEnabled = values.is(u"MQTT_Enable_Reprogram", u"1");
    mqtt.reprogramTopic = values.string(u"MQTT_Reprogram_Topic");
    settings.TLS_Flag = u32(u"TLS_Enable", 0);
    settings.TLS_Server_Authentication = u32(u"TLS_En_Server_Auth", 0);
    settings.TLS_Server_Cert = values.string(u"TLS_Server_Auth_Certificate");
    settings.TLS_Client_Authentication = u32(u"TLS_En_Client_Auth", 0);
    settings.TLS_Client_Cert = values.string(u"TLS_Client_Auth_Certificate");
    settings.TLS_Client_Key = values.string(u"TLS_Client_Auth_Key");
    settings.TLS_Client_Key_Pass = values.string(u"TLS_Client_Auth_Key_Password");
    settings.NTP_Server_Address = values.string(u"NTP_Server_URL");
    settings.NTP_Server_Poll = u32(u"NTP_Poll_Time", 1000);
}
}

UserText Read_ParGen(const QString &path, ParameterBlock &parameters, MqttBlock &mqtt)
{
    // A missing file returns no error and leaves both blocks untouched.
    if (!QFileInfo::exists(path))
        return {};
    const XmlReadResult document = readXmlFile(path);
    // Both failure returns happen before either block is written.
    if (!document.ok())
        return cannotRead(path, document.describeError());
    const ParGenValues values(*document.root);
    readParameters(values, parameters);
    readMqttSettings(values, mqtt);
    return {};
}
