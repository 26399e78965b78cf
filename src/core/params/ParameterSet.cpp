/*
 * Builds, once per process, the fixed table of the 108 communication values and a tag-to-position
 * hash over it, and keeps one Value per definition in each ParameterSet. Named accessors find the
 * tag through position(), assert in debug builds that the definition's kind suits the accessor,
 * and then call the same by-position accessors that code walking all values uses directly. The
 * table's append order is the position order, so definitions(), positions() and every set's
 * m_values share one index. A new set starts from each definition's default, and newConfiguration
 * changes one of them.
 */
#include "ParameterSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// A Text value; without a default text it starts at, and falls back to, the empty string.
ParameterDefinition text(const QString &tag, const QString &defaultText = {})
{
    ParameterDefinition definition;
    definition.tag = tag;
    definition.kind = ParameterKind::Text;
    definition.defaultText = defaultText;
    return definition;
}

// Flags carry no default, because the constructor starts every flag clear; the reading only
// decides which stored text counts as on.
ParameterDefinition flag(const QString &tag, FlagReading reading)
{
    ParameterDefinition definition;
    definition.tag = tag;
    definition.kind = ParameterKind::Flag;
    definition.flagReading = reading;
    return definition;
}

// A list with fixed items; defaultIndex counts from 0 into items, so choice(tag, {"0", "1", "2"},
// 0) starts on "0".
ParameterDefinition choice(const QString &tag, const QStringList &items, int defaultIndex)
{
    ParameterDefinition definition;
    definition.tag = tag;
    definition.kind = ParameterKind::IndexChoice;
    definition.items = items;
    definition.defaultIndex = defaultIndex;
    return definition;
}

// Both bounds are included, so 5145 to 5148 gives four item indices and itemCount() returns 4.
ParameterDefinition translatedChoice(const QString &tag, int firstText, int lastText, int defaultIndex)
{
    ParameterDefinition definition;
    definition.tag = tag;
    definition.kind = ParameterKind::IndexChoice;
    for (int index = firstText; index <= lastText; ++index)
        definition.itemTextIndices.append(index);
    definition.defaultIndex = defaultIndex;
    return definition;
}

// Four address bytes "<prefix>1" ... "<prefix>4".
void addBytes(QList<ParameterDefinition> &list, const QString &prefix, const QStringList &defaults)
{
    // defaults must hold at least four entries. For prefix Ethernet_IP this appends Ethernet_IP1
    // to Ethernet_IP4 with the defaults 192, 168, 0 and 10.
    for (int byte = 0; byte < 4; ++byte)
        list.append(text(prefix + QString::number(byte + 1), defaults.at(byte)));
}

