#pragma once

#include "core/compiler/MqttRecords.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

// Where the device finds each field of the MQTT configuration block's header (bank2.bin); the
// compiler and the image inspector both use these names.
namespace MqttOffsets {
inline constexpr int Mode = 0;
inline constexpr int Time_Poll = 4;
inline constexpr int Server_Address = 8;
inline constexpr int Server_Port = 12;
inline constexpr int Connect_Struct_ID = 14;
inline constexpr int Connect_Struct_Version = 18;
inline constexpr int MQTTVersion = 22;
inline constexpr int ClientID = 23;
inline constexpr int KeepAliveInterval = 35;
inline constexpr int CleanSession = 37;
inline constexpr int WillFlag = 38;
inline constexpr int Will_Struct_ID = 39;
inline constexpr int Will_Struct_Version = 43;
inline constexpr int Will_TopicName = 47;
inline constexpr int Will_WillMessage = 59;
inline constexpr int Will_Retained = 71;
inline constexpr int Will_QoS = 72;
inline constexpr int Username = 73;
inline constexpr int Password = 85;
inline constexpr int Topic_Filter_Count = 97;
inline constexpr int Topic_Filters = 101;
inline constexpr int Topic_Filter_QoS = 105;
inline constexpr int Subscribe_Data = 109;
inline constexpr int Publish_Topic_Count = 113;
inline constexpr int Publish_Data = 117;
inline constexpr int TLS_Flag = 121;
inline constexpr int TLS_Server_Authentication = 125;
inline constexpr int TLS_Server_Cert = 129;
inline constexpr int TLS_Server_Cert_Len = 133;
inline constexpr int TLS_Client_Authentication = 137;
inline constexpr int TLS_Client_Cert = 141;
inline constexpr int TLS_Client_Cert_Len = 145;
inline constexpr int TLS_Client_Key = 149;
inline constexpr int TLS_Client_Key_Len = 153;
inline constexpr int TLS_Client_Key_Password = 157;
inline constexpr int TLS_Client_Key_Pass = 161;
inline constexpr int NTP_Server_Address = 165;
inline constexpr int NTP_Server_Poll = 169;
inline constexpr int onconnectFlag = 173;
inline constexpr int onconnect_topicName = 174;
inline constexpr int onconnect_conn_message = 186;
inline constexpr int onconnect_reteined = 198;
inline constexpr int onconnect_qos = 199;
inline constexpr int topic_answer_dali = 200;
// The zero byte every pointer to an empty text points at.
inline constexpr int EmptyString = 212;
inline constexpr int HeaderSize = 213;

inline constexpr int TripleSize = 12;
inline constexpr int QoSEntrySize = 4;
inline constexpr int SubscribeRecordSize = 27;
inline constexpr int PublishRecordSize = 49;

// Subscribe-rule record.
inline constexpr int Sub_Position = 0;
inline constexpr int Sub_Length = 4;
inline constexpr int Sub_Type_SubData = 8;
inline constexpr int Sub_Input_Template = 12;
inline constexpr int Sub_Output_Template = 16;
inline constexpr int Sub_IP_Address = 20;
inline constexpr int Sub_Port = 24;
inline constexpr int Sub_Proto = 26;

// Publish-rule record.
inline constexpr int Pub_Description = 0;
inline constexpr int Pub_Publish_Topic = 4;
inline constexpr int Pub_Retained = 16;
inline constexpr int Pub_QoS = 17;
inline constexpr int Pub_Input_Template = 21;
inline constexpr int Pub_Output_Template = 25;
inline constexpr int Pub_Source_IP_Address = 29;
inline constexpr int Pub_Position = 33;
inline constexpr int Pub_Length = 37;
inline constexpr int Pub_Type_Data = 39;
inline constexpr int Pub_Timer = 41;
inline constexpr int Pub_Options = 45;
}

// The second device image: the MQTT client settings and the publish and subscribe rules, laid
// out as the device uses them in its memory, every pointer an absolute device address.
class MqttBlock {
public:
    // The device address the block is loaded at; also stored in the parameter block.
    static constexpr quint32 BaseAddress = 0x80000;
    // Each section of the topics file gives at most this many rules.
    static constexpr int MaximumRules = 50;

    MqttBlock() { Reset_MQTT(); }

    void Reset_MQTT();

    // Assigns every offset and length and the two counts, in the order the block is written.
    void Layout_MQTT_Block();
    // The length of the block as last laid out; the block is never padded.
    qint64 blockLength() const { return m_blockLength; }

    // Writes the laid-out block into buffer at position with every pointer based on
    // baseAddress. Returns the position after its last byte, or nothing - having written
    // nothing - when the buffer has no room for the whole block. Also nothing when the settings
    // no longer match their layout (an item, length or count changed since): what was written
    // then stays inside the block's laid-out length and is not a block.
    std::optional<qint64> Write_MQTT_Block(quint32 baseAddress, std::span<char> buffer, qint64 position) const;

    // The text without its line feeds and carriage returns.
    static QString Strip_Line_Breaks(const QString &text);

    TMQTT MQTT;
    // Remote reprogramming as set in ParGen.xml; when on, the topics add one subscribe rule.
    bool reprogramEnabled = false;
    QString reprogramTopic;

private:
    qint64 m_blockLength = MqttOffsets::HeaderSize;
};
