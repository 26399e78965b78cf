/*
 * Decodes a device image, either the parameter block or the MQTT configuration block, into a tree
 * of named, offset-tagged InspectedValue items, and renders that tree as JSON or as indented text.
 * inspect() picks the decoder: an MQTT block by its two struct IDs, a parameter block by its exact
 * size. A decoder that meets something the image cannot hold calls refuse(), which throws a
 * Refusal. inspect() catches it, drops every decoded field, and keeps only the message and offset.
 * The MQTT decoder follows pointers into the image's texts and tables, records the furthest byte
 * any item reaches, and refuses bytes left over after that.
 */
#include "ImageDecoder.h"

#include "core/base/QuotedText.h"
#include "core/compiler/MqttBlock.h"
#include "core/compiler/ParameterBlock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>

using namespace Qt::StringLiterals;

QJsonValue InspectedValue::toJson() const
{
    // A Value returns its stored JSON, a Record becomes an object keyed by child name, and a Table
    // becomes an array in entry order.
    switch (kind) {
    case Kind::Value:
        return value;
    case Kind::Record: {
        QJsonObject object;
        // QJsonObject::insert replaces an existing key, so of two children with the same name only
        // the later one survives in JSON.
        for (const InspectedValue &child : children)
            object.insert(child.name, child.toJson());
        return object;
    }
    case Kind::Table: {
        QJsonArray array;
        for (const InspectedValue &child : children)
            array.append(child.toJson());
        return array;
    }
    }
    return {};
}

QString ImageInspection::imageName() const
{
    switch (image) {
    case Image::ParameterBlock:
        return u"bank1.bin"_s;
    case Image::MqttBlock:
        return u"bank2.bin"_s;
    // An image kind that was not recognised has an empty name.
    case Image::Unknown:
        break;
    }
    return {};
}

QJsonValue ImageInspection::toJson() const
{
    QJsonObject object;
    object.insert(u"image"_s, imageName());
    object.insert(u"size"_s, size);
    QJsonObject fieldObject;
    for (const InspectedValue &field : fields)
        fieldObject.insert(field.name, field.toJson());
    object.insert(u"fields"_s, fieldObject);
    return object;
}

namespace {
void printValue(QString &out, const InspectedValue &item, int indent)
{
    const QString padding(indent, u' ');
    // The "@offset" suffix appears only for offsets of 0 or more, which is why tables set their
    // offset to -1.
    const QString where = item.offset >= 0 ? u" @%1"_s.arg(item.offset) : QString();
    switch (item.kind) {
    case InspectedValue::Kind::Value:
        // For example "  Port @120: 1883", with two more spaces of indent for each level of
        // nesting.
        out += padding + item.name + where + u": "_s + item.display + u'\n';
        break;
    case InspectedValue::Kind::Record:
        out += padding + item.name + where + u":\n"_s;
        for (const InspectedValue &child : item.children)
            printValue(out, child, indent + 2);
        break;
    case InspectedValue::Kind::Table:
        out += padding + item.name + where + u": "_s + QString::number(item.children.size()) + u" entries\n"_s;
        for (const InspectedValue &child : item.children)
            printValue(out, child, indent + 2);
        break;
    }
}
}

QString ImageInspection::toText() const
{
    QString out = imageName() + u", "_s + QString::number(size) + u" bytes\n"_s;
    for (const InspectedValue &field : fields)
        printValue(out, field, 0);
    return out;
}

