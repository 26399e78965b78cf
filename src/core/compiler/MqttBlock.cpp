/*
 * Builds the MQTT configuration block in two passes over the settings in MQTT. Layout_MQTT_Block
 * walks the body with Measure, which stores every item's block-relative offset, length and count
 * in the settings and sets m_blockLength. Write_MQTT_Block then puts the header at fixed offsets
 * and walks the same body with Write, which checks each item lands where the layout put it. A
 * settings change between the two passes leaves the layout stale, so Write_MQTT_Block refuses the
 * block. Stored offsets are relative to the block's start; the base address turns them into device
 * pointers only when written.
 */
#include "MqttBlock.h"

#include "core/compiler/ByteWriter.h"

#include <limits>

using namespace MqttOffsets;

// Sets m_blockLength back to the header alone, so a layout has to run again before the body has
// any room.
void MqttBlock::Reset_MQTT()
{
    MQTT = TMQTT{};
    reprogramEnabled = false;
    reprogramTopic.clear();
    m_blockLength = HeaderSize;
}

// Removes every line-break character anywhere in the text, not only at its ends: "a\r\nb" becomes
// "ab".
QString MqttBlock::Strip_Line_Breaks(const QString &text)
{
    QString stripped = text;
    stripped.remove(u'\n');
    stripped.remove(u'\r');
    return stripped;
}

