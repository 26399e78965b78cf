/*
 * Exercises the GridTable row operations (delete, insert, copy, paste) and the Enter-key cursor
 * step on a five-column table. In this table, column 0 holds the row numbers and row 0 is the
 * header. fill writes one tag per data row into columns 1 to 4, and tagsOf reads the tags back.
 * tagsOf reports any row whose cells no longer share one tag, so a single string comparison shows
 * both the row order and any column that failed to move with its row. Each test function and data
 * row gets a fresh table watched by QAbstractItemModelTester and an emptied message recorder.
 */
#include "common/TestSupport.h"
#include "core/tables/GridOperations.h"
#include "core/tables/GridTable.h"
#include "core/text/TextTable.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Columns: 1 text, 2 check box, 3 hidden text, 4 drop-down. Five data rows.
constexpr int dataRows = 5;
// One letter per data column 1 to 4; its position also tells tagsOf which letter each column must
// end with.
const QString letters = u"ABCD"_s;

// rowCells leaves out column 0, the number column. The grid has dataRows + 1 rows because row 0
// holds the column titles, as deleteRow checks with cell(1, 0).
GridTable *makeTable(QObject *parent)
{
    return new GridTable(
        { { u"N"_s, GridEditor::Text, true, 40, {} }, { u"Topic"_s, GridEditor::Text, true, 100, {} },
            { u"Flag"_s, GridEditor::CheckBox, true, 40, {} }, { u"Hidden"_s, GridEditor::Text, false, 0, {} },
            { u"QoS"_s, GridEditor::DropDownList, true, 40, { u"0"_s, u"1"_s, u"2"_s } } },
        dataRows + 1, parent);
}

// Fills each data row from a tag per row: "3" gives the cells "3A", "3B", "3C", "3D"; "-" an
// empty row.
void fill(GridTable &table, const QString &tags)
{
    // Tags are split on single blanks, so "1 2 - -" fills rows 1 to 4 and leaves row 5 as it was;
    // more than dataRows tags would address rows past the table.
    const QStringList rows = tags.split(u' ');
    for (int row = 1; row <= rows.size(); ++row) {
        QStringList cells;
        for (const QChar letter : letters)
            cells.append(rows.at(row - 1) == u"-"_s ? QString() : rows.at(row - 1) + letter);
        table.setRowCells(row, cells);
    }
}

QString tagsOf(const GridTable &table)
{
    QStringList rows;
    for (int row = 1; row < table.gridRowCount(); ++row) {
        const QStringList cells = table.rowCells(row);
        // chopped(1) drops the column letter, so "3A" gives the tag "3". An empty first cell means
        // the row must be wholly empty, tagged "-".
        const QString tag = cells.first().isEmpty() ? u"-"_s : cells.first().chopped(1);
        // Every column, the hidden one included, must have travelled with column 1.
        for (int column = 0; column < cells.size(); ++column) {
            const QString expected = tag == u"-"_s ? QString() : tag + letters.at(column);
            // Returning early with the row and its joined cells makes the failing QCOMPARE show
            // something like "row 2 torn: 2A|3B|3C|3D" rather than a bare mismatch.
            if (cells.at(column) != expected)
                return u"row %1 torn: %2"_s.arg(row).arg(cells.join(u'|'));
        }
        rows.append(tag);
    }
    return rows.join(u' ');
}

QStringList numbers(const GridTable &table)
{
    QStringList result;
    // The tests expect "1" to "5" here after every operation, so the numbers stay put while the
    // data moves.
    for (int row = 1; row < table.gridRowCount(); ++row)
        result.append(table.cell(0, row));
    return result;
}
}

class GridOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_table = makeTable(this);
        // The tester is a child of the table, so deleting the table in cleanup deletes the tester
        // with it and no tester outlives its model.
        m_tester
            = new QAbstractItemModelTester(m_table, QAbstractItemModelTester::FailureReportingMode::QtTest, m_table);
        // Paste messages are worded from these built-in texts. Clearing the recorder keeps one
        // data row's messages out of the next.
        m_texts.Default_Texts();
        m_messages.clear();
    }
    // Deleting here, rather than waiting for the parent this, gives each test function and data
    // row its own table instead of piling them up until the test object ends.
    void cleanup() { delete m_table; }

    void deleteRow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("after");
        // Deleting shifts the rows below up by one and leaves row 5 empty. Row 0 and row 6 lie
        // outside 1 to 5 and must leave the table as it was.
        QTest::newRow("first") << "1 2 3 4 5" << 1 << "2 3 4 5 -";
        QTest::newRow("middle of a partly filled table") << "1 2 3 4 5" << 3 << "1 2 4 5 -";
        QTest::newRow("middle, rows below empty") << "1 2 3 - -" << 2 << "1 3 - - -";
        QTest::newRow("last clears it only") << "1 2 3 4 5" << 5 << "1 2 3 4 -";
        QTest::newRow("outside the data rows changes nothing") << "1 2 3 4 5" << 6 << "1 2 3 4 5";
        QTest::newRow("header row changes nothing") << "1 2 3 4 5" << 0 << "1 2 3 4 5";
    }
    void deleteRow()
    {
        QFETCH(QString, before);
        QFETCH(int, row);
        QFETCH(QString, after);
        fill(*m_table, before);
        Grid_Delete_Row(*m_table, row);
        QCOMPARE(tagsOf(*m_table), after);
        QCOMPARE(numbers(*m_table), QStringList({ u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s }));
        // The header must survive; for example, deleting row 0 must not pull row 1 into it.
        QCOMPARE(m_table->cell(1, 0), u"Topic"_s);
    }

    void insertRow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("after");
        // Inserting pushes rows down from the given row and loses row 5's content. At row 2, "1 2
        // 3 4 5" becomes "1 - 2 3 4"; at row 5, only the last row is cleared.
        QTest::newRow("first") << "1 2 3 4 -" << 1 << "- 1 2 3 4";
        QTest::newRow("middle drops the last row") << "1 2 3 4 5" << 2 << "1 - 2 3 4";
        QTest::newRow("last clears it") << "1 2 3 4 5" << 5 << "1 2 3 4 -";
    }
    void insertRow()
    {
        QFETCH(QString, before);
        QFETCH(int, row);
        QFETCH(QString, after);
        fill(*m_table, before);
        Grid_Insert_Row(*m_table, row, false);
        QCOMPARE(tagsOf(*m_table), after);
        QCOMPARE(numbers(*m_table), QStringList({ u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s }));
    }

    void insertRowWithEnabledDefaultTicksColumnOne()
    {
        fill(*m_table, u"1 2 3 4 5"_s);
        // With the last argument true, the new row gets "Y" in its first data cell and nothing
        // else.
        Grid_Insert_Row(*m_table, 2, true);
        QCOMPARE(m_table->rowCells(2), QStringList({ u"Y"_s, QString(), QString(), QString() }));
    }

    void copyTakesEveryColumnButTheNumber()
    {
        fill(*m_table, u"1 2 3 4 5"_s);
        // The buffer starts with a stale entry, so the check shows that copying replaces its
        // contents instead of appending to them.
        QStringList buffer { u"old"_s };
        Grid_Copy_Row(*m_table, 4, buffer);
        QCOMPARE(buffer, QStringList({ u"4A"_s, u"4B"_s, u"4C"_s, u"4D"_s }));
    }

    void pasteChecks_data()
    {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("buffer");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("pasted");
        // good fits the four data columns: text, check-box "Y", hidden text and drop-down "2".
        const QStringList good { u"9A"_s, u"Y"_s, u"9C"_s, u"2"_s };
        const QStringList empty { QString(), QString(), QString(), QString() };
        // The rows fix the order of the checks. The no-copy error comes before any look at the
        // buffer. A buffer that does not hold four cells gives the copy-values error. A target
        // holding only blanks, controls or check-box texts is overwritten without a question. Any
        // other text, even in the hidden column, asks first and pastes only on Yes.
        QTest::newRow("no copy since shown, even with a buffer")
            << false << good << empty << true << "E:Error!!! Copy a valid row before Paste it" << false;
        QTest::newRow("no copy wins over a wrong buffer") << false << QStringList { u"x"_s } << empty << true
                                                          << "E:Error!!! Copy a valid row before Paste it" << false;
        QTest::newRow("buffer of another table")
            << true << QStringList { u"a"_s, u"b"_s } << empty << true
            << "E:Error in the Copy values!!! Copy a valid row before Paste it" << false;
        QTest::newRow("empty row, no question") << true << good << empty << false << "" << true;
        QTest::newRow("only check boxes set, no question")
            << true << good << QStringList { QString(), u"Y"_s, QString(), QString() } << false << "" << true;
        QTest::newRow("only blanks and controls, no question")
            << true << good << QStringList { u"  \t"_s, u"N"_s, u" "_s, QString() } << false << "" << true;
        QTest::newRow("hidden column in use, answered No")
            << true << good << QStringList { QString(), QString(), u"h"_s, QString() } << false
            << "Q:Row Already used. Do you want to overwrite the values?" << false;
        QTest::newRow("row in use, answered Yes")
            << true << good << QStringList { u"t"_s, QString(), QString(), QString() } << true
            << "Q:Row Already used. Do you want to overwrite the values?" << true;
    }
    void pasteChecks()
    {
        QFETCH(bool, copied);
        QFETCH(QStringList, buffer);
        QFETCH(QStringList, target);
        QFETCH(bool, answer);
        QFETCH(QString, shown);
        QFETCH(bool, pasted);
        m_table->setRowCells(2, target);
        // Only rows that ask the question consume the queued answer; elsewhere it is left unused.
        m_messages.setNextAnswers({ answer });
        Grid_Paste_Row(*m_table, 2, copied, buffer, m_texts, m_messages);

        QStringList recorded;
        // Each message becomes "Q:" or "E:" plus its text, joined by newlines, so "" means no
        // message at all.
        for (const RecordingMessages::Message &message : m_messages.messages)
            recorded.append((message.kind == RecordingMessages::Kind::Question ? u"Q:"_s : u"E:"_s) + message.text);
        QCOMPARE(recorded.join(u'\n'), shown);
        // A refused paste must leave the target row untouched.
        QCOMPARE(m_table->rowCells(2), pasted ? buffer : target);
    }

    void pasteKeepsCheckBoxTextsAndTheBuffer()
    {
        // The empty check-box cell must be pasted as empty, not turned into "N", and the same
        // buffer must still serve a second paste.
        const QStringList buffer { u"9A"_s, QString(), u"9C"_s, u"1"_s };
        Grid_Paste_Row(*m_table, 1, true, buffer, m_texts, m_messages);
        Grid_Paste_Row(*m_table, 3, true, buffer, m_texts, m_messages);
        QCOMPARE(m_table->rowCells(1), buffer);
        QCOMPARE(m_table->rowCells(3), buffer);
        // Both targets were empty, so no question may be asked.
        QVERIFY(m_messages.messages.isEmpty());
    }

    void checkBoxCellsShowTheirTextAsATick()
    {
        // The model leaves out the header row, so model row 0 is grid row 1: index(0, 2) addresses
        // cell(2, 1).
        const QModelIndex flag = m_table->index(0, 2);
        QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m_table->setData(flag, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m_table->cell(2, 1), u"Y"_s);
        QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A check-box cell offers no display text, only its check state.
        QVERIFY(!flag.data(Qt::DisplayRole).isValid());
        // Unticking stores "N": only an untouched box stays empty.
        QVERIFY(m_table->setData(flag, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(m_table->cell(2, 1), u"N"_s);
        // Any text but "Y" shows unticked.
        m_table->setCell(2, 1, u"y"_s);
        // The comparison with "Y" is case-sensitive.
        QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The number column must refuse edits both in its flags and in setData.
        QVERIFY(!(m_table->flags(m_table->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!m_table->setData(m_table->index(0, 0), u"7"_s));
    }

    void enterKey_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("keyAfter");
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<int>("columnAfter");
        // Four shown columns (number column included), rows 1 to 5.
        QTest::newRow("option off") << false << 13 << 2 << 1 << 13 << 2 << 1;
        QTest::newRow("not Enter") << true << 65 << 2 << 1 << 65 << 2 << 1;
        QTest::newRow("next shown column") << true << 13 << 2 << 1 << 0 << 2 << 2;
        QTest::newRow("last column wraps to the next row") << true << 13 << 4 << 3 << 0 << 5 << 1;
        QTest::newRow("last cell wraps to row 1") << true << 13 << 5 << 3 << 0 << 1 << 1;
        // With no current cell (row 0), Enter is still swallowed, but the cursor stays at 0, 0.
        QTest::newRow("no current cell, key still consumed") << true << 13 << 0 << 0 << 0 << 0 << 0;
    }
    void enterKey()
    {
        QFETCH(bool, option);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, column);
        GridCursor cursor { row, column };
        // dataRows + 1 is the grid row count including the header, so row 5 is the last row the
        // cursor can reach.
        nextCellOnEnter(option, key, cursor, 4, dataRows + 1);
        // QTEST compares against the data column of that name, which was not fetched with QFETCH.
        QTEST(key, "keyAfter");
        QTEST(cursor.row, "rowAfter");
        QTEST(cursor.column, "columnAfter");
    }

private:
    GridTable *m_table = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
    TextTable m_texts;
    RecordingMessages m_messages;
};

QTEST_GUILESS_MAIN(GridOperationsTest)
#include "test_grid_operations.moc"
