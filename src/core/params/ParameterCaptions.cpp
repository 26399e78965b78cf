/*
 * Builds the fixed list of parameter captions that the comparisons work from. Each caption ties a
 * name to the ParGen elements it covers, the window control that shows it, and the text numbers
 * for its panel, group and row, plus a secret flag. value, address and grouped fill these in for
 * one element, for an address's four bytes, and for one element under a group. caption() turns the
 * numbers into a path of window texts, all() keeps the list in one static copy, and isSecret looks
 * an element up in it.
 */
#include "ParameterCaptions.h"

#include "core/params/ParameterSet.h"
#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
ParameterCaption value(const QString &element, const QString &control, int panel, int caption, bool secret = false)
{
    // No group: the group number is 0, which caption() skips.
    return { element, { element }, control, panel, 0, caption, {}, secret };
}

ParameterCaption address(const QString &prefix, const QString &control, int panel, int group, int caption)
{
    QStringList bytes;
    // Prefix "Ethernet_IP" gives elements Ethernet_IP1 to Ethernet_IP4 under the name
    // "Ethernet_IP", with control "E_Ethernet_IP1", the control name with 1 appended.
    for (int byte = 1; byte <= 4; ++byte)
        bytes.append(prefix + QString::number(byte));
    return { prefix, bytes, control + u'1', panel, group, caption, {}, false };
}

ParameterCaption grouped(const QString &element, const QString &control, int panel, int group, int caption)
{
    // Like value, but the row sits under a group text inside its panel.
    return { element, { element }, control, panel, group, caption, {}, false };
}