namespace {
// Ends the inspection: the image does not hold at offset.
struct Refusal {
    qint64 offset;
    QString text;
};

[[noreturn]] void refuse(qint64 offset, const QString &text)
{
    // Unwinds through every decoder frame to inspect(), so no half-built list of fields is ever
    // returned.
    throw Refusal{offset, text};
}

QString hex32(quint32 value)
{
    // Uppercase and zero-padded to eight digits: 0x1A2B becomes "0x00001A2B".
    return u"0x"_s + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

InspectedValue leaf(const QString &name, qint64 offset, const QJsonValue &value, const QString &display)
{
    InspectedValue item;
    item.name = name;
    item.offset = offset;
    item.value = value;
    item.display = display;
    return item;
}

InspectedValue record(const QString &name, qint64 offset, QList<InspectedValue> children)
{
    InspectedValue item;
    item.kind = InspectedValue::Kind::Record;
    item.name = name;
    item.offset = offset;
    item.children = std::move(children);
    return item;
}

// Little-endian reads with no range checks of their own. The MQTT decoder checks the header size,
// pointers and tables before reading, and the parameter block is decoded only at its exact size.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qint64 size() const { return m_bytes.size(); }
    quint8 u8(qint64 at) const { return static_cast<quint8>(m_bytes[at]); }
    quint16 u16(qint64 at) const { return static_cast<quint16>(u8(at) | (u8(at + 1) << 8)); }
    quint32 u32(qint64 at) const
    {
        return quint32(u8(at)) | (quint32(u8(at + 1)) << 8) | (quint32(u8(at + 2)) << 16) | (quint32(u8(at + 3)) << 24);
    }
    qint32 i32(qint64 at) const { return static_cast<qint32>(u32(at)); }
    QByteArrayView bytes(qint64 at, qint64 count) const { return m_bytes.sliced(at, count); }
    // The first zero byte in [at, end), or -1.
    qint64 zeroBetween(qint64 at, qint64 end) const
    {
        const qsizetype found = m_bytes.sliced(at, end - at).indexOf('\0');
        // Offsets returned are absolute within the image, not relative to at.
        return found < 0 ? -1 : at + found;
    }

private:
    QByteArrayView m_bytes;
};

// ---- parameter block ----

InspectedValue number(const Reader &r, const QString &name, qint64 at, int width, const QString &meaning = {})
{
    // A width of 1 or 2 reads that many bytes; any other width reads 4.
    const quint32 value = width == 1 ? r.u8(at) : width == 2 ? r.u16(at) : r.u32(at);
    QString display = QString::number(value);
    if (!meaning.isEmpty())
        display += u" ("_s + meaning + u')';
    return leaf(name, at, qint64(value), display);
}

InspectedValue address(const Reader &r, const QString &name, qint64 at, const QString &meaning = {})
{
    const QString text = u"%1.%2.%3.%4"_s.arg(r.u8(at)).arg(r.u8(at + 1)).arg(r.u8(at + 2)).arg(r.u8(at + 3));
    return leaf(name, at, text, meaning.isEmpty() ? text : text + u" ("_s + meaning + u')');
}

InspectedValue gateway(const Reader &r, const QString &name, qint64 at)
{
    // All four bytes set to 0xFF is shown as "no gateway".
    return address(r, name, at, r.u32(at) == 0xFFFFFFFFu ? u"no gateway"_s : QString());
}

// An 8-bit text in a fixed field: up to the first zero byte or the end of the field.
QString text8(const Reader &r, qint64 at, qint64 width)
{
    const QByteArrayView field = r.bytes(at, width);
    const qsizetype end = field.indexOf('\0');
    // Latin-1 maps each byte to one character, which keeps character positions equal to byte
    // offsets for the GSM field's offsets.
    return QString::fromLatin1(end < 0 ? field : field.first(end));
}

InspectedValue textField(const Reader &r, const QString &name, qint64 at, qint64 width)
{
    const QString text = text8(r, at, width);
    return leaf(name, at, text, quotedOnOneLine(text));
}

InspectedValue gsmText(const Reader &r)
{
    const qint64 at = ParameterOffsets::GsmText;
    const QString text = text8(r, at, ParameterOffsets::GsmTextWidth);
    QList<InspectedValue> parts{leaf(u"Text"_s, at, text, quotedOnOneLine(text))};
    qint64 lineOffset = at;
    // Example: "A=1\r\nB=2" gives A's value at at+2, then the line offset moves by 3 + 2 to at+5,
    // so B's value lies at at+7. The text is cut at the first zero byte, so lines after it are not
    // seen.
    for (const QString &line : text.split(u"\r\n"_s)) {
        const qsizetype equals = line.indexOf(u'=');
        // Lines without '=', or whose '=' is the first character, add no child but still advance
        // the offset.
        if (equals > 0) {
            const QString value = line.mid(equals + 1);
            parts.append(leaf(line.left(equals), lineOffset + equals + 1, value, quotedOnOneLine(value)));
        }
        lineOffset += line.size() + 2;
    }
    return record(u"GSM_Text"_s, at, parts);
}

QList<InspectedValue> inspectParameterBlock(const Reader &r)
{
    namespace O = ParameterOffsets;
    quint32 sum = 0;
    // The byte sum of everything before the checksum field, wrapping modulo 2^32 in the quint32.
    for (qint64 i = 0; i < O::Checksum; ++i)
        sum += r.u8(i);
    if (r.u32(O::Checksum) != sum)
        refuse(O::Checksum, u"the checksum is %1, but the bytes 0-2043 add up to %2"_s.arg(r.u32(O::Checksum)).arg(sum));
    // Checks run in this order: checksum, then block address, then the reprogram copy. The first
    // failure ends the inspection.
    if (r.u32(O::MqttBlockAddress) != MqttBlock::BaseAddress)
        refuse(O::MqttBlockAddress, u"the MQTT block address is %1; the device loads the block at %2"_s
                                        .arg(hex32(r.u32(O::MqttBlockAddress)), hex32(MqttBlock::BaseAddress)));
    if (r.u16(O::ReprogramPosition) != r.u16(O::ReprogramPositionCopy))
        refuse(O::ReprogramPositionCopy, u"the copy of the reprogram position (%1) differs from the position (%2)"_s
                                             .arg(r.u16(O::ReprogramPositionCopy))
                                             .arg(r.u16(O::ReprogramPosition)));

    // Any value other than 1 is shown as RS485.
    const auto serialMeaning = r.u8(O::SerialInterface) == 1 ? u"RS232"_s : u"RS485"_s;
    static const QStringList parities = {u"none"_s, u"odd"_s, u"even"_s};
    QStringList dhcp;
    if (r.u16(O::DhcpFlags) & 1)
        dhcp << u"cable"_s;
    if (r.u16(O::DhcpFlags) & 2)
        dhcp << u"Wi-Fi"_s;
    QStringList eights;
    QJsonArray eightValues;
    for (int i = 0; i < O::FixedEightsWidth; ++i) {
        eights << QString::number(r.u8(O::FixedEights + i));
        eightValues.append(r.u8(O::FixedEights + i));
    }
    const quint8 wifiType = r.u8(O::WiFiType);
    const quint8 stopBits = r.u8(O::StopBits);

    // Fields appear in output in this order. The checksum leaf reports the computed sum, which at
    // this point equals the stored one.
    return {
        number(r, u"Fixed_0"_s, O::Fixed0, 4),
        number(r, u"Fixed_4"_s, O::Fixed4, 4),
        number(r, u"Reprogram_Position"_s, O::ReprogramPosition, 2),
        number(r, u"Reprogram_Position_Copy"_s, O::ReprogramPositionCopy, 2),
        number(r, u"Fixed_12"_s, O::Fixed12, 4),
        address(r, u"Ethernet_IP"_s, O::EthernetIp),
        address(r, u"Ethernet_SM"_s, O::EthernetMask),
        gateway(r, u"Ethernet_GAT"_s, O::EthernetGateway),
        number(r, u"Fixed_52"_s, O::Fixed52, 2),
        number(r, u"Fixed_54"_s, O::Fixed54, 2),
        number(r, u"Fixed_56"_s, O::Fixed56, 2),
        number(r, u"Serial_Interface"_s, O::SerialInterface, 1, serialMeaning),
        number(r, u"Reprogram_Value"_s, O::ReprogramValue, 1),
        number(r, u"Baud_Rate"_s, O::BaudRate, 4),
        number(r, u"Parity"_s, O::Parity, 1, parities.value(r.u8(O::Parity))),
        number(r, u"Stop_Bits"_s, O::StopBits, 1, stopBits == 0 ? u"one stop bit"_s : stopBits == 2 ? u"two stop bits"_s : QString()),
        number(r, u"Data_Bits"_s, O::DataBits, 1),
        leaf(u"Fixed_437"_s, O::FixedEights, eightValues, eights.join(u' ')),
        gsmText(r),
        textField(r, u"WiFi_SSID"_s, O::WiFiSsid, O::WiFiSsidWidth),
        textField(r, u"WiFi_PWD"_s, O::WiFiPassword, O::WiFiPasswordWidth),
        number(r, u"DHCP_Flags"_s, O::DhcpFlags, 2, dhcp.join(u", "_s)),
        number(r, u"AP_DHCP_Server"_s, O::AccessPointDhcpServer, 1),
        number(r, u"AP_Security_Type"_s, O::AccessPointSecurity, 1),
        address(r, u"AP_DHCP_First_IP"_s, O::AccessPointDhcpFirst),
        address(r, u"AP_DHCP_SM"_s, O::AccessPointDhcpMask),
        number(r, u"AP_Lease_Time"_s, O::AccessPointLeaseTime, 4),
        number(r, u"AP_Max_Clients"_s, O::AccessPointMaxClients, 1),
        number(r, u"WiFi_Type"_s, O::WiFiType, 1, wifiType == 0 ? u"access point"_s : wifiType == 1 ? u"station"_s : QString()),
        number(r, u"AP_Channel"_s, O::AccessPointChannel, 1),
        number(r, u"AP_Auto_Channel"_s, O::AccessPointAutoChannel, 1),
        address(r, u"WiFi_IP"_s, O::WiFiIp),
        address(r, u"WiFi_SM"_s, O::WiFiMask),
        gateway(r, u"WiFi_GAT"_s, O::WiFiGateway),
        address(r, u"WiFi_IP2"_s, O::WiFiIp2),
        address(r, u"WiFi_SM2"_s, O::WiFiMask2),
        address(r, u"WiFi_GAT2"_s, O::WiFiGateway2),
        textField(r, u"Device_Name"_s, O::DeviceName, O::DeviceNameWidth),
        address(r, u"Secondary_DNS"_s, O::SecondaryDns),
        address(r, u"Primary_DNS"_s, O::PrimaryDns),
        leaf(u"MQTT_Block_Address"_s, O::MqttBlockAddress, qint64(r.u32(O::MqttBlockAddress)), hex32(r.u32(O::MqttBlockAddress))),
        leaf(u"Checksum"_s, O::Checksum, qint64(sum), QString::number(sum) + u" (verified)"_s),
    };
}

// ---- MQTT configuration block ----

class MqttDecoder {
public:
    explicit MqttDecoder(const Reader &reader)
        : r(reader)
    {
    }

