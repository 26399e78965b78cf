#include "MqttBlock.h"

#include "core/compiler/ByteWriter.h"

#include <limits>

using namespace MqttOffsets;

void MqttBlock::Reset_MQTT()
{
    MQTT = TMQTT{};
    reprogramEnabled = false;
    reprogramTopic.clear();
    m_blockLength = HeaderSize;
}

QString MqttBlock::Strip_Line_Breaks(const QString &text)
{
    QString stripped = text;
    stripped.remove(u'\n');
    stripped.remove(u'\r');
    return stripped;
}

namespace {
// Hands out the offsets of the items after the header, in the order they are written. It counts
// in 64 bits so that a block far too large for the device is measured, not wrapped; such a
// block is refused before anything is written.
class RunningOffset {
public:
    qint64 value = HeaderSize;

    quint32 here() const { return static_cast<quint32>(qMin<qint64>(value, std::numeric_limits<quint32>::max())); }

    // A text reached through a plain pointer: an empty one points at the empty-string byte.
    quint32 place(const QString &text)
    {
        if (text.isEmpty())
            return EmptyString;
        const quint32 at = here();
        value += utf8Length(text) + 1;
        return at;
    }

    // A text with its length beside the pointer; an empty one points at the empty-string byte.
    void place(const QString &text, quint32 &add, quint32 &length)
    {
        length = static_cast<quint32>(qMin<qint64>(utf8Length(text), std::numeric_limits<quint32>::max()));
        add = place(text);
    }

    // A string triple: an empty text has neither address nor length.
    void place(TMQTTString &string)
    {
        if (string.CString.isEmpty()) {
            string.Address = 0;
            string.Len = 0;
            return;
        }
        const qint64 length = utf8Length(string.CString);
        string.Address = here();
        string.Len = static_cast<qint32>(qMin<qint64>(length, std::numeric_limits<qint32>::max()));
        value += length + 1;
    }

    quint32 reserve(qint64 bytes)
    {
        const quint32 at = here();
        value += bytes;
        return at;
    }
};
}

void MqttBlock::Layout_MQTT_Block()
{
    RunningOffset running;
    TMQTTPacket_ConnectData &connect = MQTT.Connect_Data;

    MQTT.Server_Address_Add = running.place(MQTT.Server_Address);
    running.place(connect.ClientID);
    running.place(connect.Will.TopicName);
    running.place(connect.Will.WillMessage);
    running.place(connect.Username);
    running.place(connect.Password);
    running.place(MQTT.TLS_Server_Cert, MQTT.TLS_Server_Cert_Add, MQTT.TLS_Server_Cert_Len);
    running.place(MQTT.TLS_Client_Cert, MQTT.TLS_Client_Cert_Add, MQTT.TLS_Client_Cert_Len);
    running.place(MQTT.TLS_Client_Key, MQTT.TLS_Client_Key_Add, MQTT.TLS_Client_Key_Len);
    MQTT.TLS_Client_Key_Add_Pass = running.place(MQTT.TLS_Client_Key_Pass);
    MQTT.NTP_Server_Address_Add = running.place(MQTT.NTP_Server_Address);
    running.place(MQTT.onconnect.topicName);
    running.place(MQTT.onconnect.conn_message);
    running.place(MQTT.topic_answer_dali);

    const qsizetype subscribeRules = MQTT.Subscribe_Data.size();
    if (subscribeRules > 0) {
        MQTT.Topic_Filter_Count = static_cast<qint32>(subscribeRules);
        MQTT.Topic_Filters_Add = running.reserve(qint64(TripleSize) * subscribeRules);
        for (TMQTTString &topic : MQTT.Topic_Filters)
            running.place(topic);
        MQTT.Topic_Filter_QoS_Add = running.here();
        running.reserve(qint64(QoSEntrySize) * subscribeRules);
        MQTT.Subscribe_Data_Add = running.reserve(qint64(SubscribeRecordSize) * subscribeRules);
        for (TMQTT_Subscribe_Data &rule : MQTT.Subscribe_Data) {
            rule.Input_Template_Add = running.place(rule.Input_Template);
            rule.Output_Template_Add = running.place(rule.Output_Template);
        }
    } else {
        MQTT.Topic_Filter_Count = 0;
        MQTT.Topic_Filters_Add = 0;
        MQTT.Topic_Filter_QoS_Add = 0;
        MQTT.Subscribe_Data_Add = 0;
    }

    const qsizetype publishRules = MQTT.Publish_Data.size();
    if (publishRules > 0) {
        MQTT.Publish_Topic_Count = static_cast<qint32>(publishRules);
        MQTT.Publish_Data_Add = running.reserve(qint64(PublishRecordSize) * publishRules);
        for (TMQTT_Publish_Data &rule : MQTT.Publish_Data) {
            rule.Desc_Add = running.place(rule.Description);
            running.place(rule.Publish_Topic);
            rule.Input_Template_Add = running.place(rule.Input_Template);
            rule.Output_Template_Add = running.place(rule.Output_Template);
        }
    } else {
        MQTT.Publish_Topic_Count = 0;
        MQTT.Publish_Data_Add = 0;
    }

    m_blockLength = running.value;
}

