/*
 * Reads the publish and subscribe topic rules of an XML file into an MqttBlock's TMQTT settings,
 * checking the required attributes of each row. Read_MQTT_Topics parses the file, demands both
 * sections, clears the four rule lists and fills them through readPublish and then readSubscribe;
 * the first error found stops the reading and comes back wrapped with the file's path. TopicRow
 * carries one row's reading and keeps only its first error, so a caller checks error() after a
 * batch of calls rather than after each one. Subscriptions go into three lists kept in step, index
 * by index. When switched on, the reprogram subscription is appended after the file's own.
 */
#include "TopicsReading.h"

#include "core/base/FileSaving.h"
#include "core/base/IntegerReading.h"
#include "core/base/XmlTree.h"
#include "core/compiler/MqttBlock.h"
#include "core/compiler/ParGenReading.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// The template given to a rule whose row has no template attribute, and to both templates of the
// reprogram subscription.
const QString valueKeyword = u"$VALUE$"_s;

// Why the rules cannot be read, in the main window's block of the text table.
constexpr int MissingElementText = 83; // %1 the element
constexpr int MissingAttributeText = 84; // %1 the row, %2 the section, %3 the attribute
constexpr int QosNotANumberText = 85; // %1 the QoS, %2 the row, %3 the section

// One row of a section with the checks every required value gets.
class TopicRow {
public:
    TopicRow(const XmlElement &row, const QString &section, int number)
        : m_row(row)
        , m_section(section)
        , m_number(number)
    {
    }

    // A required attribute; an absent one sets the error.
    QString required(QStringView name)
    {
        const std::optional<QString> value = m_row.attribute(name);
        // Only the first failure is kept: with Topic and QoS both absent, the message names Topic,
        // because it was asked for first.
        if (!value && m_error.isEmpty())
            m_error = UserText(MissingAttributeText).arg(m_number).arg(m_section).arg(name.toString());
        // An absent attribute reads as an empty string, so the caller can keep fetching and report
        // once at the end.
        return value.value_or(QString());
    }

    // A missing optional attribute takes the given default; isYes accepts only "y" or "Y" and
    // treats an absent attribute as no.
    QString optional(QStringView name, const QString &missing) const { return m_row.attribute(name).value_or(missing); }
    bool isYes(QStringView name) const { return m_row.attribute(name).value_or(QString()).toUpper() == u"Y"; }

    qint32 qos(const QString &text)
    {
        const std::optional<qint32> value = readInteger(text);
        // A QoS that does not parse sets the error only if no attribute error came first, and 0 is
        // returned; the callers never store that 0 because they return the error first.
        if (!value && m_error.isEmpty())
            m_error = UserText(QosNotANumberText).arg(text).arg(m_number).arg(m_section);
        return value.value_or(0);
    }

    const UserText &error() const { return m_error; }

private:
    // Refers to the caller's element, so a TopicRow must not outlive the loop pass that built it.
    const XmlElement &m_row;
    QString m_section;
    int m_number;
    UserText m_error;
};

UserText readPublish(const XmlElement &section, TMQTT &settings)
{
    int number = 0;
    // Messages number rows from 1; once the count passes MqttBlock::MaximumRules the loop stops,
    // so later rows are neither stored nor checked.
    for (const XmlElement &element : section.children) {
        if (++number > MqttBlock::MaximumRules)
            break;
        TopicRow row(element, u"MQTT_Publish"_s, number);
        TMQTT_Publish_Data rule;
        // Required values are fetched in the attributes' file order, so the first one missing is named.
        rule.Publish_Topic.CString = MqttBlock::Strip_Line_Breaks(row.required(u"Topic"));
        // Retained is 1 only for "y" or "Y"; any other present value, such as "N" or "yes", gives
        // 0.
        rule.Retained = row.required(u"Retained").toUpper() == u"Y" ? 1 : 0;
        const QString qos = row.required(u"QoS");
        rule.Description = row.required(u"Mnemonic");
        // All four required attributes are fetched before the check, and QoS is parsed only
        // afterwards, so on the same row a missing attribute is reported ahead of a bad QoS.
        if (!row.error().isEmpty())
            return row.error();
        rule.QoS = row.qos(qos);
        if (!row.error().isEmpty())
            return row.error();
        // The device always wants bit 1; bit 3 marks a hexadecimal input template.
        rule.Options = 2 | (row.isYes(u"FormatHex") ? 8 : 0);
        // Publish topics and both templates lose their line breaks; an absent template becomes
        // $VALUE$ before that.
        rule.Output_Template = MqttBlock::Strip_Line_Breaks(row.optional(u"Template", valueKeyword));
        rule.Input_Template = MqttBlock::Strip_Line_Breaks(row.optional(u"InputTemplate", valueKeyword));
        // A rule is appended only after every check on its row has passed, so a failing row adds
        // nothing, while the rows before it stay in the list.
        settings.Publish_Data.append(std::move(rule));
    }
    return {};
}

