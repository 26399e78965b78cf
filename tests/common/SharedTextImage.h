#pragma once

// An MQTT configuration block that no compile writes but the decoder accepts: every pointer of
// the header leads to the empty text, and about half the image is subscribe rules whose input
// and output templates all lead into one long text that fills the rest. Decoding each pointer's
// text on its own made the work grow with the square of the image.

#include "core/compiler/MqttBlock.h"

#include <QByteArray>
#include <QtEndian>

// size: the image's exact size, at least 300 bytes. stride: how far apart the templates of
// consecutive rules lead into the text - 0 for all at its start. With a positive stride n, rule
// i's input template leads to byte i * n of the text and its output template to byte
// (rules - 1 - i) * n, so the pointers walk into the text both ways; a negative stride swaps the
// two walks, so that the first pointer met leads furthest into the text.
inline QByteArray sharedTextImage(qsizetype size, qsizetype stride = 0)
{
    using namespace MqttOffsets;
    const qsizetype rules = (size - HeaderSize) / 2 / (TripleSize + QoSEntrySize + SubscribeRecordSize);
    const qsizetype topics = HeaderSize;
    const qsizetype qos = topics + rules * TripleSize;
    const qsizetype records = qos + rules * QoSEntrySize;
    const qsizetype text = records + rules * SubscribeRecordSize;
    const auto pointer = [](qsizetype offset) { return quint32(MqttBlock::BaseAddress + offset); };

    QByteArray image(size, '\0');
    const auto put32 = [&image](qsizetype at, quint32 value) { qToLittleEndian(value, image.data() + at); };
    image.replace(Connect_Struct_ID, 4, "MQTC");
    image.replace(Will_Struct_ID, 4, "MQTW");
    for (const int field :
         {Server_Address, TLS_Server_Cert, TLS_Client_Cert, TLS_Client_Key, TLS_Client_Key_Pass, NTP_Server_Address})
        put32(field, pointer(EmptyString));
    put32(Topic_Filter_Count, quint32(rules));
    put32(Topic_Filters, pointer(topics));
    put32(Topic_Filter_QoS, pointer(qos));
    put32(Subscribe_Data, pointer(records));
    put32(Publish_Data, pointer(0));
    // The topics stay twelve zero bytes each: the empty text.
    const qsizetype step = stride < 0 ? -stride : stride;
    for (qsizetype i = 0; i < rules; ++i) {
        const qsizetype ascending = text + i * step;
        const qsizetype descending = text + (rules - 1 - i) * step;
        put32(records + i * SubscribeRecordSize + Sub_Input_Template, pointer(stride < 0 ? descending : ascending));
        put32(records + i * SubscribeRecordSize + Sub_Output_Template, pointer(stride < 0 ? ascending : descending));
    }
    // A printable text, so that the decoding shows it as it stands; the image's last byte ends it.
    for (qsizetype at = text; at < size - 1; ++at)
        image[at] = char('a' + (at - text) % 26);
    return image;
}