    QList<InspectedValue> decode();

private:
    // Texts longer than this are shown once. Pointers of a block the compiler did not write may
    // all lead into one long text; showing it again for each would make the decoding grow with
    // the square of the image. Shorter texts - above all the empty one that every unused pointer
    // leads to - are shown wherever they are met.
    static constexpr qint64 ShownAgainAtMost = 64;

    // A text reached through a pointer: its image offset, its byte length without the zero byte,
    // and either its decoded content or where it was shown.
    struct Text {
        qint64 offset;
        qint64 length;
        QString text; // empty when shownAt is set
        // Where the text shown in full that ends at the same zero byte begins, when this one is
        // long and such a text was shown before; -1 otherwise.
        qint64 shownAt = -1;
    };

    // The zero byte that ends the text at offset, or -1. Every text met is remembered by its zero
    // byte with the lowest offset that led into it, so no byte is searched twice however many
    // pointers lead into one text.
    qint64 zeroAfter(qint64 offset)
    {
        // m_texts maps each known zero byte to the lowest start that led into it. lower_bound
        // finds the first known zero at or after offset, and if that text starts at or before
        // offset, offset lies inside it.
        const auto known = m_texts.lower_bound(offset);
        if (known != m_texts.end() && known->second <= offset)
            return known->first;
        // The search stops at the known text's start, because every byte from there to its zero
        // has already been scanned.
        const qint64 searched = r.zeroBetween(offset, known == m_texts.end() ? r.size() : known->second);
        if (searched >= 0) {
            m_texts.emplace(searched, offset);
            return searched;
        }
        if (known == m_texts.end())
            return -1;
        // No zero byte before a text already met: this one runs on into it.
        known->second = offset;
        return known->first;
    }

