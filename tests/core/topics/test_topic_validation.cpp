/*
 * Tests the topic-table checks: the keyword check on one template text, checkTopicTables reporting
 * the first fault of a publish and a subscribe table as a text index and a row, and
 * TopicCheck::message turning that pair into a line for the user. Each table case is built in two
 * steps: addRules fills rows 1 to n with a topic and QoS 0, then apply overwrites single cells
 * from compact assignments. The cases fix the reporting order: publish rules before subscribe
 * rules whatever their rows, the input template before the template, and template faults before
 * QoS faults. A result of text 0 and row 0 means no fault was found.
 */
#include "core/text/TextTable.h"
#include "core/topics/TopicTable.h"
#include "core/topics/TopicValidation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A cell assignment: "p3.Template=$X" sets the publish table's Template of row 3; "s" is the
// subscribe table. Rows named in a case become valid rules first (topic, QoS 0).
void apply(TopicTable &publish, TopicTable &subscribe, const QStringList &assignments)
{
    // Example "p3.Template=$X": dot is 2 and equals is 11, so row is mid(1, 1) = "3", field is
    // mid(3, 8) = "Template" and the value is "$X". Any first letter other than 'p' picks the
    // subscribe table.
    for (const QString &assignment : assignments) {
        TopicTable &table = assignment.startsWith(u'p') ? publish : subscribe;
        const int dot = static_cast<int>(assignment.indexOf(u'.'));
        const int equals = static_cast<int>(assignment.indexOf(u'='));
        const int row = assignment.mid(1, dot - 1).toInt();
        const QString field = assignment.mid(dot + 1, equals - dot - 1);
        // The value is everything after the first '=' exactly as written, so blanks, tabs and
        // control characters such as those in " 1" or "\x1b" reach the table unchanged.
        table.setCell(table.columnOf(field), row, assignment.mid(equals + 1));
    }
}

// Rows are numbered from 1; a count of 0 leaves the table empty, and rows past count keep an empty
// topic.
void addRules(TopicTable &table, int count)
{
    for (int row = 1; row <= count; ++row) {
        table.setCell(TopicTable::topicColumn, row, u"t/%1"_s.arg(row));
        table.setCell(table.qosColumn(), row, u"0"_s);
    }
}
}

