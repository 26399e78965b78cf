/*
 * Checks a pair of topic tables: each rule row must have paired template markers, a QoS of 0 to 2,
 * and only text that XML 1.0 can hold, and no rule may follow the end of the rules. The publish
 * table is checked before the subscribe table. The first fault found stops the check and comes
 * back as a TopicCheck with the table's text index and the row, which message joins into one
 * sentence.
 */
#include "TopicValidation.h"

#include "base/IntegerReading.h"
#include "base/TextTrim.h"
#include "text/TextTable.h"
#include "topics/TopicTable.h"

namespace {
// These are text indexes for each table, so the same check gives each table its own messages.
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

// XML 1.0 has no way to write these, not even as a character reference: a file holding one
// could never be read again.
bool isStorable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Example: a tab passes and U+0001 fails; a high surrogate passes only when a low one
        // follows, and that low one is then skipped.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

TopicCheck checkTable(const TopicTable &table, const TableTexts &texts)
{
    const int end = table.endOfRules();
    // Rule rows are 1 to end-1. Within a row the checks run in this order, so a row with two
    // faults reports the first.
    for (int row = 1; row < end; ++row) {
        if (Error_In_Topic_Template(trimBlanksAndControls(table.cell(table.inputTemplateColumn(), row))))
            return { texts.inputTemplate, row };
        if (Error_In_Topic_Template(trimBlanksAndControls(table.cell(table.templateColumn(), row))))
            return { texts.outputTemplate, row };
        if (!isQosLevel(table.cell(table.qosColumn(), row)))
            return { texts.qos, row };
        for (int column = 1; column < table.gridColumnCount(); ++column) {
            if (!isStorable(table.cell(column, row)))
                return { texts.unstorable, row };
        }
    }
    for (int row = end + 1; row < table.gridRowCount(); ++row) {
        if (table.isRule(row))
            return { texts.ruleAfterEnd, end };
    }
    return {};
}
}

bool Error_In_Topic_Template(QStringView templateText)
{
    // Markers must pair up: "a/$x$/b" has two and passes, while "a/$x" has one and fails.
    return templateText.count(u'$') % 2 != 0;
}

QString TopicCheck::message(const TextTable &texts) const
{
    if (ok())
        return {};
    return texts(751) + QString::number(row) + texts(textIndex);
}

TopicCheck checkTopicTables(const TopicTable &publish, const TopicTable &subscribe)
{
    // The subscribe table is checked only when the publish table passes.
    const TopicCheck published = checkTable(publish, publishTexts);
    if (!published.ok())
        return published;
    return checkTable(subscribe, subscribeTexts);
}