QList<ParameterDefinition> makeDefinitions()
{
    const QStringList mask = { u"255"_s, u"255"_s, u"255"_s, u"0"_s };
    const QStringList gateway = { u"192"_s, u"168"_s, u"0"_s, u"1"_s };
    constexpr FlagReading exact = FlagReading::ExactlyOne;
    constexpr FlagReading integer = FlagReading::IntegerOne;

    QList<ParameterDefinition> list;
    // The appends below run in ParGen.xml element order, and that order is each value's position;
    // adding a value shifts every later position, so Count must change with it.
    list.reserve(ParameterSet::Count);

    list.append(choice(u"Select_Device"_s,
        { u"Only Ethernet Cable "_s, u"Ethernet Cable + Wi-Fi"_s, u"Ethernet Cable + Mobile Connection"_s }, 0));

    list.append(text(u"Eth_Conn_Device_Name"_s));
    list.append(flag(u"Eth_Conn_DHCP_Cable"_s, exact));
    list.append(flag(u"Eth_Conn_DHCP_WiFi"_s, exact));
    list.append(flag(u"Eth_Conn_Enable_DNS"_s, exact));
    addBytes(list, u"Eth_Conn_Primary_DNS"_s, { u"8"_s, u"8"_s, u"8"_s, u"8"_s });
    addBytes(list, u"Eth_Conn_Secondary_DNS"_s, { u"8"_s, u"8"_s, u"8"_s, u"8"_s });

    list.append(text(u"MQTT_Server_URL"_s));
    list.append(text(u"MQTT_Server_Port"_s, u"1883"_s));
    list.append(text(u"MQTT_Client_ID"_s));
    list.append(text(u"MQTT_Keep_Alive"_s));
    list.append(flag(u"MQTT_Clean_Session"_s, exact));
    list.append(flag(u"MQTT_WillFlag"_s, exact));
    list.append(text(u"MQTT_Will_Topic_Name"_s));
    list.append(text(u"MQTT_Will_Message"_s));
    list.append(flag(u"MQTT_Will_Retained"_s, exact));
    list.append(choice(u"MQTT_Will_QoS"_s, { u"0"_s, u"1"_s, u"2"_s }, 0));
    list.append(flag(u"MQTT_PublishTopicConnection"_s, exact));
    list.append(text(u"MQTT_Connection_Topic_Name"_s));
    list.append(text(u"MQTT_Connection_Message"_s));
    list.append(flag(u"MQTT_Connection_Retained"_s, exact));
    list.append(text(u"MQTT_Username"_s));
    list.append(text(u"MQTT_Password"_s));
    list.append(text(u"MQTT_ASync_Send_Time"_s));
    list.append(text(u"MQTT_Topic_DALI_Answer"_s));
    list.append(flag(u"MQTT_Enable_Reprogram"_s, exact));
    list.append(text(u"MQTT_Reprogram_Topic"_s));
    list.append(text(u"MQTT_Reprogram_Value"_s));

    addBytes(list, u"Ethernet_IP"_s, { u"192"_s, u"168"_s, u"0"_s, u"10"_s });
    addBytes(list, u"Ethernet_SM"_s, mask);
    addBytes(list, u"Ethernet_GAT"_s, gateway);
    list.append(flag(u"Ethernet_EN_GAT"_s, exact));

    list.append(translatedChoice(u"WiFi_Type"_s, 5103, 5104, 0));
    addBytes(list, u"WiFi_IP"_s, { u"192"_s, u"168"_s, u"0"_s, u"100"_s });
    addBytes(list, u"WiFi_SM"_s, mask);
    // One of the six flags read with the integer rule: the two Wi-Fi gateway flags, the DHCP flag
    // and the three TLS flags. Every other flag uses the exact rule.
    list.append(flag(u"WiFi_EN_Gateway"_s, integer));
    addBytes(list, u"WiFi_GAT"_s, gateway);
    addBytes(list, u"WiFi_IP2_IP"_s, { u"192"_s, u"168"_s, u"0"_s, u"110"_s });
    addBytes(list, u"WiFi_IP2_SM"_s, mask);
    list.append(flag(u"WiFi_IP2_EN_Gateway"_s, integer));
    addBytes(list, u"WiFi_IP2_GAT"_s, gateway);
    list.append(text(u"WiFi_SSID"_s));
    list.append(text(u"WiFi_PWD"_s));
    list.append(translatedChoice(u"WiFi_Secure_Type"_s, 5145, 5148, 0));
    list.append(flag(u"WiFi_EN_DHCP"_s, integer));
    addBytes(list, u"WiFi_DHCP_First_IP"_s, { u"192"_s, u"168"_s, u"0"_s, u"200"_s });
    addBytes(list, u"WiFi_DHCP_SM"_s, mask);
    list.append(text(u"WiFi_Lease_Time"_s, u"86400"_s));
    QStringList clients;
    // The items are the texts "1" to "10", so default index 0 means one client and index 9 means
    // ten.
    for (int count = 1; count <= 10; ++count)
        clients.append(QString::number(count));
    list.append(choice(u"WiFi_Max_Client"_s, clients, 0));
    // Index 0 is Auto Search; a new configuration starts on channel 1.
    list.append(translatedChoice(u"WiFi_Channel"_s, 5167, 5178, 1));

    list.append(flag(u"TLS_Enable"_s, integer));
    list.append(flag(u"TLS_En_Server_Auth"_s, integer));
    list.append(text(u"TLS_Server_Auth_Certificate"_s));
    list.append(flag(u"TLS_En_Client_Auth"_s, integer));
    list.append(text(u"TLS_Client_Auth_Certificate"_s));
    list.append(text(u"TLS_Client_Auth_Key"_s));
    list.append(text(u"TLS_Client_Auth_Key_Password"_s));

    list.append(text(u"NTP_Server_URL"_s));
    list.append(text(u"NTP_Poll_Time"_s));

    list.append(choice(u"SERIAL_SERIAL"_s, { u"RS232"_s, u"RS485"_s }, 0));
    // Default index 7 selects "115200".
    list.append(choice(u"SERIAL_BAUDRATE"_s,
        { u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s }, 7));
    list.append(choice(u"SERIAL_PARITY"_s, { u"NONE"_s, u"ODD"_s, u"EVEN"_s }, 0));
    list.append(choice(u"SERIAL_STOPBITS"_s, { u"1 Stop Bits"_s, u"2 Stop Bits"_s }, 0));
    // Default index 1 selects "8 Data Bits".
    list.append(choice(u"SERIAL_DATABITS"_s, { u"7 Data Bits"_s, u"8 Data Bits"_s }, 1));

    list.append(text(u"GSM_GPRS_PIN"_s));
    list.append(text(u"GSM_GPRS_APN"_s));
    // Stored by its item text, so these items are never translated.
    ParameterDefinition authType;
    // Built by hand because none of the helpers makes a TextChoice; its default is the text
    // "None", and its index stays 0 and is not read by the text accessors.
    authType.tag = u"GSM_GPRS_AUTHTYPE"_s;
    authType.kind = ParameterKind::TextChoice;
    authType.items = { u"None"_s, u"PAP"_s, u"CHAP"_s, u"PAP or CHAP"_s };
    authType.defaultText = u"None"_s;
    list.append(authType);
    list.append(text(u"GSM_GPRS_USERNAME"_s));
    list.append(text(u"GSM_GPRS_PASSWORD"_s));

    // Debug builds stop here when the appends and Count disagree; the list above holds exactly
    // 108.
    Q_ASSERT(list.size() == ParameterSet::Count);
    return list;
}

