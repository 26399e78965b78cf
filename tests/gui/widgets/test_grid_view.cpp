/*
 * Runs a Qt Test suite against a GridView that shows a six-column, four-row GridTable with one
 * hidden column, using real key, mouse and tool-tip events. init builds a fresh table and view for
 * each test and routes the view's Enter and double-click handlers to Grid_Enter_Next_Cell and
 * Grid_Auto_Size_Col. Two flags decide what those handlers do, and each test can flip them.
 * cleanup deletes the view and table so no state carries from one test to the next.
 */
#include "common/TestSupport.h"
#include "common/UserInput.h"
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
        // Each column entry gives a title, an editor kind, whether it is shown, a width and the
        // list items. Column 2 is not shown, so the shown columns are 0, 1, 3, 4 and 5. The last
        // argument is 4.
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
        // The handlers capture this and read m_jump and m_autoSize each time they run, so a test
        // can change the flags after init and the change still takes effect.
        m_view->keyPressHandler = [this](int &key) { Grid_Enter_Next_Cell(*m_view, m_jump, key); };
        m_view->cellDoubleClickHandler = [this](int row, int shownColumn) {
            Grid_Auto_Size_Col(*m_view, m_autoSize, row, shownColumn);
            return false;
        };
        m_view->resize(500, 200);
        m_view->show();
        // The view must be exposed before it takes focus, or the simulated key and mouse events
        // below would not reach a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        m_view->setFocus();
    }
    void cleanup()
    {
        // The view goes first so it is never left holding a table that has already been deleted.
        delete m_view;
        delete m_table;
    }

    void shownColumnsSkipHiddenOnes()
    {
        // Since column 2 is hidden, shown position 2 is model column 3, and column 2 has no shown
        // position at all, which gives -1.
        QVERIFY(m_view->isColumnHidden(2));
        QCOMPARE(m_view->shownColumnCount(), 5);
        QCOMPARE(m_view->shownColumnOf(3), 2);
        QCOMPARE(m_view->shownColumnOf(2), -1);
        QCOMPARE(m_view->columnAtShown(2), 3);
    }

    void enterWalksShownCellsAndWraps()
    {
        m_view->setCurrentCell({ 1, 1 });
        // These are the cells Enter reaches in turn from {1, 1}. Below, Key_Enter from {3, 4}
        // wraps to {1, 1}, which shows that both Return and Enter are handled.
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
        // With the flag off, the key handler must leave the cursor where it is.
        m_jump = false;
        m_view->setCurrentCell({ 2, 1 });
        QTest::keyClick(m_view, Qt::Key_Return);
        QCOMPARE(m_view->currentCell(), (GridCursor { 2, 1 }));
    }

    void enterInAnOpenEditorCommitsAndMoves()
    {
        m_view->setCurrentCell({ 1, 1 });
        m_view->edit(m_view->currentIndex());
        // edit() moves focus into the editor, so the focused widget is the line edit that was just
        // opened.
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        QTest::keyClicks(line, u"a/b"_s);
        // A single Return must both store the typed text and move the cursor on to the next cell.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(m_table->cell(1, 1), u"a/b"_s);
        QCOMPARE(m_view->currentCell(), (GridCursor { 1, 2 }));
    }

    void editorsLeaveUnchangedCellsAlone_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // The leading and trailing spaces, the CR LF line breaks and a value missing from the
        // fixed list could each be altered by an editor that rewrites its text on close. None of
        // them may change the cell if the user typed nothing.
        QTest::newRow("text with a line break") << 1 << u" a\r\nb "_s;
        QTest::newRow("editable list with a line break") << 5 << u"$VALUE$\r\n"_s;
        QTest::newRow("list value the list lacks") << 4 << u"5"_s;
    }
    void editorsLeaveUnchangedCellsAlone()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        // Row 2 for setCell/cell is the cell at model row 1, which is the index opened below.
        m_table->setCell(column, 2, text);
        m_view->setCurrentIndex(m_table->index(1, column));
        m_view->edit(m_view->currentIndex());
        QVERIFY(m_view->indexWidget(m_view->currentIndex()));
        // The editor closes with no input, so any write to the cell would come from the editor
        // itself.
        m_view->finishEditing();
        QVERIFY(!m_view->indexWidget(m_view->currentIndex()));
        QCOMPARE(m_table->cell(column, 2), text);
    }

    // Typing over a cell replaces its text in every column; the editable list offers its item
    // but never completes what is typed into it.
    void typingReplacesTheCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::newRow("text") << 1 << u"plant/line2"_s;
        QTest::newRow("editable list, the item's beginning") << 5 << u"$VALUE"_s;
        QTest::newRow("editable list, one letter of it") << 5 << u"$v"_s;
        QTest::newRow("editable list, the item in other letters") << 5 << u"$value$"_s;
        QTest::newRow("editable list, the item itself") << 5 << u"$VALUE$"_s;
    }
    void typingReplacesTheCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        // The old text starts with the list item, so any completion or merging with it would show
        // up as a difference from what was typed.
        m_table->setCell(column, 1, u"$VALUE$ before"_s);
        QApplication::setActiveWindow(m_view);
        QVERIFY(QTest::qWaitForWindowActive(m_view));
        // The user clicks the cell, then types.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(m_table->index(0, column)).center());
        typeWhereTheFocusIs(typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_table->cell(column, 1), typed);
        // Only the editable list is checked here. After editing, it must still offer its single
        // item and must not have added the typed text to the list.
        if (column == 5) {
            m_view->setCurrentIndex(m_table->index(0, column));
            m_view->edit(m_view->currentIndex());
            auto *combo = qobject_cast<QComboBox *>(m_view->indexWidget(m_view->currentIndex()));
            QVERIFY(combo);
            QCOMPARE(combo->count(), 1);
            QCOMPARE(combo->itemText(0), u"$VALUE$"_s);
        }
    }

    void aClickAnywhereInACheckBoxCellTogglesIt()
    {
        QList<bool> results;
        const QModelIndex flag = m_table->index(0, 3);
        const QRect cell = m_view->visualRect(flag);
        // The three points are 2 px inside the right edge, the centre and 8 px from the left. The
        // failure message gives the x offset within the cell.
        for (const QPoint &where : { QPoint(cell.right() - 2, cell.center().y()), cell.center(),
                 QPoint(cell.left() + 8, cell.center().y()) }) {
            const QString before = m_table->cell(3, 1);
            QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, where);
            QVERIFY2(m_table->cell(3, 1) != before, qPrintable(QString::number(where.x() - cell.left())));
        }
        // A double-click beside the box toggles as one on the box does.
        for (const QPoint &where : { QPoint(cell.left() + 8, cell.center().y()), QPoint(cell.right() - 2, cell.center().y()) }) {
            const QString before = m_table->cell(3, 1);
            QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, where);
            // The explicit release completes the press sequence before the cell is read again.
            QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, where);
            results << (m_table->cell(3, 1) == before);
        }
        // Only agreement between the two points is checked, not whether a double-click toggles at
        // all.
        QCOMPARE(results.at(0), results.at(1));
    }

    void pickingFromAListWritesTheItem()
    {
        m_view->setCurrentIndex(m_table->index(0, 4));
        m_view->edit(m_view->currentIndex());
        auto *combo = qobject_cast<QComboBox *>(m_view->indexWidget(m_view->currentIndex()));
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
        // Down in the closed, non-editable list picks the first item, which is "0".
        QTest::keyClick(combo, Qt::Key_Down);
        m_view->finishEditing();
        QCOMPARE(m_table->cell(4, 1), u"0"_s);
    }

    void headerDoubleClickFitsTheColumn()
    {
        m_table->setCell(1, 2, u"plant/line2/temperature/boiler/outlet"_s);
        const int before = m_view->columnWidth(1);
        QHeaderView *header = m_view->horizontalHeader();
        const QPoint inside(header->sectionViewportPosition(1) + 10, header->height() / 2);

        // With the option off, a header double-click must keep the width.
        m_autoSize = false;
        doubleClick(header->viewport(), inside);
        QCOMPARE(m_view->columnWidth(1), before);

        m_autoSize = true;
        const QRect cell = m_view->visualRect(m_table->index(0, 1));
        // A double-click on a cell, not the header, must not resize the column even with the
        // option on. It may open an editor, which is then closed.
        doubleClick(m_view->viewport(), cell.center());
        QCOMPARE(m_view->columnWidth(1), before);
        m_view->finishEditing();

        doubleClick(header->viewport(), inside);
        const int fitted = m_view->columnWidth(1);
        QVERIFY(fitted > before);
        // The text shows whole: the cell looks the same as in a column far wider than it.
        m_view->setCurrentIndex(m_table->index(0, 3));
        const QModelIndex longest = m_table->index(1, 1);
        const auto pixels = [&] {
            QRect area = m_view->visualRect(longest);
            // Both grabs cover the same area of width fitted - 1, so the pixels match only if
            // widening the column by 100 reveals nothing more.
            area.setWidth(fitted - 1);
            return m_view->viewport()->grab(area).toImage();
        };
        const QImage atFit = pixels();
        m_view->setColumnWidth(1, fitted + 100);
        QCOMPARE(pixels(), atFit);
        // The tool tip for a text that does not fit agrees with the fitting.
        m_view->setColumnWidth(1, fitted);
        QToolTip::hideText();
        const QPoint inCell = m_view->visualRect(longest).center();
        QHelpEvent onCell(QEvent::ToolTip, inCell, m_view->viewport()->mapToGlobal(inCell));
        QApplication::sendEvent(m_view->viewport(), &onCell);
        // At the fitted width the text counts as fitting, so no tool tip may appear.
        QVERIFY(QToolTip::text().isEmpty());
    }

    void hintsForTheHeaderAndForCellsThatDoNotFit()
    {
        // Row 0 and column 1 pick out the Topic header. Every other position gets an empty hint.
        m_view->gridHintHandler
            = [](int row, int column) { return row == 0 && column == 1 ? u"the topic"_s : QString(); };
        QHeaderView *header = m_view->horizontalHeader();
        const QPoint topicHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QHelpEvent onHeader(QEvent::ToolTip, topicHeader, header->viewport()->mapToGlobal(topicHeader));
        QApplication::sendEvent(header->viewport(), &onHeader);
        // QTRY_COMPARE keeps retrying because the tool tip may be shown after the event returns.
        QTRY_COMPARE(QToolTip::text(), u"the topic"_s);

        const QString wide = u"a text far too wide for a column of eighty pixels"_s;
        m_table->setCell(1, 1, wide);
        m_table->setCell(1, 2, u"fits"_s);
        // The wide text is in model row 0 and the short one in row 1. Only the text that does not
        // fit in the 80 px column should produce a tool tip, and it shows the full text.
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
    // The handlers set up in init read these flags. init resets them to true before every test.
    bool m_jump = true;
    bool m_autoSize = true;
};

// QTEST_MAIN creates the application object and runs each private slot between init and cleanup.
// The moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(GridViewTest)
#include "test_grid_view.moc"