namespace {
// Saturates instead of wrapping: 2^32 + 5 becomes 4294967295. Measure and Write clamp the same
// way, so their results still compare equal.
quint32 clampedU32(qint64 value)
{
    return static_cast<quint32>(qMin<qint64>(value, std::numeric_limits<quint32>::max()));
}

// The same cap for the signed length of a string triple.
qint32 clampedI32(qint64 value)
{
    return static_cast<qint32>(qMin<qint64>(value, std::numeric_limits<qint32>::max()));
}

// The items after the header, in block order. Laying the block out and writing it both take this
// one walk, so an item can only ever be written where the layout placed it. The sink decides what
// a step does: Measure hands out each item's offset and records it (and each length and count)
// in the settings; Write puts each item's bytes at the running position and checks that the
// settings say it belongs there. A record table's contents are written by its record function,
// which only Write calls.
template<typename Settings, typename Sink> void walkBlockBody(Settings &mqtt, Sink &sink)
{
    auto &connect = mqtt.Connect_Data;
    sink.text(mqtt.Server_Address, mqtt.Server_Address_Add);
    sink.string(connect.ClientID);
    sink.string(connect.Will.TopicName);
    sink.string(connect.Will.WillMessage);
    sink.string(connect.Username);
    sink.string(connect.Password);
    sink.text(mqtt.TLS_Server_Cert, mqtt.TLS_Server_Cert_Add, mqtt.TLS_Server_Cert_Len);
    sink.text(mqtt.TLS_Client_Cert, mqtt.TLS_Client_Cert_Add, mqtt.TLS_Client_Cert_Len);
    sink.text(mqtt.TLS_Client_Key, mqtt.TLS_Client_Key_Add, mqtt.TLS_Client_Key_Len);
    sink.text(mqtt.TLS_Client_Key_Pass, mqtt.TLS_Client_Key_Add_Pass);
    sink.text(mqtt.NTP_Server_Address, mqtt.NTP_Server_Address_Add);
    sink.string(mqtt.onconnect.topicName);
    sink.string(mqtt.onconnect.conn_message);
    sink.string(mqtt.topic_answer_dali);

    // The number of subscribe rules sizes all three subscribe tables. Topic_Filters and
    // Topic_Filter_QoS are read with value(i), so an index past their end yields a default entry
    // (a zeroed triple or QoS 0) rather than a fault.
    const qsizetype subscribeRules = mqtt.Subscribe_Data.size();
    sink.count(mqtt.Topic_Filter_Count, subscribeRules);
    if (subscribeRules > 0) {
        sink.table(mqtt.Topic_Filters_Add, subscribeRules, TripleSize, [&mqtt](auto &out, qint64 at, qsizetype i) {
            out.triple(at, mqtt.Topic_Filters.value(i));
        });
        // The filter strings follow all the triples of the table; this loop runs over
        // Topic_Filters' own length, not over the rule count.
        for (auto &topic : mqtt.Topic_Filters)
            sink.string(topic);
        sink.table(mqtt.Topic_Filter_QoS_Add, subscribeRules, QoSEntrySize, [&mqtt](auto &out, qint64 at, qsizetype i) {
            out.putU32(at, static_cast<quint32>(mqtt.Topic_Filter_QoS.value(i)));
        });
        sink.table(mqtt.Subscribe_Data_Add, subscribeRules, SubscribeRecordSize, [&mqtt](auto &out, qint64 at, qsizetype i) {
            const TMQTT_Subscribe_Data &rule = mqtt.Subscribe_Data.at(i);
            out.putU32(at + Sub_Position, rule.Position);
            out.putU32(at + Sub_Length, rule.Length);
            out.putU32(at + Sub_Type_SubData, rule.Type_SubData);
            out.putU32(at + Sub_Input_Template, out.pointer(rule.Input_Template_Add));
            out.putU32(at + Sub_Output_Template, out.pointer(rule.Output_Template_Add));
            out.putU32(at + Sub_IP_Address, rule.IP_Address);
            out.putU16(at + Sub_Port, rule.Port);
            out.putU8(at + Sub_Proto, rule.Proto);
        });
        for (auto &rule : mqtt.Subscribe_Data) {
            sink.text(rule.Input_Template, rule.Input_Template_Add);
            sink.text(rule.Output_Template, rule.Output_Template_Add);
        }
    } else {
        sink.absent(mqtt.Topic_Filters_Add);
        sink.absent(mqtt.Topic_Filter_QoS_Add);
        sink.absent(mqtt.Subscribe_Data_Add);
    }

    const qsizetype publishRules = mqtt.Publish_Data.size();
    sink.count(mqtt.Publish_Topic_Count, publishRules);
    if (publishRules > 0) {
        sink.table(mqtt.Publish_Data_Add, publishRules, PublishRecordSize, [&mqtt](auto &out, qint64 at, qsizetype i) {
            const TMQTT_Publish_Data &rule = mqtt.Publish_Data.at(i);
            out.putU32(at + Pub_Description, out.pointer(rule.Desc_Add));
            out.triple(at + Pub_Publish_Topic, rule.Publish_Topic);
            out.putU8(at + Pub_Retained, rule.Retained);
            out.putU32(at + Pub_QoS, static_cast<quint32>(rule.QoS));
            out.putU32(at + Pub_Input_Template, out.pointer(rule.Input_Template_Add));
            out.putU32(at + Pub_Output_Template, out.pointer(rule.Output_Template_Add));
            out.putU32(at + Pub_Source_IP_Address, rule.Source_IP_Address);
            out.putU32(at + Pub_Position, rule.Position);
            out.putU16(at + Pub_Length, rule.Length);
            out.putU16(at + Pub_Type_Data, rule.Type_Data);
            out.putU32(at + Pub_Timer, rule.Timer);
            out.putU32(at + Pub_Options, rule.Options);
        });
        // Each rule's texts follow the whole record table, in this order; the record function
        // reads their offsets, so these must stay after the table in both passes.
        for (auto &rule : mqtt.Publish_Data) {
            sink.text(rule.Description, rule.Desc_Add);
            sink.string(rule.Publish_Topic);
            sink.text(rule.Input_Template, rule.Input_Template_Add);
            sink.text(rule.Output_Template, rule.Output_Template_Add);
        }
    } else {
        sink.absent(mqtt.Publish_Data_Add);
    }
}

// Lays the block out. It counts in 64 bits so that a block far too large for the device is
// measured, not wrapped; such a block is refused before anything is written.
class Measure {
public:
    // Starts after the fixed header, so the first body item's offset is HeaderSize.
    qint64 position = HeaderSize;

    // A text reached through a plain pointer: an empty one points at the empty-string byte.
    void text(const QString &value, quint32 &add) { add = place(value, utf8Length(value)); }

    // A text with its length beside the pointer.
    void text(const QString &value, quint32 &add, quint32 &length)
    {
        // The length field holds the byte count without the zero byte that place adds.
        const qint64 bytes = utf8Length(value);
        length = clampedU32(bytes);
        add = place(value, bytes);
    }