UserText readSubscribe(const XmlElement &section, TMQTT &settings)
{
    int number = 0;
    for (const XmlElement &element : section.children) {
        if (++number > MqttBlock::MaximumRules)
            break;
        TopicRow row(element, u"MQTT_Subscribe"_s, number);
        TMQTTString topic;
        topic.CString = MqttBlock::Strip_Line_Breaks(row.required(u"Topic"));
        // Retained and Mnemonic are only checked for presence here; a subscription keeps neither
        // value.
        row.required(u"Retained");
        const QString qosText = row.required(u"QoS");
        row.required(u"Mnemonic");
        if (!row.error().isEmpty())
            return row.error();
        const qint32 qos = row.qos(qosText);
        if (!row.error().isEmpty())
            return row.error();
        TMQTT_Subscribe_Data rule;
        // Type_SubData is 8 for a hexadecimal row and 0 otherwise; unlike publish, no other bit is
        // set.
        rule.Type_SubData = row.isYes(u"FormatHex") ? 8 : 0;
        // Subscribe templates keep their line breaks: the device sends them as written.
        rule.Input_Template = row.optional(u"InputTemplate", valueKeyword);
        rule.Output_Template = row.optional(u"Template", valueKeyword);
        // The three lists grow together by one entry per rule, so index i of Topic_Filters,
        // Topic_Filter_QoS and Subscribe_Data describes the same subscription.
        settings.Topic_Filters.append(std::move(topic));
        settings.Topic_Filter_QoS.append(qos);
        settings.Subscribe_Data.append(std::move(rule));
    }
    return {};
}
}

UserText Read_MQTT_Topics(const QString &path, MqttBlock &mqtt, quint32 reprogramPosition)
{
    // A missing file is not an error: the function returns before touching the rule lists, so
    // whatever they held stays and no reprogram subscription is added.
    if (!QFileInfo::exists(path))
        return {};
    const XmlReadResult document = readXmlFile(path);
    if (!document.ok())
        return cannotRead(path, document.describeError());

    const XmlElement &root = *document.root;
    const XmlElement *publish = root.firstChild(u"MQTT_Publish");
    const XmlElement *subscribe = root.firstChild(u"MQTT_Subscribe");
    // Publish is checked first, so when both sections are absent the message names MQTT_Publish.
    for (const auto &[section, name] : {std::pair{publish, u"MQTT_Publish"}, std::pair{subscribe, u"MQTT_Subscribe"}}) {
        if (!section)
            return cannotRead(path, UserText(MissingElementText).arg(QString::fromUtf16(name)));
    }

    TMQTT &settings = mqtt.MQTT;
    // The lists are cleared only once the file has parsed and has both sections; a row error after
    // this point leaves the rules read before it in place.
    settings.Publish_Data.clear();
    settings.Topic_Filters.clear();
    settings.Topic_Filter_QoS.clear();
    settings.Subscribe_Data.clear();
    if (UserText error = readPublish(*publish, settings); !error.isEmpty())
        return cannotRead(path, error);
    if (UserText error = readSubscribe(*subscribe, settings); !error.isEmpty())
        return cannotRead(path, error);

    // The reprogram subscription goes last, after the file's rules, with QoS 0, Type_SubData 1, a
    // length of 1 and the caller's position; its topic comes from the block, not the file.
    if (mqtt.reprogramEnabled) {
        TMQTTString topic;
        topic.CString = mqtt.reprogramTopic;
        TMQTT_Subscribe_Data rule;
        rule.Type_SubData = 1;
        rule.Length = 1;
        rule.Position = reprogramPosition;
        rule.Input_Template = valueKeyword;
        rule.Output_Template = valueKeyword;
        settings.Topic_Filters.append(std::move(topic));
        settings.Topic_Filter_QoS.append(0);
        settings.Subscribe_Data.append(std::move(rule));
    }
    return {};
}
