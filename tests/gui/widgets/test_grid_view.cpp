#include "common/TestSupport.h"
#include "core/tables/GridTable.h"
#include "gui/widgets/GridView.h"
#include "gui/widgets/GridViewOperations.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {
// A user's double-click: the press that makes a cell current, then the double-click.
void doubleClick(QWidget *widget, QPoint position)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
}
}

// The grid on screen: Enter navigation over hidden columns, header fitting, and editors that
// leave a cell alone unless the user changed it.
class GridViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_table = new GridTable(
            { { u"N"_s, GridEditor::Text, true, 40, {} }, { u"Topic"_s, GridEditor::Text, true, 80, {} },
                { u"Hidden"_s, GridEditor::Text, false, 0, {} }, { u"Flag"_s, GridEditor::CheckBox, true, 40, {} },
                { u"QoS"_s, GridEditor::DropDownList, true, 60, { u"0"_s, u"1"_s, u"2"_s } },
                { u"Template"_s, GridEditor::EditableDropDown, true, 80, { u"$VALUE$"_s } } },
            4);
        m_view = new GridView;
        m_view->setGridTable(m_table);
        m_jump = true;
        m_autoSize = true;
        m_view->keyPressHandler = [this](int &key) { Grid_Enter_Next_Cell(*m_view, m_jump, key); };
        m_view->cellDoubleClickHandler = [this](int row, int shownColumn) {
            Grid_Auto_Size_Col(*m_view, m_autoSize, row, shownColumn);
            return false;
        };
        m_view->resize(500, 200);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        m_view->setFocus();
    }
    void cleanup()
    {
        delete m_view;
        delete m_table;
    }

    void shownColumnsSkipHiddenOnes()
    {
        QVERIFY(m_view->isColumnHidden(2));
        QCOMPARE(m_view->shownColumnCount(), 5);
        QCOMPARE(m_view->shownColumnOf(3), 2);
        QCOMPARE(m_view->shownColumnOf(2), -1);
        QCOMPARE(m_view->columnAtShown(2), 3);
    }

    void enterWalksShownCellsAndWraps()
    {
        m_view->setCurrentCell({ 1, 1 });
        const QList<GridCursor> walk { { 1, 2 }, { 1, 3 }, { 1, 4 }, { 2, 1 } };
        for (const GridCursor &expected : walk) {
            QTest::keyClick(m_view, Qt::Key_Return);
            QCOMPARE(m_view->currentCell(), expected);
        }
        m_view->setCurrentCell({ 3, 4 });
        QTest::keyClick(m_view, Qt::Key_Enter);
        QCOMPARE(m_view->currentCell(), (GridCursor { 1, 1 }));
        QCOMPARE(m_view->currentColumn(), 1);
    }

    void enterWithTheOptionOffLeavesTheCell()
    {
        m_jump = false;
        m_view->setCurrentCell({ 2, 1 });
        QTest::keyClick(m_view, Qt::Key_Return);
        QCOMPARE(m_view->currentCell(), (GridCursor { 2, 1 }));
    }

    void enterInAnOpenEditorCommitsAndMoves()
    {
        m_view->setCurrentCell({ 1, 1 });
        m_view->edit(m_view->currentIndex());
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        QTest::keyClicks(line, u"a/b"_s);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(m_table->cell(1, 1), u"a/b"_s);
        QCOMPARE(m_view->currentCell(), (GridCursor { 1, 2 }));
    }

    void editorsLeaveUnchangedCellsAlone_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("text with a line break") << 1 << u" a\r\nb "_s;
        QTest::newRow("editable list with a line break") << 5 << u"$VALUE$\r\n"_s;
        QTest::newRow("list value the list lacks") << 4 << u"5"_s;
    }
    void editorsLeaveUnchangedCellsAlone()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        m_table->setCell(column, 2, text);
        m_view->setCurrentIndex(m_table->index(1, column));
        m_view->edit(m_view->currentIndex());
        QVERIFY(m_view->indexWidget(m_view->currentIndex()));
        m_view->finishEditing();
        QVERIFY(!m_view->indexWidget(m_view->currentIndex()));
        QCOMPARE(m_table->cell(column, 2), text);
    }

    void pickingFromAListWritesTheItem()
    {
        m_view->setCurrentIndex(m_table->index(0, 4));
        m_view->edit(m_view->currentIndex());
        auto *combo = qobject_cast<QComboBox *>(m_view->indexWidget(m_view->currentIndex()));
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
        QTest::keyClick(combo, Qt::Key_Down);
        m_view->finishEditing();
        QCOMPARE(m_table->cell(4, 1), u"0"_s);
    }

    void headerDoubleClickFitsTheColumn()
    {
        m_table->setCell(1, 2, u"a rather long topic text that does not fit"_s);
        const int before = m_view->columnWidth(1);
        const int widest = m_view->fontMetrics().horizontalAdvance(u"a rather long topic text that does not fit"_s);
        QHeaderView *header = m_view->horizontalHeader();
        const QPoint inside(header->sectionViewportPosition(1) + 10, header->height() / 2);

        m_autoSize = false;
        doubleClick(header->viewport(), inside);
        QCOMPARE(m_view->columnWidth(1), before);

        m_autoSize = true;
        const QRect cell = m_view->visualRect(m_table->index(0, 1));
        doubleClick(m_view->viewport(), cell.center());
        QCOMPARE(m_view->columnWidth(1), before);
        m_view->finishEditing();

        doubleClick(header->viewport(), inside);
        QCOMPARE(m_view->columnWidth(1), widest);
    }

    void hintsForTheHeaderAndForCellsThatDoNotFit()
    {
        m_view->gridHintHandler
            = [](int row, int column) { return row == 0 && column == 1 ? u"the topic"_s : QString(); };
        QHeaderView *header = m_view->horizontalHeader();
        const QPoint topicHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QHelpEvent onHeader(QEvent::ToolTip, topicHeader, header->viewport()->mapToGlobal(topicHeader));
        QApplication::sendEvent(header->viewport(), &onHeader);
        QTRY_COMPARE(QToolTip::text(), u"the topic"_s);

        const QString wide = u"a text far too wide for a column of eighty pixels"_s;
        m_table->setCell(1, 1, wide);
        m_table->setCell(1, 2, u"fits"_s);
        for (const auto &[row, expected] : { std::pair { 0, wide }, std::pair { 1, QString() } }) {
            QToolTip::hideText();
            const QPoint inCell = m_view->visualRect(m_table->index(row, 1)).center();
            QHelpEvent onCell(QEvent::ToolTip, inCell, m_view->viewport()->mapToGlobal(inCell));
            QApplication::sendEvent(m_view->viewport(), &onCell);
            QTRY_COMPARE(QToolTip::text(), expected);
        }
    }

private:
    GridTable *m_table = nullptr;
    GridView *m_view = nullptr;
    bool m_jump = true;
    bool m_autoSize = true;
};

QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