    // The text a pointer leads to: from there to the next zero byte, inside the image and past
    // the header (or the header's empty-string byte).
    Text textAt(qint64 field, quint32 pointer, const QString &name)
    {
        // A pointer below the base address gives a negative offset and is refused. The lowest
        // accepted offset is the header's empty-string byte.
        const qint64 offset = qint64(pointer) - MqttBlock::BaseAddress;
        if (offset < MqttOffsets::EmptyString || offset >= r.size())
            refuse(field, u"the pointer %1 of %2 leads outside the block's texts"_s.arg(hex32(pointer), name));
        const qint64 zero = zeroAfter(offset);
        if (zero < 0)
            refuse(field, u"the text of %1 at offset %2 has no terminating zero byte"_s.arg(name).arg(offset));
        // The reached end includes the terminating zero byte.
        reach(zero + 1);
        Text text{offset, zero - offset, {}};
        // Long texts are shown in full once per zero byte; later pointers into the same zero get
        // shownAt, the start of the text shown first.
        if (text.length > ShownAgainAtMost) {
            if (const auto shown = m_shownTexts.find(zero); shown != m_shownTexts.end()) {
                text.shownAt = shown->second;
                return text;
            }
            m_shownTexts.emplace(zero, offset);
        }
        text.text = QString::fromUtf8(r.bytes(offset, text.length));
        return text;
    }