// The same texts the parameters window puts on its panels, rows and check boxes.
QList<ParameterCaption> makeCaptions()
{
    // Text numbers of the panel titles, which caption() looks up in the text table.
    constexpr int selectDevice = 4247, connection = 4250, mqtt = 428, ethernet = 455, wifi = 478, tls = 554,
                  ntp = 569, serial = 4136, mobile = 4150;
    // Group text numbers for the two address blocks on the WiFi panel.
    constexpr int wifiAddress1 = 5105, wifiAddress2 = 5122;
    // Caption number 0 makes caption() use the fixed text instead of one looked up in the table.
    ParameterCaption dataBits = value(u"SERIAL_DATABITS"_s, u"CB_Serial_DataBits"_s, serial, 0);
    dataBits.fixedCaption = u"Data Bits"_s;

    // This order is the order in which ParameterComparison reports changes. Entries passed true
    // are secrets, whose values a comparison leaves out unless asked to show them.
    return {
        value(u"Select_Device"_s, u"CB_Select_Device_Device"_s, selectDevice, 4248),
        value(u"Eth_Conn_Device_Name"_s, u"E_EthConn_Device_Name"_s, connection, 4251),
        value(u"Eth_Conn_DHCP_Cable"_s, u"CB_EthConn_En_DHCP_Cable"_s, connection, 4253),
        value(u"Eth_Conn_DHCP_WiFi"_s, u"CB_EthConn_En_DHCP_WiFi"_s, connection, 4255),
        value(u"Eth_Conn_Enable_DNS"_s, u"CB_EthConn_Enable_DNS"_s, connection, 4257),
        address(u"Eth_Conn_Primary_DNS"_s, u"E_EthConn_Pri_DNS_IP"_s, connection, 0, 4263),
        address(u"Eth_Conn_Secondary_DNS"_s, u"E_EthConn_Sec_DNS_IP"_s, connection, 0, 4264),

        value(u"MQTT_Server_URL"_s, u"E_MQTT_Server"_s, mqtt, 429),
        value(u"MQTT_Server_Port"_s, u"E_MQTT_Server_Port"_s, mqtt, 431),
        value(u"MQTT_Client_ID"_s, u"E_MQTT_Client_ID"_s, mqtt, 433),
        value(u"MQTT_Keep_Alive"_s, u"E_MQTT_Keep_Alive"_s, mqtt, 435),
        value(u"MQTT_Clean_Session"_s, u"CB_MQTT_Clean_Session"_s, mqtt, 437),
        value(u"MQTT_WillFlag"_s, u"CB_MQTT_WillFlag"_s, mqtt, 439),
        value(u"MQTT_Will_Topic_Name"_s, u"E_MQTT_Will_TopicName"_s, mqtt, 441),
        value(u"MQTT_Will_Message"_s, u"E_MQTT_Will_Message"_s, mqtt, 443),
        value(u"MQTT_Will_Retained"_s, u"CB_MQTT_Will_Retained"_s, mqtt, 445),
        value(u"MQTT_Will_QoS"_s, u"CB_MQTT_Will_QoS"_s, mqtt, 447),
        value(u"MQTT_PublishTopicConnection"_s, u"CB_MQTT_PublishTopicConnection"_s, mqtt, 4226),
        value(u"MQTT_Connection_Topic_Name"_s, u"E_MQTT_Connection_TopicName"_s, mqtt, 4228),
        value(u"MQTT_Connection_Message"_s, u"E_MQTT_Connection_Message"_s, mqtt, 4230),
        value(u"MQTT_Connection_Retained"_s, u"CB_MQTT_Connection_Retained"_s, mqtt, 4232),
        value(u"MQTT_Username"_s, u"E_MQTT_Username"_s, mqtt, 449),
        value(u"MQTT_Password"_s, u"E_MQTT_Password"_s, mqtt, 451, true),
        value(u"MQTT_ASync_Send_Time"_s, u"E_MQTT_ASync_Send_Time"_s, mqtt, 453),
        value(u"MQTT_Topic_DALI_Answer"_s, u"E_MQTT_TopicDALIAns"_s, mqtt, 4234),
        value(u"MQTT_Enable_Reprogram"_s, u"CB_MQTT_Enable_ReProgram"_s, mqtt, 4236),
        value(u"MQTT_Reprogram_Topic"_s, u"E_MQTT_Reprogram_Topic"_s, mqtt, 4238),
        value(u"MQTT_Reprogram_Value"_s, u"E_MQTT_Reproram_Value"_s, mqtt, 4240),

        address(u"Ethernet_IP"_s, u"E_Ethernet_IP"_s, ethernet, 0, 456),
        address(u"Ethernet_SM"_s, u"E_Ethernet_SM"_s, ethernet, 0, 461),
        address(u"Ethernet_GAT"_s, u"E_Ethernet_GAT"_s, ethernet, 0, 466),
        value(u"Ethernet_EN_GAT"_s, u"CB_Ethernet_En_GAT"_s, ethernet, 466),

        value(u"WiFi_Type"_s, u"CB_WiFi2_Type"_s, wifi, 5101),
        address(u"WiFi_IP"_s, u"E_WiFi2_IP1_IP"_s, wifi, wifiAddress1, 5106),
        address(u"WiFi_SM"_s, u"E_WiFi2_IP1_SM"_s, wifi, wifiAddress1, 5111),
        grouped(u"WiFi_EN_Gateway"_s, u"CB_WiFi2_IP1_En_GAT"_s, wifi, wifiAddress1, 5116),
        address(u"WiFi_GAT"_s, u"E_WiFi2_IP1_GAT"_s, wifi, wifiAddress1, 5116),
        address(u"WiFi_IP2_IP"_s, u"E_WiFi2_IP2_IP"_s, wifi, wifiAddress2, 5123),
        address(u"WiFi_IP2_SM"_s, u"E_WiFi2_IP2_SM"_s, wifi, wifiAddress2, 5128),
        grouped(u"WiFi_IP2_EN_Gateway"_s, u"CB_WiFi2_IP2_En_GAT"_s, wifi, wifiAddress2, 5133),
        address(u"WiFi_IP2_GAT"_s, u"E_WiFi2_IP2_GAT"_s, wifi, wifiAddress2, 5133),
        value(u"WiFi_SSID"_s, u"E_WiFi2_SSID"_s, wifi, 5139),
        value(u"WiFi_PWD"_s, u"E_WiFi2_Password"_s, wifi, 5141, true),
        value(u"WiFi_Secure_Type"_s, u"CB_WiFi2_Secure_Type"_s, wifi, 5143),
        value(u"WiFi_EN_DHCP"_s, u"CB_WiFi2_En_DHCP"_s, wifi, 5149),
        address(u"WiFi_DHCP_First_IP"_s, u"E_WiFi2_DHCP_First_IP"_s, wifi, 0, 5151),
        address(u"WiFi_DHCP_SM"_s, u"E_WiFi2_DHCP_SM"_s, wifi, 0, 5156),
        value(u"WiFi_Lease_Time"_s, u"E_WiFi2_Lease_Time"_s, wifi, 5161),
        value(u"WiFi_Max_Client"_s, u"CB_WiFi2_Max_Client"_s, wifi, 5163),
        value(u"WiFi_Channel"_s, u"CB_WiFi2_Channel"_s, wifi, 5165),

        value(u"TLS_Enable"_s, u"CB_TLS_Enable"_s, tls, 555),
        value(u"TLS_En_Server_Auth"_s, u"CB_TLS_En_Server_Auth"_s, tls, 557),
        value(u"TLS_Server_Auth_Certificate"_s, u"E_TLS_Server_Cert"_s, tls, 559),
        value(u"TLS_En_Client_Auth"_s, u"CB_TLS_En_Client_Auth"_s, tls, 561),
        value(u"TLS_Client_Auth_Certificate"_s, u"E_TLS_Client_Cert"_s, tls, 563),
        value(u"TLS_Client_Auth_Key"_s, u"E_TLS_Client_Cert_Key"_s, tls, 565, true),
        value(u"TLS_Client_Auth_Key_Password"_s, u"E_TLS_Client_Cert_Key_Pass"_s, tls, 567, true),

        value(u"NTP_Server_URL"_s, u"E_NTP_Server_URL"_s, ntp, 570),
        value(u"NTP_Poll_Time"_s, u"E_NTP_Poll_Time"_s, ntp, 572),

        value(u"SERIAL_SERIAL"_s, u"CB_Serial_Serial"_s, serial, 4137),
        value(u"SERIAL_BAUDRATE"_s, u"CB_Serial_Baudrate"_s, serial, 4139),
        value(u"SERIAL_PARITY"_s, u"Cb_Serial_Parity"_s, serial, 4141),
        value(u"SERIAL_STOPBITS"_s, u"CB_Serial_StopBits"_s, serial, 4143),
        dataBits,

        value(u"GSM_GPRS_PIN"_s, u"E_GSM_GPRS_PIN"_s, mobile, 4151, true),
        value(u"GSM_GPRS_APN"_s, u"E_GSM_GPRS_APN"_s, mobile, 4153),
        value(u"GSM_GPRS_AUTHTYPE"_s, u"CB_GSM_GPRS_AuthType"_s, mobile, 4220),
        value(u"GSM_GPRS_USERNAME"_s, u"E_GSM_GPRS_UserName"_s, mobile, 4222),
        value(u"GSM_GPRS_PASSWORD"_s, u"E_GSM_GPRS_Password"_s, mobile, 4224, true),
    };
}
}

QString ParameterCaption::caption(const TextTable &texts) const
{
    // Each text is trimmed and the parts are joined with " > ", so panel P, group G and row R read
    // "P > G > R", or "P > R" when there is no group.
    QStringList parts { texts(panelText).trimmed() };
    if (groupText)
        parts.append(texts(groupText).trimmed());
    parts.append(captionText ? texts(captionText).trimmed() : fixedCaption);
    return parts.join(u" > "_s);
}

const QList<ParameterCaption> &ParameterCaptions::all()
{
    // Built once on first call; ParameterComparison keeps pointers into this list, which stays
    // valid for the whole program.
    static const QList<ParameterCaption> captions = makeCaptions();
    return captions;
}

bool ParameterCaptions::isSecret(QStringView element)
{
    for (const ParameterCaption &entry : all()) {
        // The first caption listing the element decides, and an element in no caption is not
        // secret. Address bytes share their caption's flag, which address() always sets to false.
        if (entry.elements.contains(element))
            return entry.secret;
    }
    return false;
}