class TopicValidationTest : public QObject {
    Q_OBJECT

private slots:
    // The cases tie a fault to an odd number of dollar signs: one or three fail, while none, two
    // or four pass, whatever the keyword's name or the text around it.
    void templateCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("keyword") << u"$VALUE$"_s << false;
        QTest::newRow("one dollar") << u"$VALUE"_s << true;
        QTest::newRow("empty keyword") << u"$$"_s << false;
        QTest::newRow("empty template") << QString() << false;
        QTest::newRow("three dollars") << u"$TIME$ $DESC"_s << true;
        QTest::newRow("unknown keyword") << u"{\"x\":$ANYTHING$}"_s << false;
        QTest::newRow("line break between keywords") << u"$TIME$\r\n$VALUE$"_s << false;
    }
    void templateCheck()
    {
        QFETCH(QString, text);
        QTEST(Error_In_Topic_Template(text), "wrong");
    }

    // Examples of the order: with publish row 4 and subscribe row 1 both faulty, 778 at row 4
    // wins; with topics on rows 1, 2 and 4, row 3 is the empty-topic fault 781; a blank topic
    // counts as empty.
    void firstFaultIsReported_data()
    {
        QTest::addColumn<int>("publishRules");
        QTest::addColumn<int>("subscribeRules");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("all correct") << 3 << 2 << QStringList { u"p2.Template=$VALUE$"_s, u"s1.InputTemplate=$$"_s }
                                     << 0 << 0;
        QTest::newRow("no rule at all") << 0 << 0 << QStringList {} << 0 << 0;
        QTest::newRow("input template before template")
            << 3 << 0 << QStringList { u"p2.Template=$X"_s, u"p2.InputTemplate=$Y"_s } << 777 << 2;
        QTest::newRow("publish template") << 3 << 0 << QStringList { u"p3.Template=$X"_s } << 778 << 3;
        QTest::newRow("blanks around a template are not counted")
            << 1 << 0 << QStringList { u"p1.Template= $X$ \r\n"_s } << 0 << 0;
        QTest::newRow("subscribe input template") << 1 << 2 << QStringList { u"s2.InputTemplate=$"_s } << 779 << 2;
        QTest::newRow("subscribe template") << 1 << 2 << QStringList { u"s1.Template=a$"_s } << 780 << 1;
        QTest::newRow("publish first, whatever its row")
            << 4 << 1 << QStringList { u"s1.Template=$"_s, u"p4.Template=$"_s } << 778 << 4;
        QTest::newRow("a row without topic is not a rule") << 2 << 0 << QStringList { u"p3.Template=$"_s } << 0 << 0;
        QTest::newRow("empty QoS") << 2 << 0 << QStringList { u"p2.QoS="_s } << 783 << 2;
        QTest::newRow("QoS 3") << 1 << 1 << QStringList { u"s1.QoS=3"_s } << 784 << 1;
        QTest::newRow("QoS the compiler reads as 1") << 1 << 0 << QStringList { u"p1.QoS= 1"_s } << 0 << 0;
        QTest::newRow("template fault before QoS fault")
            << 1 << 0 << QStringList { u"p1.QoS="_s, u"p1.Template=$"_s } << 778 << 1;
        QTest::newRow("rule after an empty topic") << 2 << 0 << QStringList { u"p4.Topic=lost"_s } << 781 << 3;
        QTest::newRow("rule after a blank topic") << 3 << 0 << QStringList { u"p2.Topic= "_s } << 781 << 2;
        QTest::newRow("subscribe rule after an empty topic") << 0 << 1 << QStringList { u"s50.Topic=x"_s } << 782 << 2;
        QTest::newRow("rules of the gap row's table come first")
            << 2 << 0 << QStringList { u"p2.Template=$"_s, u"p5.Topic=x"_s } << 778 << 2;
        QTest::newRow("a value that cannot be stored") << 2 << 0 << QStringList { u"p2.Mnemonic=a\x01"_s } << 785 << 2;
        QTest::newRow("hidden values are checked for storing too")
            << 0 << 1 << QStringList { u"s1.EthType=\x1b"_s } << 786 << 1;
        QTest::newRow("tabs and line breaks can be stored")
            << 1 << 0 << QStringList { u"p1.Mnemonic=a\tb\r\nc"_s } << 0 << 0;
    }
    void firstFaultIsReported()
    {
        QFETCH(int, publishRules);
        QFETCH(int, subscribeRules);
        QFETCH(QStringList, cells);
        TopicTable publish(TopicTableKind::Publish);
        TopicTable subscribe(TopicTableKind::Subscribe);
        addRules(publish, publishRules);
        addRules(subscribe, subscribeRules);
        apply(publish, subscribe, cells);
        // A single check of both tables; only the first fault found is returned.
        const TopicCheck check = checkTopicTables(publish, subscribe);
        QTEST(check.textIndex, "text");
        QTEST(check.row, "row");
    }

    void theMessageJoinsRowAndText()
    {
        TextTable texts;
        // The default texts must be loaded so that indices 778 and 782 resolve to their English
        // texts.
        texts.Default_Texts();
        QCOMPARE((TopicCheck { 778, 3 }).message(texts),
            u"Error row 3!! [MQTT Publish] Template not Correct, Check the Keywords"_s);
        QCOMPARE((TopicCheck { 782, 7 }).message(texts),
            u"Error row 7!! [MQTT Subscribe] Topic is empty but rules follow it, fill in the Topic or delete the row"_s);
        // A default TopicCheck, meaning no fault, gives an empty message.
        QCOMPARE(TopicCheck {}.message(texts), QString());
    }
};

QTEST_GUILESS_MAIN(TopicValidationTest)
#include "test_topic_validation.moc"
