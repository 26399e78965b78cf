/*
 * Tests TopicFile, which stores a publish and a subscribe TopicTable as one XML document. The
 * document's root holds an MQTT_Publish and an MQTT_Subscribe section, with one row element per
 * rule and one attribute per column. content builds the bytes, save writes them to a path, read
 * parses any QIODevice, and load opens a path and reads it. Reading returns a TopicLoadReport
 * whose problems list tells what could not be taken over, and message turns that list into the
 * user's texts. The tests cover attribute order and defaults, byte-identical round trips, where
 * the rule list ends, partial loads of damaged files, and saves that fail without touching the old
 * file.
 */
#include "common/TestSupport.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Every attribute, hidden ones included, with values XML would otherwise normalise.
QByteArray fullFile()
{
    return readWholeFile(QStringLiteral(QX_FIXTURES_DIR "/topics/full.xml"));
}

// Returns the cells of one data row without the number column, in column order (15 for a publish
// row).
QStringList cellsOf(const TopicTable &table, int row)
{
    return table.rowCells(row);
}

// Lists the non-empty topics as "row:topic" separated by blanks, for example "1:a 2:b". Rows with
// an empty topic are left out, so gaps do not show.
QString rowSummary(const TopicTable &table)
{
    QStringList topics;
    for (int row = 1; row < table.gridRowCount(); ++row) {
        if (!table.cell(TopicTable::topicColumn, row).isEmpty())
            topics.append(u"%1:%2"_s.arg(row).arg(table.cell(TopicTable::topicColumn, row)));
    }
    return topics.join(u' ');
}

// Builds a document with an empty publish section and count subscribe rows "t1" to "tcount", each
// with the attributes the reader requires. manyRows(53) gives three rows past the 50-row limit.
QByteArray manyRows(int count)
{
    QByteArray rows;
    for (int i = 1; i <= count; ++i)
        rows += R"(<row Topic="t)" + QByteArray::number(i) + R"(" Retained="N" QoS="0" Mnemonic=""/>)";
    return "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>" + rows + "</MQTT_Subscribe></MQTT_Set_Topic>";
}
}

class TopicFileTest : public QObject {
    Q_OBJECT

private slots:
    // Only the tables are renewed for each test; m_folder is built once with the test object.
    void init()
    {
        m_publish = std::make_unique<TopicTable>(TopicTableKind::Publish);
        m_subscribe = std::make_unique<TopicTable>(TopicTableKind::Subscribe);
    }

    void missingFileGivesTwoEmptyNumberedTables()
    {
        // A leftover cell checks that loading clears the tables even when the file is absent.
        m_publish->setCell(1, 3, u"left over"_s);
        const TopicLoadReport report = TopicFile::load(m_folder.filePath(u"none.xml"_s), *m_publish, *m_subscribe);
        QVERIFY(!report.fileFound);
        // A missing file is no problem of its own: complete() holds while fileFound is false.
        QVERIFY(report.complete());
        // There are 51 grid rows: the header plus 50 rule rows, each numbered in column 0.
        QCOMPARE(m_publish->gridRowCount(), 51);
        for (int row = 1; row <= 50; ++row) {
            QCOMPARE(m_publish->cell(0, row), QString::number(row));
            QCOMPARE(m_subscribe->cell(0, row), QString::number(row));
            // rowCells leaves out the number column, so an empty join means every data cell is
            // empty.
            QVERIFY(m_publish->rowCells(row).join(QString()).isEmpty());
        }
    }

    void noRuleWritesBothSectionsAndTheComment()
    {
        // Empty tables still give both sections, as empty elements, and the version comment
        // follows the root element.
        QCOMPARE(TopicFile::content(*m_publish, *m_subscribe),
            QByteArray("<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.006-->"));
    }

