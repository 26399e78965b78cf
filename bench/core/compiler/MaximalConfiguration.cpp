/*
 * Builds the two XML files of a configuration with every field at its largest and writes them into
 * a folder. An ordered list of element names and texts becomes the children of a Par_Gen root in
 * ParGen.xml. Then 50 publish and 50 subscribe rows, each a row element carrying its fields as
 * attributes, fill MQTT_Set_Topic.xml. filled and pem make the long texts, octet the address
 * parts, and saved writes a document and turns a failure into a message. ParGen.xml is written
 * first, and a failure there stops before the second file.
 */
#include "MaximalConfiguration.h"

#include "core/base/FileSaving.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QDomDocument>

using namespace Qt::StringLiterals;

namespace {
// A text of exactly length characters built by repeating pattern.
QString filled(const QString &pattern, int length)
{
    // Repeats pattern once more than fits whole, then cuts: for gateway-hall- (13 characters) and
    // 31, 31 / 13 + 1 = 3 copies give 39 characters, cut to 31. The pattern must not be empty, as
    // its size is the divisor.
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

// A PEM block of about size bytes: 64-character lines ended by CR LF, as pasted into the window.
QString pem(const QString &label, int size)
{
    QString text = u"-----BEGIN "_s + label + u"-----\r\n"_s;
    const QString footer = u"-----END "_s + label + u"-----"_s;
    const QString base64 = u"MIIFazCCA1OgAwIBAgIRAIIQz7DSQONZRGPgu2OCiwAwDQYJKoZIhvcNAQELBQAw"_s;
    // Each line costs 66 characters and is added only while the footer still fits within size, so
    // the result never exceeds it: for CERTIFICATE the header is 29 and the footer 25 characters,
    // 61 lines fit, and the block is 29 + 61 * 66 + 25 = 4080 characters for size 4096, the footer
    // without a line end.
    while (text.size() + footer.size() + 66 <= size)
        text += base64 + u"\r\n"_s;
    return text + footer;
}

// Writes an address part as decimal text with no range check; every caller here passes 0 to 255.
QString octet(int i)
{
    return QString::number(i);
}
}

namespace {
// Returns an empty text when saveXmlFile reports no failure; otherwise a fresh TextTable filled
// only by Default_Texts formats it, so no other table is involved.
QString saved(const QDomDocument &document, const QString &path)
{
    const UserText failure = saveXmlFile(document, path);
    if (failure.isEmpty())
        return {};
    TextTable english;
    english.Default_Texts();
    return english.format(failure);
}
}

QString writeMaximalConfiguration(const QString &folder)
{
    // mkpath also succeeds when the folder already exists, so an existing folder is reused.
    if (!QDir().mkpath(folder))
        return u"Cannot create "_s + folder;

    // A list rather than a map, so the elements appear in the file in exactly this order.
    QList<std::pair<QString, QString>> values = {
        {u"Select_Device"_s, u"2"_s},
        {u"Eth_Conn_Device_Name"_s, filled(u"gateway-hall-"_s, 31)},
        {u"Eth_Conn_DHCP_Cable"_s, u"1"_s},
        {u"Eth_Conn_DHCP_WiFi"_s, u"1"_s},
        {u"Eth_Conn_Enable_DNS"_s, u"1"_s},
    };
    for (int i = 1; i <= 4; ++i)
        values.append({u"Eth_Conn_Primary_DNS%1"_s.arg(i), octet(i)});
    for (int i = 1; i <= 4; ++i)
        values.append({u"Eth_Conn_Secondary_DNS%1"_s.arg(i), octet(10 + i)});
    values += {
        {u"MQTT_Server_URL"_s, filled(u"mqtt-broker.plant-floor.example.test/"_s, 128)},
        {u"MQTT_Server_Port"_s, u"8883"_s},
        {u"MQTT_Client_ID"_s, filled(u"qh41058-gateway-"_s, 64)},
        {u"MQTT_Keep_Alive"_s, u"120"_s},
        {u"MQTT_Clean_Session"_s, u"1"_s},
        {u"MQTT_WillFlag"_s, u"1"_s},
        {u"MQTT_Will_Topic_Name"_s, filled(u"plant/hall-7/gateway/status/"_s, 128)},
        {u"MQTT_Will_Message"_s, filled(u"{\"state\":\"offline\",\"reason\":\"connection lost\"} "_s, 256)},
        {u"MQTT_Will_Retained"_s, u"1"_s},
        {u"MQTT_Will_QoS"_s, u"2"_s},
        {u"MQTT_PublishTopicConnection"_s, u"1"_s},
        {u"MQTT_Connection_Topic_Name"_s, filled(u"plant/hall-7/gateway/status/"_s, 128)},
        {u"MQTT_Connection_Message"_s, filled(u"{\"state\":\"online\",\"température\":\"°C\"} "_s, 256)},
        {u"MQTT_Connection_Retained"_s, u"1"_s},
        {u"MQTT_Username"_s, filled(u"commissioning-engineer-"_s, 64)},
        {u"MQTT_Password"_s, filled(u"correct horse battery staple\r\n"_s, 128)},
        {u"MQTT_ASync_Send_Time"_s, u"10"_s},
        {u"MQTT_Topic_DALI_Answer"_s, filled(u"dali/answer/"_s, 64)},
        {u"MQTT_Enable_Reprogram"_s, u"1"_s},
        {u"MQTT_Reprogram_Topic"_s, filled(u"plant/hall-7/gateway/reprogram/"_s, 128)},
        {u"MQTT_Reprogram_Value"_s, u"255"_s},
    };
    // Each address expands to four elements numbered 1 to 4, one per part: Ethernet_IP1 to
    // Ethernet_IP4 get 10, 20, 30 and 40.
    for (const auto &[prefix, octets] : {std::pair{u"Ethernet_IP"_s, QList<int>{10, 20, 30, 40}},
                                         std::pair{u"Ethernet_SM"_s, QList<int>{255, 255, 255, 0}},
                                         std::pair{u"Ethernet_GAT"_s, QList<int>{10, 20, 30, 1}}}) {
        for (int i = 0; i < 4; ++i)
            values.append({prefix + QString::number(i + 1), octet(octets[i])});
    }
    values.append({u"Ethernet_EN_GAT"_s, u"1"_s});
    values.append({u"WiFi_Type"_s, u"0"_s});
    // Appends, in this order, prefix IP1 to IP4 with 101 to 104, prefix SM1 to SM4 with 255, the
    // gateway switch set to 1, then prefix GAT1 to GAT4 with 1 to 4; it captures values by
    // reference, so both calls must run before the list is read below.
    const auto block = [&values](const QString &prefix, const QString &gatewaySwitch) {
        for (const QString &part : {u"IP"_s, u"SM"_s}) {
            for (int i = 1; i <= 4; ++i)
                values.append({prefix + part + QString::number(i), octet(part == u"SM" ? 255 : 100 + i)});
        }
        values.append({gatewaySwitch, u"1"_s});
        for (int i = 1; i <= 4; ++i)
            values.append({prefix + u"GAT"_s + QString::number(i), octet(i)});
    };
    block(u"WiFi_"_s, u"WiFi_EN_Gateway"_s);
    block(u"WiFi_IP2_"_s, u"WiFi_IP2_EN_Gateway"_s);
    values += {
        {u"WiFi_SSID"_s, filled(u"plant-floor-wlan-"_s, 32)},
        {u"WiFi_PWD"_s, filled(u"wpa2-passphrase-"_s, 64)},
        {u"WiFi_Secure_Type"_s, u"2"_s},
        {u"WiFi_EN_DHCP"_s, u"1"_s},
    };
    for (int i = 1; i <= 4; ++i)
        values.append({u"WiFi_DHCP_First_IP%1"_s.arg(i), octet(200 + i)});
    for (int i = 1; i <= 4; ++i)
        values.append({u"WiFi_DHCP_SM%1"_s.arg(i), octet(255)});
    values += {
        {u"WiFi_Lease_Time"_s, u"86400"_s},
        {u"WiFi_Max_Client"_s, u"9"_s},
        {u"WiFi_Channel"_s, u"11"_s},
        {u"TLS_Enable"_s, u"1"_s},
        {u"TLS_En_Server_Auth"_s, u"1"_s},
        {u"TLS_Server_Auth_Certificate"_s, pem(u"CERTIFICATE"_s, 4096)},
        {u"TLS_En_Client_Auth"_s, u"1"_s},
        {u"TLS_Client_Auth_Certificate"_s, pem(u"CERTIFICATE"_s, 4096)},
        {u"TLS_Client_Auth_Key"_s, pem(u"PRIVATE KEY"_s, 4096)},
        {u"TLS_Client_Auth_Key_Password"_s, filled(u"key-password-"_s, 64)},
        {u"NTP_Server_URL"_s, filled(u"ntp.plant-floor.example.test/"_s, 128)},
        {u"NTP_Poll_Time"_s, u"3600"_s},
        {u"SERIAL_SERIAL"_s, u"1"_s},
        {u"SERIAL_BAUDRATE"_s, u"7"_s},
        {u"SERIAL_PARITY"_s, u"2"_s},
        {u"SERIAL_STOPBITS"_s, u"1"_s},
        {u"SERIAL_DATABITS"_s, u"1"_s},
        {u"GSM_GPRS_PIN"_s, u"12345678"_s},
        {u"GSM_GPRS_APN"_s, filled(u"internet.provider.example/"_s, 64)},
        {u"GSM_GPRS_AUTHTYPE"_s, u"PAP or CHAP"_s},
        {u"GSM_GPRS_USERNAME"_s, filled(u"apn-user-"_s, 32)},
        {u"GSM_GPRS_PASSWORD"_s, filled(u"apn-pass-"_s, 32)},
    };

    QDomDocument parGen;
    QDomElement root = parGen.createElement(u"Par_Gen"_s);
    parGen.appendChild(root);
    // The comment is appended to the document, not to root, so it follows the root element in the
    // file.
    parGen.appendChild(parGen.createComment(u"SW_VERSION = 1.006"_s));
    for (const auto &[name, value] : values) {
        QDomElement element = parGen.createElement(name);
        if (!value.isEmpty())
            element.appendChild(parGen.createTextNode(value));
        root.appendChild(element);
    }
    // A failure here returns before MQTT_Set_Topic.xml is touched.
    if (QString failure = saved(parGen, QDir(folder).filePath(u"ParGen.xml"_s)); !failure.isEmpty())
        return failure;

    // Filled to 512 characters, each template holds several copies of this pattern with its
    // placeholders and is cut wherever the 512th character falls.
    const QString templatePattern = u"{\"gateway\":\"hall-7\",\"register\":$ADDR$,\"value\":$VALUE$,\"unit\":\"°C\",\"time\":\"$TIME$\"} "_s;
    QDomDocument topics;
    QDomElement topicsRoot = topics.createElement(u"MQTT_Set_Topic"_s);
    topics.appendChild(topicsRoot);
    topics.appendChild(topics.createComment(u"SW_VERSION = 1.006"_s));
    QDomElement publish = topics.createElement(u"MQTT_Publish"_s);
    QDomElement subscribe = topics.createElement(u"MQTT_Subscribe"_s);
    topicsRoot.appendChild(publish);
    topicsRoot.appendChild(subscribe);
    for (int rule = 1; rule <= 50; ++rule) {
        // Zero-padded to two digits: rule 7 gives 07, rule 50 stays 50; it goes into the topic and
        // into the Position of a publish row.
        const QString number = QString::number(rule).rightJustified(2, u'0');
        QDomElement row = topics.createElement(u"row"_s);
        // Attributes are set in the listed order; publish rows carry the three On flags and Time,
        // which subscribe rows lack.
        for (const auto &[name, value] : QList<std::pair<QString, QString>>{
                 {u"Topic"_s, filled(u"plant/hall-7/gateway/publish/%1/"_s.arg(number), 64)},
                 {u"Retained"_s, u"Y"_s}, {u"QoS"_s, u"1"_s}, {u"DataType"_s, u"Int"_s}, {u"Dimension"_s, u"2"_s},
                 {u"Position"_s, number}, {u"IPAddress"_s, QString()}, {u"FormatHex"_s, u"N"_s},
                 {u"InputTemplate"_s, filled(templatePattern, 512)}, {u"Template"_s, filled(templatePattern, 512)},
                 {u"OnChange"_s, u"N"_s}, {u"OnCMD"_s, u"N"_s}, {u"OnTimer"_s, u"N"_s}, {u"Time"_s, QString()},
                 {u"Mnemonic"_s, filled(u"Température sonde %1 - "_s.arg(number), 64)}})
            row.setAttribute(name, value);
        publish.appendChild(row);

        QDomElement subscribeRow = topics.createElement(u"row"_s);
        // Subscribe rows have Port and EthType instead, QoS 2, and a Template that starts with
        // $VALUE$ and CR LF before the pattern, still cut to 512 characters.
        for (const auto &[name, value] : QList<std::pair<QString, QString>>{
                 {u"Topic"_s, filled(u"plant/hall-7/gateway/subscribe/%1/"_s.arg(number), 64)},
                 {u"Retained"_s, QString()}, {u"QoS"_s, u"2"_s}, {u"DataType"_s, QString()}, {u"Dimension"_s, QString()},
                 {u"Position"_s, QString()}, {u"IPAddress"_s, QString()}, {u"Port"_s, QString()}, {u"EthType"_s, QString()},
                 {u"InputTemplate"_s, filled(templatePattern, 512)}, {u"FormatHex"_s, u"Y"_s},
                 {u"Template"_s, filled(u"$VALUE$\r\n"_s + templatePattern, 512)},
                 {u"Mnemonic"_s, filled(u"Set point %1 - "_s.arg(number), 64)}})
            subscribeRow.setAttribute(name, value);
        subscribe.appendChild(subscribeRow);
    }
    return saved(topics, QDir(folder).filePath(u"MQTT_Set_Topic.xml"_s));
}
