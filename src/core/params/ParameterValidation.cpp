#include "ParameterValidation.h"

#include "core/base/IntegerReading.h"
#include "core/base/XmlTree.h"
#include "core/compiler/ParameterBlock.h"
#include "core/params/ParameterSet.h"
#include "core/text/TextTable.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {
// A text that is not a number reads as -1, which no range below admits.
bool inRange(const ParameterSet &values, QStringView tag, qint32 lowest, qint32 highest)
{
    const qint32 value = readIntegerOr(values.text(tag), -1);
    return value >= lowest && value <= highest;
}

// Bytes 1 to 4 of "<prefix>1" ... "<prefix>4"; the first wrong byte names its position.
int checkBytes(const ParameterSet &values, const QString &prefix, int firstText)
{
    for (int byte = 0; byte < 4; ++byte) {
        if (!inRange(values, QString(prefix + QString::number(byte + 1)), 0, 255))
            return firstText + byte;
    }
    return 0;
}
}

int Controllo_Dati(const ParameterSet &values)
{
    using namespace ParameterValidation;
    int fault = 0;

    if (values.flag(u"Eth_Conn_Enable_DNS")) {
        if ((fault = checkBytes(values, u"Eth_Conn_Primary_DNS"_s, 5179)))
            return fault;
        if ((fault = checkBytes(values, u"Eth_Conn_Secondary_DNS"_s, 5183)))
            return fault;
    }

    if (values.flag(u"MQTT_Enable_Reprogram") && !inRange(values, u"MQTT_Reprogram_Value", 0, 255))
        return 4242;

    // Checked also when the cable address comes from DHCP: the address is compiled into the
    // device image either way.
    if ((fault = checkBytes(values, u"Ethernet_IP"_s, 576)))
        return fault;
    if ((fault = checkBytes(values, u"Ethernet_SM"_s, 580)))
        return fault;
    if (values.flag(u"Ethernet_EN_GAT") && (fault = checkBytes(values, u"Ethernet_GAT"_s, 584)))
        return fault;

    // Wi-Fi whatever the device type. The second address block is never shown for this device
    // and so never checked.
    if (values.index(u"WiFi_Type") == 0) {
        if ((fault = checkBytes(values, u"WiFi_IP"_s, 5187)))
            return fault;
        if ((fault = checkBytes(values, u"WiFi_SM"_s, 5191)))
            return fault;
        if (values.flag(u"WiFi_EN_Gateway") && (fault = checkBytes(values, u"WiFi_GAT"_s, 5195)))
            return fault;
        if (values.flag(u"WiFi_EN_DHCP")) {
            if ((fault = checkBytes(values, u"WiFi_DHCP_First_IP"_s, 5199)))
                return fault;
            if ((fault = checkBytes(values, u"WiFi_DHCP_SM"_s, 5203)))
                return fault;
            if (!inRange(values, u"WiFi_Lease_Time", 1, 99999999))
                return 5207;
        }
    } else if (!values.flag(u"Eth_Conn_DHCP_WiFi")) {
        if ((fault = checkBytes(values, u"WiFi_IP"_s, 5208)))
            return fault;
        if ((fault = checkBytes(values, u"WiFi_SM"_s, 5212)))
            return fault;
        if (values.flag(u"WiFi_EN_Gateway") && (fault = checkBytes(values, u"WiFi_GAT"_s, 5216)))
            return fault;
    }
    // The device keeps the network name and password in fields of fixed size; a longer text
    // would be cut off in the image without a word.
    if (values.text(u"WiFi_SSID").size() > WiFiSsidMaxLength)
        return WiFiSsidTooLongText;
    if (values.text(u"WiFi_PWD").size() > WiFiPasswordMaxLength)
        return WiFiPasswordTooLongText;

    if (!inRange(values, u"NTP_Poll_Time", 0, 10000000))
        return 618;

    // No selection (-1) counts as one stop bit and no parity.
    if (values.index(u"SERIAL_STOPBITS") > 0 && values.index(u"SERIAL_PARITY") > 0)
        return 4145;

    // The compiler builds the modem's access text from both into a field of 512 characters.
    const QString access = ParameterBlock::gsmAccessLines(values.text(u"GSM_GPRS_PIN"), values.text(u"GSM_GPRS_APN"));
    if (access.size() > ParameterOffsets::GsmTextWidth)
        return 4155;

    if (!ParameterValidation::unstorableTag(values).isEmpty())
        return ParameterValidation::UnstorableText;

    return 0;
}

QString ParameterValidation::unstorableTag(const ParameterSet &values)
{
    const QList<ParameterDefinition> &definitions = ParameterSet::definitions();
    for (int position = 0; position < definitions.size(); ++position) {
        const ParameterKind kind = definitions.at(position).kind;
        if ((kind == ParameterKind::Text || kind == ParameterKind::TextChoice) && !isStorableInXml(values.textAt(position)))
            return definitions.at(position).tag;
    }
    return {};
}

QString ParameterValidation::faultMessage(const ParameterSet &values, int fault, const TextTable &texts)
{
    // The one fault that can lie in any text names the value it lies in.
    if (fault == UnstorableText)
        return texts(fault) + unstorableTag(values);
    return texts(fault);
}
