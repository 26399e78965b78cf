/*
 * Checks the topic tables before a save and words the first fault found. checkTable walks each
 * rule of one table and then the rows after its end, returning the first fault with a row number
 * and a text index taken from that table's TableTexts. checkTopicTables runs publish before
 * subscribe and stops at the first fault.
 */
#include "TopicValidation.h"

#include "core/base/IntegerReading.h"
#include "core/base/TextTrim.h"
#include "core/base/XmlTree.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicTable.h"

namespace {
// Text indices for the faults of one table, so both tables share one check.
struct TableTexts {
    int inputTemplate;
    int outputTemplate;
    int qos;
    int unstorable;
    int ruleAfterEnd;
};

constexpr TableTexts publishTexts { 777, 778, 783, 785, 781 };
constexpr TableTexts subscribeTexts { 779, 780, 784, 786, 782 };

bool isQosLevel(const QString &text)
{
    // The compiler reads the QoS with the system's integer reading; a level it reads as 0, 1
    // or 2 is one the device accepts.
    const std::optional<qint32> level = readInteger(text);
    return level && *level >= 0 && *level <= 2;
}

// Within a row the order is input template, template, QoS, then every column from 1; the first
// test that fails decides the text.
TopicCheck checkTable(const TopicTable &table, const TableTexts &texts)
{
    const int end = table.endOfRules();
    for (int row = 1; row < end; ++row) {
        if (Error_In_Topic_Template(trimBlanksAndControls(table.cell(table.inputTemplateColumn(), row))))
            return { texts.inputTemplate, row };
        if (Error_In_Topic_Template(trimBlanksAndControls(table.cell(table.templateColumn(), row))))
            return { texts.outputTemplate, row };
        if (!isQosLevel(table.cell(table.qosColumn(), row)))
            return { texts.qos, row };
        for (int column = 1; column < table.gridColumnCount(); ++column) {
            if (!isStorableInXml(table.cell(column, row)))
                return { texts.unstorable, row };
        }
    }
    // Starts at end + 1 because row end is not a rule: with rules in rows 1 and 2, row 3 empty and
    // row 5 filled, ruleAfterEnd is reported at row 3.
    for (int row = end + 1; row < table.gridRowCount(); ++row) {
        if (table.isRule(row))
            return { texts.ruleAfterEnd, end };
    }
    return {};
}
}

bool Error_In_Topic_Template(QStringView templateText)
{
    // Counts dollar signs only: "$A$ and $B" holds three, an odd count, so it is an error; text
    // without any dollar sign passes.
    return templateText.count(u'$') % 2 != 0;
}

QString TopicCheck::message(const TextTable &texts) const
{
    if (ok())
        return {};
    // The parts are joined without spaces, so the texts must carry any spacing themselves.
    return texts(751) + QString::number(row) + texts(textIndex);
}

TopicCheck checkTopicTables(const TopicTable &publish, const TopicTable &subscribe)
{
    const TopicCheck published = checkTable(publish, publishTexts);
    if (!published.ok())
        return published;
    return checkTable(subscribe, subscribeTexts);
}