    // A string triple: an empty text has neither address nor length.
    void string(TMQTTString &triple)
    {
        if (triple.CString.isEmpty()) {
            triple.Address = 0;
            triple.Len = 0;
            return;
        }
        const qint64 bytes = utf8Length(triple.CString);
        triple.Len = clampedI32(bytes);
        triple.Address = place(triple.CString, bytes);
    }

    // Records the table's start and only reserves its space: at position 500 with 3 records of 40
    // bytes, add becomes 500 and position 620.
    template<typename Records> void table(quint32 &add, qsizetype count, qint64 recordSize, Records &&)
    {
        add = here();
        position += recordSize * count;
    }

    // Only records the count; it takes no space in the body.
    void count(qint32 &field, qsizetype value) { field = static_cast<qint32>(value); }
    void absent(quint32 &add) { add = 0; }

private:
    quint32 here() const { return clampedU32(position); }

    // Reserves the UTF-8 bytes plus a zero byte: "abc" at 300 returns 300 and moves position to
    // 304. An empty text takes no space and shares the single empty-string byte.
    quint32 place(const QString &value, qint64 bytes)
    {
        if (value.isEmpty())
            return EmptyString;
        const quint32 at = here();
        position += bytes + 1;
        return at;
    }
};

// Writes the block's body after its layout. Any item the layout placed elsewhere than where the
// walk reaches it marks the block as changed since its layout: its pointers cannot be trusted.
class Write {
public:
    Write(ByteWriter &out, quint32 baseAddress)
        : m_out(out)
        , m_baseAddress(baseAddress)
    {
    }

    // Mirrors Measure's running position; both must advance by identical amounts for every item.
    qint64 position = HeaderSize;
    bool changedSinceLayout = false;

    void text(const QString &value, const quint32 &add)
    {
        // The address is taken before put moves the position, just as place does.
        const quint32 at = value.isEmpty() ? EmptyString : here();
        put(value);
        expect(add == at);
    }

    void text(const QString &value, const quint32 &add, const quint32 &length)
    {
        const quint32 at = value.isEmpty() ? EmptyString : here();
        const qint64 bytes = put(value);
        expect(add == at && length == clampedU32(bytes));
    }

    void string(const TMQTTString &text)
    {
        if (text.CString.isEmpty()) {
            // Writes nothing; the layout must have given this text neither address nor length.
            expect(text.Address == 0 && text.Len == 0);
            return;
        }
        const quint32 at = here();
        const qint64 bytes = put(text.CString);
        expect(text.Address == at && text.Len == clampedI32(bytes));
    }

    template<typename Records> void table(const quint32 &add, qsizetype count, qint64 recordSize, Records &&records)
    {
        // Checks only the table's start; each record is then written at its own position, and
        // position advances by recordSize whatever the record function wrote.
        expect(add == here());
        for (qsizetype i = 0; i < count; ++i, position += recordSize)
            records(*this, position, i);
    }

    // A rule added or removed after the layout shows up here as a count mismatch.
    void count(const qint32 &field, qsizetype value) { expect(field == value); }
    void absent(const quint32 &add) { expect(add == 0); }

    // What a record function writes with.
    quint32 pointer(quint32 offset) const { return m_baseAddress + offset; }
    void putU8(qint64 at, quint32 value) { m_out.putU8(at, value); }
    void putU16(qint64 at, quint32 value) { m_out.putU16(at, value); }
    void putU32(qint64 at, quint32 value) { m_out.putU32(at, value); }
    // An unplaced string is zero-filled across the whole triple; a placed one stores its address,
    // its length, then its address again.
    void triple(qint64 at, const TMQTTString &string)
    {
        if (string.Address == 0) {
            m_out.fill(at, TripleSize, 0);
            return;
        }
        m_out.putU32(at, pointer(string.Address));
        m_out.putU32(at + 4, static_cast<quint32>(string.Len));
        m_out.putU32(at + 8, pointer(string.Address));
    }

private:
    quint32 here() const { return clampedU32(position); }

    // The flag is only ever set, so one misplaced item fails the whole write.
    void expect(bool placed)
    {
        if (!placed)
            changedSinceLayout = true;
    }