    void oneRuleWritesEveryAttributeInOrder()
    {
        // These are fifteen publish cells in column order. The expected output maps them to Topic,
        // Retained, QoS, DataType, Dimension, Position, IPAddress, FormatHex, InputTemplate,
        // Template, OnChange, OnCMD, OnTimer, Time and Mnemonic, with empty cells written as empty
        // attributes.
        m_publish->setRowCells(1,
            { u"t/1"_s, QString(), u"1"_s, QString(), QString(), QString(), QString(), QString(), QString(),
                u"$VALUE$"_s, QString(), QString(), QString(), QString(), u"m"_s });
        QCOMPARE(TopicFile::content(*m_publish, *m_subscribe),
            QByteArray(
                R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="t/1" Retained="" QoS="1" DataType="" Dimension="" )"
                R"(Position="" IPAddress="" FormatHex="" InputTemplate="" Template="$VALUE$" OnChange="" OnCMD="" )"
                R"(OnTimer="" Time="" Mnemonic="m"/></MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>)"
                R"(<!--SW_VERSION = 1.006-->)"));
        m_subscribe->setCell(1, 1, u"s/1"_s);
        const QByteArray withSubscribe = TopicFile::content(*m_publish, *m_subscribe);
        // The subscribe row has its own attribute set and order: it includes Port and EthType, and
        // puts InputTemplate ahead of FormatHex.
        QVERIFY(
            withSubscribe.contains(R"(<MQTT_Subscribe><row Topic="s/1" Retained="" QoS="" DataType="" Dimension="" )"
                                   R"(Position="" IPAddress="" Port="" EthType="" InputTemplate="" FormatHex="" )"
                                   R"(Template="" Mnemonic=""/></MQTT_Subscribe>)"));
    }

    void everyValueSurvivesSaveAndLoad()
    {
        QBuffer source;
        source.setData(fullFile());
        // The fixture must be found and hold data before it is parsed, otherwise every comparison
        // below would fail for that reason alone.
        QVERIFY(!source.data().isEmpty());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const TopicLoadReport report = TopicFile::read(source, *m_publish, *m_subscribe);
        QVERIFY(report.complete());
        // Blanks at both ends, CRLF, tabs, quotes, & and < must come back exactly as written in
        // the fixture.
        QCOMPARE(cellsOf(*m_publish, 1),
            QStringList({ u" plant/é/temp "_s, u"Y"_s, u"1"_s, u"Int"_s, u"2"_s, u"7"_s, u"10.0.0.9"_s, u"N"_s,
                u"$VALUE$\r\n$TIME$"_s, u"  {\"v\":$VALUE$}\t"_s, u"Y"_s, QString(), u"N"_s, u"60"_s,
                u"first & <only>"_s }));
        // Column 9 of the subscribe row holds a lone newline.
        QCOMPARE(cellsOf(*m_subscribe, 1).at(9), u"a\nb"_s);

        const QString path = m_folder.filePath(u"MQTT_Set_Topic.xml"_s);
        // An empty UserText means the save succeeded.
        QCOMPARE(TopicFile::save(path, *m_publish, *m_subscribe), UserText());
        const QByteArray saved = readWholeFile(path);
        TopicTable publishAgain(TopicTableKind::Publish);
        TopicTable subscribeAgain(TopicTableKind::Subscribe);
        QVERIFY(TopicFile::load(path, publishAgain, subscribeAgain).complete());
        // All 50 rows are compared, empty ones included.
        for (int row = 1; row <= 50; ++row) {
            QCOMPARE(cellsOf(publishAgain, row), cellsOf(*m_publish, row));
            QCOMPARE(cellsOf(subscribeAgain, row), cellsOf(*m_subscribe, row));
        }
        // Saving again without a change gives the same bytes.
        QCOMPARE(TopicFile::save(path, publishAgain, subscribeAgain), UserText());
        QCOMPARE(readWholeFile(path), saved);
    }

    void missingOptionalAttributesTakeTheirDefaults()
    {
        QBuffer source;
        source.setData(
            R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="p" Retained="Y" QoS="0" Mnemonic="m"/></MQTT_Publish>)"
            R"(<MQTT_Subscribe><row Topic="s" Retained="" QoS="1" Mnemonic=""/></MQTT_Subscribe></MQTT_Set_Topic>)");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(TopicFile::read(source, *m_publish, *m_subscribe).complete());
        // Only Topic, Retained, QoS and Mnemonic are given. The publish columns FormatHex,
        // OnChange, OnCMD and OnTimer default to "N", and the rest default to empty.
        QCOMPARE(cellsOf(*m_publish, 1),
            QStringList({ u"p"_s, u"Y"_s, u"0"_s, QString(), QString(), QString(), QString(), u"N"_s, QString(),
                QString(), u"N"_s, u"N"_s, u"N"_s, QString(), u"m"_s }));
        QCOMPARE(m_subscribe->cell(m_subscribe->columnOf(u"FormatHex"), 1), u"N"_s);
        QCOMPARE(m_subscribe->cell(m_subscribe->templateColumn(), 1), QString());
    }

    void theListEndsAtTheFirstRowWithoutTopic_data()
    {
        QTest::addColumn<QStringList>("topics");
        QTest::addColumn<QStringList>("saved");
        // Saving stops at the first row whose topic is empty or only blanks and controls, so the
        // rows after it are lost. A topic with text keeps its surrounding blanks.
        QTest::newRow("gap drops what follows")
            << QStringList { u"a"_s, u"b"_s, QString(), u"d"_s } << QStringList { u"a"_s, u"b"_s };
        QTest::newRow("blank topic counts as empty")
            << QStringList { u"a"_s, u" \t"_s, u"c"_s } << QStringList { u"a"_s };
        QTest::newRow("blanks around a topic are kept") << QStringList { u" a "_s } << QStringList { u" a "_s };
    }
    void theListEndsAtTheFirstRowWithoutTopic()
    {
        QFETCH(QStringList, topics);
        QFETCH(QStringList, saved);
        for (int i = 0; i < topics.size(); ++i)
            m_publish->setCell(TopicTable::topicColumn, i + 1, topics.at(i));
        QBuffer written;
        // The bytes from content are read straight back through a buffer, without a file.
        written.setData(TopicFile::content(*m_publish, *m_subscribe));
        QVERIFY(written.open(QIODevice::ReadOnly));
        TopicTable publishAgain(TopicTableKind::Publish);
        TopicTable subscribeAgain(TopicTableKind::Subscribe);
        TopicFile::read(written, publishAgain, subscribeAgain);
        QStringList read;
        // endOfRules is one past the last rule read, so the loop visits only the rules that came
        // back.
        for (int row = 1; row < publishAgain.endOfRules(); ++row)
            read.append(publishAgain.cell(TopicTable::topicColumn, row));
        QCOMPARE(read, saved);
    }

    void checkBoxTextsAreStoredAsTheCellHoldsThem()
    {
        // Row 1 ("t") keeps an untouched Retained box, while row 2 ("u") ticks it and then unticks
        // it, which stores "N".
        m_publish->setCell(1, 1, u"t"_s);
        m_publish->setCell(1, 2, u"u"_s);
        m_publish->setData(m_publish->index(1, 2), Qt::Checked, Qt::CheckStateRole);
        m_publish->setData(m_publish->index(1, 2), Qt::Unchecked, Qt::CheckStateRole);
        const QByteArray content = TopicFile::content(*m_publish, *m_subscribe);
        // An untouched box is written as "" and an unticked one as "N": the file keeps the cell
        // text, not just the shown state.
        QVERIFY(content.contains(R"(<row Topic="t" Retained="" )"));
        QVERIFY(content.contains(R"(<row Topic="u" Retained="N" )"));
    }

    void damagedFilesLoadWhatTheyCan_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("publishRows");
        QTest::addColumn<QString>("subscribeRows");
        QTest::addColumn<QList<TopicLoadProblem>>("problems");
        using Kind = TopicLoadProblem::Kind;

        // Problems are listed positionally: kind, section name, 1-based row, missing attribute
        // names, row count, detail. An XML declaration, a comment and a root named other than
        // MQTT_Set_Topic load without any problem.
        QTest::newRow("declaration, comment and any root name are fine") << QByteArray(
            R"(<?xml version="1.0"?><!-- x --><Other><MQTT_Publish><row Topic="a" Retained="" QoS="0" Mnemonic=""/></MQTT_Publish><MQTT_Subscribe/></Other>)")
                                                                         << "1:a"
                                                                         << "" << QList<TopicLoadProblem> {};
        // A missing section is reported by name and leaves its table empty.
        QTest::newRow("section missing") << QByteArray(
            R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="a" Retained="" QoS="0" Mnemonic=""/></MQTT_Publish></MQTT_Set_Topic>)")
                                         << "1:a"
                                         << ""
                                         << QList<TopicLoadProblem> { { Kind::MissingSection, u"MQTT_Subscribe"_s, 0,
                                                {}, 0, {} } };
        // A row lacking required attributes is reported with its row number and the missing names.
        // Publish row 2 still loads its topic "b". Subscribe row 1 lacks Topic and stays empty,
        // while "s" stays in row 2.
        QTest::newRow("required attributes missing") << QByteArray(
            R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="a" Retained="" QoS="0" Mnemonic=""/><row Topic="b" Retained="Y"/></MQTT_Publish><MQTT_Subscribe><row QoS="1" Retained="" Mnemonic=""/><row Topic="s" Retained="" QoS="0" Mnemonic=""/></MQTT_Subscribe></MQTT_Set_Topic>)")
                                                     << "1:a 2:b"
                                                     << "2:s"
                                                     << QList<TopicLoadProblem> {
                                                            { Kind::MissingAttributes, u"MQTT_Publish"_s, 2,
                                                                { u"QoS"_s, u"Mnemonic"_s }, 0, {} },
                                                            { Kind::MissingAttributes, u"MQTT_Subscribe"_s, 1,
                                                                { u"Topic"_s }, 0, {} }
                                                        };
        // With 53 subscribe rows, the report gives the count 53 and only t1 to t50 are kept.
        QTest::newRow("more than 50 rows")
            << manyRows(53) << ""
            << "1:t1 50:t50" << QList<TopicLoadProblem> { { Kind::TooManyRows, u"MQTT_Subscribe"_s, 0, {}, 53, {} } };
    }
    void damagedFilesLoadWhatTheyCan()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, publishRows);
        QFETCH(QString, subscribeRows);
        QFETCH(QList<TopicLoadProblem>, problems);
        const QString path = m_folder.writeFile(u"MQTT_Set_Topic.xml"_s, file);
        const TopicLoadReport report = TopicFile::load(path, *m_publish, *m_subscribe);
        QVERIFY(report.fileFound);
        QCOMPARE(report.problems, problems);
        QCOMPARE(rowSummary(*m_publish), publishRows);
        QString subscribeSummary = rowSummary(*m_subscribe);
        // In the 50-row case, only the first and last entries are compared, after checking that
        // the rules end at row 51.
        if (subscribeRows.contains(u"50:"_s)) {
            QCOMPARE(m_subscribe->endOfRules(), 51);
            subscribeSummary = subscribeSummary.section(u' ', 0, 0) + u' ' + subscribeSummary.section(u' ', -1);
        }
        QCOMPARE(subscribeSummary, subscribeRows);
    }

    void aFileThatIsNotWellFormedKeepsTheRulesBeforeTheFault()
    {
        // The document is cut off inside an attribute name of the third row.
        const QByteArray truncated
            = R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="a" Retained="" QoS="0" Mnemonic=""/><row Topic="b" Retained="Y" QoS="1" Mnemonic="m"/><row Topic="c" Ret)";
        const QString path = m_folder.writeFile(u"MQTT_Set_Topic.xml"_s, truncated);
        const TopicLoadReport report = TopicFile::load(path, *m_publish, *m_subscribe);
        QCOMPARE(report.problems.size(), 1);
        QCOMPARE(report.problems.first().kind, TopicLoadProblem::Kind::NotWellFormed);
        QVERIFY(inEnglish(report.problems.first().detail).contains(u"line 1"_s));
        // Rows a and b, parsed before the fault, stay loaded with all their values; the section
        // after the fault stays empty.
        QCOMPARE(rowSummary(*m_publish), u"1:a 2:b"_s);
        QCOMPARE(m_publish->cell(m_publish->columnOf(u"Mnemonic"), 2), u"m"_s);
        QCOMPARE(rowSummary(*m_subscribe), QString());
    }

    void aPathThatCannotBeReadIsReported()
    {
        // A folder standing where the file should be cannot be read, and the report gives it as
        // Unreadable.
        const QString path = m_folder.makeFolder(u"folder/MQTT_Set_Topic.xml"_s);
        const TopicLoadReport report = TopicFile::load(path, *m_publish, *m_subscribe);
        QCOMPARE(report.problems.size(), 1);
        QCOMPARE(report.problems.first().kind, TopicLoadProblem::Kind::Unreadable);
    }

    void theReportTellsEveryProblemInTheUsersTexts()
    {
        TextTable texts;
        texts.Default_Texts();
        TopicLoadReport report;
        report.problems = { { TopicLoadProblem::Kind::MissingSection, u"MQTT_Publish"_s, 0, {}, 0, {} },
            { TopicLoadProblem::Kind::MissingAttributes, u"MQTT_Subscribe"_s, 4, { u"QoS"_s, u"Mnemonic"_s }, 0, {} },
            { TopicLoadProblem::Kind::TooManyRows, u"MQTT_Subscribe"_s, 0, {}, 61, {} } };
        // message gives a heading line, then one line per problem in the order listed, filled from
        // the section name, row number, attribute names and count.
        QCOMPARE(report.message(texts),
            u"Error! MQTT_Set_Topic.xml could not be loaded completely. Check the tables: OK saves them as they are "
            u"shown.\n"
            "The section MQTT_Publish is missing, its table was left empty\n"
            "Row 4 of the section MQTT_Subscribe lacks QoS, Mnemonic, the field was left empty\n"
            "The section MQTT_Subscribe holds 61 rows, the rows after the 50th were left out"_s);
        // A report without problems gives no message.
        QVERIFY(TopicLoadReport {}.message(texts).isEmpty());
    }

    void aFailedSaveLeavesTheOldFileWhole()
    {
        const QString path = m_folder.writeFile(u"MQTT_Set_Topic.xml"_s, "old content");
        // A control character that XML cannot hold makes this save fail, and the old file's bytes
        // must stay as they were.
        m_publish->setCell(1, 1, u"bad\x01"_s);
        const UserText failure = TopicFile::save(path, *m_publish, *m_subscribe);
        QVERIFY(!failure.isEmpty());
        QCOMPARE(readWholeFile(path), QByteArray("old content"));

        m_publish->setCell(1, 1, u"good"_s);
        // A folder at the target path also makes save return a non-empty failure text.
        const QString folderInTheWay = m_folder.makeFolder(u"taken"_s);
        QVERIFY(!TopicFile::save(folderInTheWay, *m_publish, *m_subscribe).isEmpty());
    }

private:
    TemporaryProgramFolder m_folder;
    std::unique_ptr<TopicTable> m_publish;
    std::unique_ptr<TopicTable> m_subscribe;
};

QTEST_GUILESS_MAIN(TopicFileTest)
#include "test_topic_file.moc"