const QHash<QString, int> &positions()
{
    // Built once on first use. insert would keep only the last position of a repeated tag, so tags
    // must stay unique in the table.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> result;
        const QList<ParameterDefinition> &list = ParameterSet::definitions();
        for (int position = 0; position < list.size(); ++position)
            result.insert(list.at(position).tag, position);
        return result;
    }();
    return table;
}
}

ParameterSet::ParameterSet()
{
    // Each Value holds text, index and flag whatever its kind, and the defaulted == compares all
    // three. The constructor therefore gives the unused fields fixed starting values: text is the
    // default text (empty for flags and index choices), index is the default index only for
    // IndexChoice and 0 otherwise, and flag is clear.
    const QList<ParameterDefinition> &list = definitions();
    m_values.reserve(list.size());
    for (const ParameterDefinition &definition : list) {
        Value value;
        value.text = definition.defaultText;
        value.index = definition.kind == ParameterKind::IndexChoice ? definition.defaultIndex : 0;
        m_values.append(value);
    }
}

// Differs from a default-constructed set only in MQTT_ASync_Send_Time, which holds "10" instead of
// the empty default text.
ParameterSet ParameterSet::newConfiguration()
{
    ParameterSet values;
    values.setText(u"MQTT_ASync_Send_Time", u"10"_s);
    return values;
}

const QList<ParameterDefinition> &ParameterSet::definitions()
{
    // Shared by every set. A function-local static is initialised once, even when several threads
    // make the first call together.
    static const QList<ParameterDefinition> list = makeDefinitions();
    return list;
}

int ParameterSet::position(QStringView tag)
{
    // The view is copied to a QString for the hash lookup; an unknown tag yields -1.
    return positions().value(tag.toString(), -1);
}

const ParameterDefinition &ParameterSet::definition(QStringView tag)
{
    const int at = position(tag);
    Q_ASSERT_X(at >= 0, "ParameterSet::definition", "unknown tag");
    return definitions().at(at);
}

int ParameterSet::checkedPosition(QStringView tag, ParameterKind expected, ParameterKind alsoAllowed)
{
    // Both checks are assertions, so they run only in debug builds. Accessors that allow a single
    // kind pass it twice, as flag and index do.
    const int at = position(tag);
    Q_ASSERT_X(at >= 0, "ParameterSet", "unknown tag");
    Q_ASSERT_X(definitions().at(at).kind == expected || definitions().at(at).kind == alsoAllowed, "ParameterSet",
        "value read as the wrong kind");
    return at;
}

QString ParameterSet::text(QStringView tag) const
{
    // TextChoice values are read here too, as the selected item's text, such as "PAP" for
    // GSM_GPRS_AUTHTYPE.
    return textAt(checkedPosition(tag, ParameterKind::Text, ParameterKind::TextChoice));
}

void ParameterSet::setText(QStringView tag, const QString &value)
{
    setTextAt(checkedPosition(tag, ParameterKind::Text, ParameterKind::TextChoice), value);
}

bool ParameterSet::flag(QStringView tag) const
{
    return flagAt(checkedPosition(tag, ParameterKind::Flag, ParameterKind::Flag));
}

void ParameterSet::setFlag(QStringView tag, bool value)
{
    setFlagAt(checkedPosition(tag, ParameterKind::Flag, ParameterKind::Flag), value);
}

int ParameterSet::index(QStringView tag) const
{
    return indexAt(checkedPosition(tag, ParameterKind::IndexChoice, ParameterKind::IndexChoice));
}

void ParameterSet::setIndex(QStringView tag, int value)
{
    setIndexAt(checkedPosition(tag, ParameterKind::IndexChoice, ParameterKind::IndexChoice), value);
}