    // The text's UTF-8 bytes and its zero byte; an empty text is nothing. Returns the text's
    // length in bytes, or -1 when it did not fit.
    qint64 put(const QString &value)
    {
        if (value.isEmpty())
            return 0;
        const qint64 written = m_out.putUtf8(position, value);
        if (written < 0)
            return -1;
        position += written;
        // The zero byte after each text matches the extra byte place reserves, keeping both
        // positions in step.
        m_out.putU8(position++, 0);
        return written;
    }

    ByteWriter &m_out;
    quint32 m_baseAddress;
};
}

// Changes the settings themselves: every pointer, length and count in MQTT is overwritten by the
// layout.
void MqttBlock::Layout_MQTT_Block()
{
    Measure measure;
    walkBlockBody(MQTT, measure);
    m_blockLength = measure.position;
}

std::optional<qint64> MqttBlock::Write_MQTT_Block(quint32 baseAddress, std::span<char> buffer, qint64 position) const
{
    // The bounds test subtracts rather than adds so it cannot overflow: with a 4096-byte buffer,
    // position 1000 and a 3200-byte block, 3200 exceeds 3096 and nothing is written.
    if (position < 0 || position > qint64(buffer.size()) || m_blockLength > qint64(buffer.size()) - position)
        return std::nullopt;
    // The writer sees only the block's own bytes: whatever goes wrong, nothing lands after it.
    ByteWriter out(buffer.subspan(static_cast<size_t>(position), static_cast<size_t>(m_blockLength)));
    Write write(out, baseAddress);
    const TMQTTPacket_ConnectData &connect = MQTT.Connect_Data;
    const auto pointer = [&write](quint32 offset) { return write.pointer(offset); };
    // Copies exactly four bytes of the identifier, with no terminator.
    const auto structId = [&out](qint64 at, const char (&id)[4]) { out.putBytes(at, id, 4); };

    // Header fields sit at the fixed MqttOffsets positions; only the pointers among them depend on
    // the layout.
    out.putU32(Mode, MQTT.Mode);
    out.putU32(Time_Poll, MQTT.Time_Poll);
    out.putU32(Server_Address, pointer(MQTT.Server_Address_Add));
    out.putU16(Server_Port, MQTT.Server_Port);
    structId(Connect_Struct_ID, connect.Struct_ID);
    out.putU32(Connect_Struct_Version, static_cast<quint32>(connect.Struct_Version));
    out.putU8(MQTTVersion, connect.MQTTVersion);
    write.triple(ClientID, connect.ClientID);
    out.putU16(KeepAliveInterval, connect.KeepAliveInterval);
    out.putU8(CleanSession, connect.CleanSession);
    out.putU8(WillFlag, connect.WillFlag);
    structId(Will_Struct_ID, connect.Will.Struct_ID);
    out.putU32(Will_Struct_Version, static_cast<quint32>(connect.Will.Struct_Version));
    write.triple(Will_TopicName, connect.Will.TopicName);
    write.triple(Will_WillMessage, connect.Will.WillMessage);
    out.putU8(Will_Retained, connect.Will.Retained);
    out.putU8(Will_QoS, connect.Will.QoS);
    write.triple(Username, connect.Username);
    write.triple(Password, connect.Password);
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
    write.triple(onconnect_topicName, MQTT.onconnect.topicName);
    write.triple(onconnect_conn_message, MQTT.onconnect.conn_message);
    out.putU8(onconnect_reteined, MQTT.onconnect.reteined);
    out.putU8(onconnect_qos, MQTT.onconnect.qos);
    write.triple(topic_answer_dali, MQTT.topic_answer_dali);
    // Every empty plain-pointer text points at this byte, so it has to read as zero.
    out.putU8(EmptyString, 0);

    // The body walk writes the texts and tables and checks each against the layout.
    walkBlockBody(MQTT, write);

    // Refuses when a write ran past the block, an item moved since the layout, or the body's
    // length differs from the layout's; bytes already written into the buffer remain there.
    if (out.overflowed() || write.changedSinceLayout || write.position != m_blockLength)
        return std::nullopt;
    // Returns the position just past this block, where the caller may write its next data.
    return position + m_blockLength;
}
