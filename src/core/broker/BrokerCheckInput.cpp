/*
 * Gathers what a broker check needs from the configuration. fromParameters copies the MQTT and TLS
 * settings by parameter name. readTopics loads the topic file into fresh publish and subscribe
 * tables, then lists each rule row's topic with its row and the caption that reports name it by. A
 * load problem is kept as a worded message rather than ending the read, and the lists are filled
 * from whatever the tables hold.
 */
#include "BrokerCheckInput.h"

#include "core/compiler/MqttBlock.h"
#include "core/params/ParameterSet.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

using namespace Qt::StringLiterals;

namespace {
// Captions the report names fields and tabs by.
constexpr int publishTabText = 733;
constexpr int subscribeTabText = 734;
constexpr int reprogramTopicText = 4238;
}

BrokerCheckInput BrokerCheckInput::fromParameters(const ParameterSet &values)
{
    BrokerCheckInput input;
    // Port and keep-alive are copied as text; no number is read from them here.
    input.server = values.text(u"MQTT_Server_URL");
    input.portText = values.text(u"MQTT_Server_Port");
    input.clientId = values.text(u"MQTT_Client_ID");
    input.keepAliveText = values.text(u"MQTT_Keep_Alive");
    input.cleanSession = values.flag(u"MQTT_Clean_Session");
    input.willFlag = values.flag(u"MQTT_WillFlag");
    input.willTopic = values.text(u"MQTT_Will_Topic_Name");
    input.willMessage = values.text(u"MQTT_Will_Message");
    input.willRetained = values.flag(u"MQTT_Will_Retained");
    input.willQos = values.index(u"MQTT_Will_QoS");
    input.publishOnConnection = values.flag(u"MQTT_PublishTopicConnection");
    input.connectionTopic = values.text(u"MQTT_Connection_Topic_Name");
    input.connectionMessage = values.text(u"MQTT_Connection_Message");
    input.connectionRetained = values.flag(u"MQTT_Connection_Retained");
    input.userName = values.text(u"MQTT_Username");
    input.password = values.text(u"MQTT_Password");
    input.tls = values.flag(u"TLS_Enable");
    input.serverAuthentication = values.flag(u"TLS_En_Server_Auth");
    input.serverCertificate = values.text(u"TLS_Server_Auth_Certificate");
    input.clientAuthentication = values.flag(u"TLS_En_Client_Auth");
    input.clientCertificate = values.text(u"TLS_Client_Auth_Certificate");
    input.clientKey = values.text(u"TLS_Client_Auth_Key");
    input.clientKeyPassword = values.text(u"TLS_Client_Auth_Key_Password");
    return input;
}

void BrokerCheckInput::readTopics(const QString &topicsPath, const ParameterSet &values, const TextTable &texts)
{
    // Local tables: the loaded rows last only for this call, and only the extracted topics remain.
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    const TopicLoadReport loaded = TopicFile::load(topicsPath, publish, subscribe);
    topicsProblem = loaded.message(texts);

    // The topics as the compiled device gets them: without line breaks.
    const int publishEnd = publish.endOfRules();
    const int subscribeEnd = subscribe.endOfRules();
    // Row 0 is skipped, and rows run up to but not including endOfRules: an endOfRules of 4 gives
    // rows 1, 2 and 3. The lists are appended to, never cleared.
    for (int row = 1; row < publishEnd; ++row)
        publishTopics.append({row, publishTabText, MqttBlock::Strip_Line_Breaks(publish.cell(TopicTable::topicColumn, row)), {}});
    for (int row = 1; row < subscribeEnd; ++row) {
        // The QoS is taken as the cell's text, unchecked.
        subscriptions.append({row, subscribeTabText,
            MqttBlock::Strip_Line_Breaks(subscribe.cell(TopicTable::topicColumn, row)),
            subscribe.cell(subscribe.qosColumn(), row)});
    }
    // The device subscribes to the reprogramming topic too, with QoS 0.
    if (values.flag(u"MQTT_Enable_Reprogram"))
        subscriptions.append({0, reprogramTopicText, values.text(u"MQTT_Reprogram_Topic"), u"0"_s});
}