std::optional<qint64> MqttBlock::Write_MQTT_Block(quint32 baseAddress, std::span<char> buffer, qint64 position) const
{
    if (position < 0 || position > qint64(buffer.size()) || m_blockLength > qint64(buffer.size()) - position)
        return std::nullopt;
    // The writer sees only the block's own bytes: whatever goes wrong, nothing lands after it.
    ByteWriter out(buffer.subspan(static_cast<size_t>(position), static_cast<size_t>(m_blockLength)));
    const TMQTTPacket_ConnectData &connect = MQTT.Connect_Data;
    const auto pointer = [baseAddress](quint32 offset) { return baseAddress + offset; };
    const auto triple = [&out, &pointer](qint64 at, const TMQTTString &string) {
        if (string.Address == 0) {
            out.fill(at, TripleSize, 0);
            return;
        }
        out.putU32(at, pointer(string.Address));
        out.putU32(at + 4, static_cast<quint32>(string.Len));
        out.putU32(at + 8, pointer(string.Address));
    };
    const auto structId = [&out](qint64 at, const char (&id)[4]) { out.putBytes(at, id, 4); };

    out.putU32(Mode, MQTT.Mode);
    out.putU32(Time_Poll, MQTT.Time_Poll);
    out.putU32(Server_Address, pointer(MQTT.Server_Address_Add));
    out.putU16(Server_Port, MQTT.Server_Port);
    structId(Connect_Struct_ID, connect.Struct_ID);
    out.putU32(Connect_Struct_Version, static_cast<quint32>(connect.Struct_Version));
    out.putU8(MQTTVersion, connect.MQTTVersion);
    triple(ClientID, connect.ClientID);
    out.putU16(KeepAliveInterval, connect.KeepAliveInterval);
    out.putU8(CleanSession, connect.CleanSession);
    out.putU8(WillFlag, connect.WillFlag);
    structId(Will_Struct_ID, connect.Will.Struct_ID);
    out.putU32(Will_Struct_Version, static_cast<quint32>(connect.Will.Struct_Version));
    triple(Will_TopicName, connect.Will.TopicName);
    triple(Will_WillMessage, connect.Will.WillMessage);
    out.putU8(Will_Retained, connect.Will.Retained);
    out.putU8(Will_QoS, connect.Will.QoS);
    triple(Username, connect.Username);
    triple(Password, connect.Password);
    out.putU32(Topic_Filter_Count, static_cast<quint32>(MQTT.Topic_Filter_Count));
    out.putU32(Topic_Filters, pointer(MQTT.Topic_Filters_Add));
    out.putU32(Topic_Filter_QoS, pointer(MQTT.Topic_Filter_QoS_Add));
    out.putU32(Subscribe_Data, pointer(MQTT.Subscribe_Data_Add));
    out.putU32(Publish_Topic_Count, static_cast<quint32>(MQTT.Publish_Topic_Count));
    out.putU32(Publish_Data, pointer(MQTT.Publish_Data_Add));
    out.putU32(TLS_Flag, MQTT.TLS_Flag);
    out.putU32(TLS_Server_Authentication, MQTT.TLS_Server_Authentication);
    out.putU32(TLS_Server_Cert, pointer(MQTT.TLS_Server_Cert_Add));
    out.putU32(TLS_Server_Cert_Len, MQTT.TLS_Server_Cert_Len);
    out.putU32(TLS_Client_Authentication, MQTT.TLS_Client_Authentication);
    out.putU32(TLS_Client_Cert, pointer(MQTT.TLS_Client_Cert_Add));
    out.putU32(TLS_Client_Cert_Len, MQTT.TLS_Client_Cert_Len);
    out.putU32(TLS_Client_Key, pointer(MQTT.TLS_Client_Key_Add));
    out.putU32(TLS_Client_Key_Len, MQTT.TLS_Client_Key_Len);
    out.putU32(TLS_Client_Key_Password, MQTT.TLS_Client_Key_Password);
    out.putU32(TLS_Client_Key_Pass, pointer(MQTT.TLS_Client_Key_Add_Pass));
    out.putU32(NTP_Server_Address, pointer(MQTT.NTP_Server_Address_Add));
    out.putU32(NTP_Server_Poll, MQTT.NTP_Server_Poll);
    out.putU8(onconnectFlag, MQTT.onconnectFlag);
    triple(onconnect_topicName, MQTT.onconnect.topicName);
    triple(onconnect_conn_message, MQTT.onconnect.conn_message);
    out.putU8(onconnect_reteined, MQTT.onconnect.reteined);
    out.putU8(onconnect_qos, MQTT.onconnect.qos);
    triple(topic_answer_dali, MQTT.topic_answer_dali);
    out.putU8(EmptyString, 0);

    // The items after the header, in exactly the order the layout handed out their offsets.
    qint64 cursor = HeaderSize;
    const auto text = [&out, &cursor](const QString &value) {
        if (value.isEmpty())
            return;
        const qint64 written = out.putUtf8(cursor, value);
        if (written < 0)
            return;
        cursor += written;
        out.putU8(cursor++, 0);
    };

    text(MQTT.Server_Address);
    text(connect.ClientID.CString);
    text(connect.Will.TopicName.CString);
    text(connect.Will.WillMessage.CString);
    text(connect.Username.CString);
    text(connect.Password.CString);
    text(MQTT.TLS_Server_Cert);
    text(MQTT.TLS_Client_Cert);
    text(MQTT.TLS_Client_Key);
    text(MQTT.TLS_Client_Key_Pass);
    text(MQTT.NTP_Server_Address);
    text(MQTT.onconnect.topicName.CString);
    text(MQTT.onconnect.conn_message.CString);
    text(MQTT.topic_answer_dali.CString);

    const qsizetype subscribeRules = MQTT.Subscribe_Data.size();
    if (subscribeRules > 0) {
        for (qsizetype i = 0; i < subscribeRules; ++i, cursor += TripleSize)
            triple(cursor, MQTT.Topic_Filters.value(i));
        for (const TMQTTString &topic : MQTT.Topic_Filters)
            text(topic.CString);
        for (qsizetype i = 0; i < subscribeRules; ++i, cursor += QoSEntrySize)
            out.putU32(cursor, static_cast<quint32>(MQTT.Topic_Filter_QoS.value(i)));
        for (const TMQTT_Subscribe_Data &rule : MQTT.Subscribe_Data) {
            out.putU32(cursor + Sub_Position, rule.Position);
            out.putU32(cursor + Sub_Length, rule.Length);
            out.putU32(cursor + Sub_Type_SubData, rule.Type_SubData);
            out.putU32(cursor + Sub_Input_Template, pointer(rule.Input_Template_Add));
            out.putU32(cursor + Sub_Output_Template, pointer(rule.Output_Template_Add));
            out.putU32(cursor + Sub_IP_Address, rule.IP_Address);
            out.putU16(cursor + Sub_Port, rule.Port);
            out.putU8(cursor + Sub_Proto, rule.Proto);
            cursor += SubscribeRecordSize;
        }
        for (const TMQTT_Subscribe_Data &rule : MQTT.Subscribe_Data) {
            text(rule.Input_Template);
            text(rule.Output_Template);
        }
    }

    if (!MQTT.Publish_Data.isEmpty()) {
        for (const TMQTT_Publish_Data &rule : MQTT.Publish_Data) {
            out.putU32(cursor + Pub_Description, pointer(rule.Desc_Add));
            triple(cursor + Pub_Publish_Topic, rule.Publish_Topic);
            out.putU8(cursor + Pub_Retained, rule.Retained);
            out.putU32(cursor + Pub_QoS, static_cast<quint32>(rule.QoS));
            out.putU32(cursor + Pub_Input_Template, pointer(rule.Input_Template_Add));
            out.putU32(cursor + Pub_Output_Template, pointer(rule.Output_Template_Add));
            out.putU32(cursor + Pub_Source_IP_Address, rule.Source_IP_Address);
            out.putU32(cursor + Pub_Position, rule.Position);
            out.putU16(cursor + Pub_Length, rule.Length);
            out.putU16(cursor + Pub_Type_Data, rule.Type_Data);
            out.putU32(cursor + Pub_Timer, rule.Timer);
            out.putU32(cursor + Pub_Options, rule.Options);
            cursor += PublishRecordSize;
        }
        for (const TMQTT_Publish_Data &rule : MQTT.Publish_Data) {
            text(rule.Description);
            text(rule.Publish_Topic.CString);
            text(rule.Input_Template);
            text(rule.Output_Template);
        }
    }

    // A block that does not end where the layout said was changed after it was laid out; its
    // pointers cannot be trusted.
    if (out.overflowed() || cursor != m_blockLength)
        return std::nullopt;
    return position + m_blockLength;
}