    // A text as the decoding shows it: in full, or by the offset where it was shown.
    static QString shownText(const Text &text)
    {
        // Three cases: the same start as the shown text; a later start, meaning a tail of it; or
        // an earlier start, meaning a longer text that ends with the shown one.
        if (text.shownAt < 0)
            return quotedOnOneLine(text.text);
        if (text.offset == text.shownAt)
            return u"(the text at offset %1, shown above)"_s.arg(text.offset);
        if (text.offset > text.shownAt)
            return u"(the %1 bytes at offset %2, which end the text at offset %3 shown above)"_s
                .arg(text.length)
                .arg(text.offset)
                .arg(text.shownAt);
        return u"(the %1 bytes at offset %2, which end with the text at offset %3 shown above)"_s
            .arg(text.length)
            .arg(text.offset)
            .arg(text.shownAt);
    }

    // The text's part of a value: the text itself, or its length and where it was shown.
    static void insertText(QJsonObject &value, const Text &text, bool lengthGiven)
    {
        if (text.shownAt < 0) {
            value.insert(u"text"_s, text.text);
            return;
        }
        // When the record already carries its own length field, textLength is left out so the
        // length is not given twice.
        if (!lengthGiven)
            value.insert(u"textLength"_s, text.length);
        value.insert(u"sharedWith"_s, text.shownAt);
    }

    InspectedValue pointerText(const QString &name, qint64 field, quint32 pointer)
    {
        const Text text = textAt(field, pointer, name);
        QJsonObject value{{u"pointer"_s, qint64(pointer)}};
        insertText(value, text, false);
        return leaf(name, field, value, shownText(text) + u" (pointer %1)"_s.arg(hex32(pointer)));
    }

    InspectedValue pointerText(const QString &name, qint64 field)
    {
        return pointerText(name, field, r.u32(field));
    }

    // A pointer with its length in a separate field.
    InspectedValue measuredText(const QString &name, qint64 pointerField, qint64 lengthField)
    {
        const quint32 pointer = r.u32(pointerField);
        const quint32 length = r.u32(lengthField);
        const Text text = textAt(pointerField, pointer, name);
        if (text.length != qint64(length))
            refuse(lengthField, u"the length of %1 is %2, but its text at offset %3 holds %4 bytes"_s
                                    .arg(name)
                                    .arg(length)
                                    .arg(text.offset)
                                    .arg(text.length));
        QJsonObject value{{u"pointer"_s, qint64(pointer)}, {u"length"_s, qint64(length)}};
        insertText(value, text, true);
        return leaf(name, pointerField, value, shownText(text) + u" (pointer %1, length %2)"_s.arg(hex32(pointer)).arg(length));
    }

    // Pointer, length, pointer again; twelve zero bytes for an empty text.
    InspectedValue triple(const QString &name, qint64 at)
    {
        const quint32 pointer = r.u32(at);
        const qint32 length = r.i32(at + 4);
        // All twelve bytes zero is the only encoding of an empty text. A non-zero pointer with
        // length 0 is refused below.
        if (pointer == 0 && length == 0 && r.u32(at + 8) == 0)
            return leaf(name, at, QJsonObject{{u"pointer"_s, 0}, {u"length"_s, 0}, {u"text"_s, QString()}}, u"(empty)"_s);
        if (r.u32(at + 8) != pointer)
            refuse(at + 8, u"the second pointer of %1 (%2) differs from the first (%3)"_s.arg(name, hex32(r.u32(at + 8)), hex32(pointer)));
        const Text text = textAt(at, pointer, name);
        // A negative length can never equal a text length, so it is refused here too.
        if (text.length != qint64(length) || length == 0)
            refuse(at + 4, u"the length of %1 is %2, but its text at offset %3 holds %4 bytes"_s
                               .arg(name)
                               .arg(length)
                               .arg(text.offset)
                               .arg(text.length));
        QJsonObject value{{u"pointer"_s, qint64(pointer)}, {u"length"_s, length}};
        insertText(value, text, true);
        return leaf(name, at, value, shownText(text) + u" (pointer %1, length %2)"_s.arg(hex32(pointer)).arg(length));
    }

    InspectedValue pointerValue(const QString &name, qint64 at)
    {
        return leaf(name, at, qint64(r.u32(at)), hex32(r.u32(at)));
    }

    InspectedValue number(const QString &name, qint64 at, int width, bool isSigned = false)
    {
        // isSigned only affects 4-byte fields; 1- and 2-byte fields are always read unsigned.
        const qint64 value = width == 1 ? r.u8(at) : width == 2 ? r.u16(at) : isSigned ? qint64(r.i32(at)) : qint64(r.u32(at));
        return leaf(name, at, value, QString::number(value));
    }

    InspectedValue structId(const QString &name, qint64 at)
    {
        // The four raw bytes as Latin-1, whatever they hold.
        const QString id = QString::fromLatin1(r.bytes(at, 4));
        return leaf(name, at, id, quotedOnOneLine(id));
    }

    // Where a table of count entries of entrySize bytes starts, checked to lie inside the image.
    qint64 table(qint64 field, qint64 count, int entrySize, const QString &name)
    {
        const qint64 offset = qint64(r.u32(field)) - MqttBlock::BaseAddress;
        // Tables must start after the whole header. offset > size is tested first, so size -
        // offset is never negative. Example: 3 entries of 12 bytes at offset 100 need an image of
        // at least 136 bytes.
        if (offset < MqttOffsets::HeaderSize || offset > r.size() || count * entrySize > r.size() - offset)
            refuse(field, u"the %1 of %2 entries at %3 does not fit in the image"_s.arg(name).arg(count).arg(hex32(r.u32(field))));
        reach(offset + count * entrySize);
        return offset;
    }

    qint64 count(qint64 field, const QString &name)
    {
        const qint32 value = r.i32(field);
        // Zero is accepted, and no table is then read for these rules.
        if (value < 0)
            refuse(field, u"the number of %1 is negative (%2)"_s.arg(name).arg(value));
        return value;
    }

    // m_end starts at HeaderSize and only grows, ending at the furthest byte any item covers.
    void reach(qint64 end) { m_end = qMax(m_end, end); }

    const Reader &r;
    qint64 m_end = MqttOffsets::HeaderSize;
    // The texts met: zero byte -> lowest offset that led into it.
    std::map<qint64, qint64> m_texts;
    // The long texts shown: zero byte -> offset where the text shown in full begins.
    std::map<qint64, qint64> m_shownTexts;
};

QList<InspectedValue> MqttDecoder::decode()
{
    using namespace MqttOffsets;
    // Checked before any read, since Reader does not bound its reads.
    if (r.size() < HeaderSize)
        refuse(r.size(), u"the image ends after %1 bytes, inside the %2-byte header"_s.arg(r.size()).arg(HeaderSize));
    if (r.u8(EmptyString) != 0)
        refuse(EmptyString, u"the empty-string byte is %1, not 0"_s.arg(r.u8(EmptyString)));

    // Braced lists evaluate their elements left to right, so texts are met in this order. The
    // first long text met in this order is the one shown in full.
    QList<InspectedValue> fields{
        number(u"Mode"_s, Mode, 4),
        number(u"Time_Poll"_s, Time_Poll, 4),
        pointerText(u"Server_Address"_s, Server_Address),
        number(u"Server_Port"_s, Server_Port, 2),
        record(u"Connect_Data"_s, Connect_Struct_ID, {
            structId(u"Struct_ID"_s, Connect_Struct_ID),
            number(u"Struct_Version"_s, Connect_Struct_Version, 4, true),
            number(u"MQTTVersion"_s, MQTTVersion, 1),
            triple(u"ClientID"_s, ClientID),
            number(u"KeepAliveInterval"_s, KeepAliveInterval, 2),
            number(u"CleanSession"_s, CleanSession, 1),
            number(u"WillFlag"_s, WillFlag, 1),
            record(u"Will"_s, Will_Struct_ID, {
                structId(u"Struct_ID"_s, Will_Struct_ID),
                number(u"Struct_Version"_s, Will_Struct_Version, 4, true),
                triple(u"TopicName"_s, Will_TopicName),
                triple(u"WillMessage"_s, Will_WillMessage),
                number(u"Retained"_s, Will_Retained, 1),
                number(u"QoS"_s, Will_QoS, 1),
            }),
            triple(u"Username"_s, Username),
            triple(u"Password"_s, Password),
        }),
    };

    // Both counts are validated before their tables are looked at; a negative count ends the
    // inspection here.
    const qint64 subscribeRules = count(Topic_Filter_Count, u"subscribe rules"_s);
    const qint64 publishRules = count(Publish_Topic_Count, u"publish rules"_s);
    fields.append({
        number(u"Topic_Filter_Count"_s, Topic_Filter_Count, 4, true),
        pointerValue(u"Topic_Filters"_s, Topic_Filters),
        pointerValue(u"Topic_Filter_QoS"_s, Topic_Filter_QoS),
        pointerValue(u"Subscribe_Data"_s, Subscribe_Data),
        number(u"Publish_Topic_Count"_s, Publish_Topic_Count, 4, true),
        pointerValue(u"Publish_Data"_s, Publish_Data),
    });
    fields.append({
        number(u"TLS_Flag"_s, TLS_Flag, 4),
        number(u"TLS_Server_Authentication"_s, TLS_Server_Authentication, 4),
        measuredText(u"TLS_Server_Cert"_s, TLS_Server_Cert, TLS_Server_Cert_Len),
        number(u"TLS_Client_Authentication"_s, TLS_Client_Authentication, 4),
        measuredText(u"TLS_Client_Cert"_s, TLS_Client_Cert, TLS_Client_Cert_Len),
        measuredText(u"TLS_Client_Key"_s, TLS_Client_Key, TLS_Client_Key_Len),
        number(u"TLS_Client_Key_Password"_s, TLS_Client_Key_Password, 4),
        pointerText(u"TLS_Client_Key_Pass"_s, TLS_Client_Key_Pass),
        pointerText(u"NTP_Server_Address"_s, NTP_Server_Address),
        number(u"NTP_Server_Poll"_s, NTP_Server_Poll, 4),
        number(u"onconnectFlag"_s, onconnectFlag, 1),
        record(u"onconnect"_s, onconnect_topicName, {
            triple(u"topicName"_s, onconnect_topicName),
            triple(u"conn_message"_s, onconnect_conn_message),
            number(u"reteined"_s, onconnect_reteined, 1),
            number(u"qos"_s, onconnect_qos, 1),
        }),
        triple(u"topic_answer_dali"_s, topic_answer_dali),
    });

    InspectedValue subscribe;
    subscribe.kind = InspectedValue::Kind::Table;
    subscribe.name = u"Subscribe"_s;
    subscribe.offset = -1;
    // Three parallel tables, each of subscribeRules entries. Rule i takes its topic, QoS and
    // record from entry i of each table.
    if (subscribeRules > 0) {
        const qint64 topics = table(Topic_Filters, subscribeRules, TripleSize, u"subscribe-topic table"_s);
        const qint64 qos = table(Topic_Filter_QoS, subscribeRules, QoSEntrySize, u"subscribe-QoS table"_s);
        const qint64 rules = table(Subscribe_Data, subscribeRules, SubscribeRecordSize, u"subscribe-rule table"_s);
        for (qint64 i = 0; i < subscribeRules; ++i) {
            const qint64 at = rules + i * SubscribeRecordSize;
            subscribe.children.append(record(u"[%1]"_s.arg(i), at, {
                triple(u"Topic"_s, topics + i * TripleSize),
                number(u"QoS"_s, qos + i * QoSEntrySize, 4, true),
                number(u"Position"_s, at + Sub_Position, 4),
                number(u"Length"_s, at + Sub_Length, 4),
                number(u"Type_SubData"_s, at + Sub_Type_SubData, 4),
                pointerText(u"Input_Template"_s, at + Sub_Input_Template),
                pointerText(u"Output_Template"_s, at + Sub_Output_Template),
                number(u"IP_Address"_s, at + Sub_IP_Address, 4),
                number(u"Port"_s, at + Sub_Port, 2),
                number(u"Proto"_s, at + Sub_Proto, 1),
            }));
        }
    }
    fields.append(subscribe);

    InspectedValue publish;
    publish.kind = InspectedValue::Kind::Table;
    publish.name = u"Publish"_s;
    publish.offset = -1;
    // Publish rules have a single table, with the topic held inside each record.
    if (publishRules > 0) {
        const qint64 rules = table(Publish_Data, publishRules, PublishRecordSize, u"publish-rule table"_s);
        for (qint64 i = 0; i < publishRules; ++i) {
            const qint64 at = rules + i * PublishRecordSize;
            publish.children.append(record(u"[%1]"_s.arg(i), at, {
                pointerText(u"Description"_s, at + Pub_Description),
                triple(u"Publish_Topic"_s, at + Pub_Publish_Topic),
                number(u"Retained"_s, at + Pub_Retained, 1),
                number(u"QoS"_s, at + Pub_QoS, 4, true),
                pointerText(u"Input_Template"_s, at + Pub_Input_Template),
                pointerText(u"Output_Template"_s, at + Pub_Output_Template),
                number(u"Source_IP_Address"_s, at + Pub_Source_IP_Address, 4),
                number(u"Position"_s, at + Pub_Position, 4),
                number(u"Length"_s, at + Pub_Length, 2),
                number(u"Type_Data"_s, at + Pub_Type_Data, 2),
                number(u"Timer"_s, at + Pub_Timer, 4),
                number(u"Options"_s, at + Pub_Options, 4),
            }));
        }
    }
    fields.append(publish);

    // The block is never padded: whatever follows its last item was not written by a compile.
    if (m_end != r.size())
        refuse(qMin(m_end, r.size()), u"%1 bytes follow the last item of the block"_s.arg(r.size() - m_end));
    return fields;
}

bool looksLikeMqttBlock(QByteArrayView image)
{
    // The size check covers both struct IDs. The MQTT test runs first, so a 2048-byte image
    // carrying both IDs is decoded as an MQTT block.
    return image.size() >= MqttOffsets::Will_Struct_ID + 4 && image.sliced(MqttOffsets::Connect_Struct_ID, 4) == "MQTC"
        && image.sliced(MqttOffsets::Will_Struct_ID, 4) == "MQTW";
}
}

ImageInspection ImageDecoder::inspect(QByteArrayView image)
{
    ImageInspection inspection;
    inspection.size = image.size();
    const Reader reader(image);
    try {
        if (looksLikeMqttBlock(image)) {
            inspection.image = ImageInspection::Image::MqttBlock;
            inspection.fields = MqttDecoder(reader).decode();
        } else if (image.size() == ParameterBlock::Size) {
            inspection.image = ImageInspection::Image::ParameterBlock;
            inspection.fields = inspectParameterBlock(reader);
        } else {
            // Neither form matched, so the image kind stays unknown and its name is empty.
            refuse(0, u"neither a parameter block (2048 bytes) nor an MQTT configuration block (MQTC at offset 14, MQTW at offset 39)"_s);
        }
    } catch (const Refusal &refusal) {
        // The image kind stays set after a refusal, so the output still names which block failed
        // and where.
        inspection.fields.clear();
        inspection.error = refusal.text;
        inspection.errorOffset = refusal.offset;
    }
    return inspection;
}
