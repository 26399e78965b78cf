/*
 * Drives the topic-rules dialog `TFMQTT_Set_Topic` with real mouse and key events, one fresh
 * temporary program folder per test. The tests check what the dialog loads from the topics file,
 * how its buttons act on the publish and subscribe tables, and what OK writes back. `init()`
 * builds an `AppContext` with a configuration named Plant, a `RecordingMessages` sink, and the
 * window joined to its `TFTopicTemplate` editor; `cleanup()` tears them down. Each test writes the
 * topics file with `rules()` before calling `show()`, because showing is what reloads the tables
 * from disk. Modal dialogs are answered through `whenModalShows` callbacks or through answers
 * queued in `m_messages`.
 */
#include "common/RecordingBrowser.h"
#include "common/UserInput.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "core/app/Startup.h"
#include "core/topics/TopicTable.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/topics/TFMQTT_Set_Topic.h"
#include "gui/topics/TFTopicTemplate.h"
#include "gui/widgets/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Builds a topics file with one publish row per entry of `publishTopics` and one subscribe row per
// entry of `subscribeTopics`. Topics are pasted in unescaped, so they must not contain quotes, `<`
// or `&`.
QByteArray rules(const QStringList &publishTopics, const QStringList &subscribeTopics)
{
    // Root and publish section open here; the matching close tags are appended at the end of the
    // function.
    QByteArray file = "<MQTT_Set_Topic><MQTT_Publish>";
    // Each publish `DataType` is `hidden-<topic>`, so a test can tell which rule a hidden field
    // moved with. The `Template` uses the XML references `&#13;&#10;`, so once loaded it reads
    // `"$VALUE$\r\n"`, the `before` value in the editor test data.
    for (const QString &topic : publishTopics)
        file += R"(<row Topic=")" + topic.toUtf8() + R"(" Retained="N" QoS="0" DataType="hidden-)" + topic.toUtf8()
            + R"(" InputTemplate="" Template="$VALUE$&#13;&#10;" Mnemonic="m"/>)";
    file += "</MQTT_Publish><MQTT_Subscribe>";
    // Subscribe rows carry an empty `Retained`, QoS 1 and Port 502; the paste test checks that
    // Port 502 is copied along with the row.
    for (const QString &topic : subscribeTopics)
        file += R"(<row Topic=")" + topic.toUtf8() + R"(" Retained="" QoS="1" Port="502" Mnemonic=""/>)";
    return file + "</MQTT_Subscribe></MQTT_Set_Topic>";
}

// A user's double-click: the press that makes a cell current, then the double-click.
void doubleClick(QWidget *widget, QPoint position)
{
    // Without this first click the double-click would land on whatever cell was current before.
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
}

// `cell()` takes the column first, then the row, and rows are counted from 1 (model index row 0 is
// cell row 1). The loop stops before `endOfRules()`, so nothing at or past that row is collected.
QStringList topicsOf(const TopicTable &table)
{
    QStringList topics;
    for (int row = 1; row < table.endOfRules(); ++row)
        topics.append(table.cell(TopicTable::topicColumn, row));
    return topics;
}

}

class TopicWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts from a new folder, a new context and a
    // new window. `createConfiguration` must return 0 for the test to go on.
    void init()
    {
        m_folder = std::make_unique<TemporaryProgramFolder>();
        m_context = std::make_unique<AppContext>(m_folder->path());
        m_context->ensureWorkingFolders();
        m_context->texts.Default_Texts();
        QCOMPARE(ConfigurationStore::createConfiguration(m_context->projectsFolder(), u"Plant"_s), 0);
        m_context->setActiveConfiguration(u"Plant"_s);
        // The `m_messages` member lives across test functions, so messages left over from the last
        // test are dropped here.
        m_messages.clear();
        m_window = new TFMQTT_Set_Topic(*m_context, m_messages);
        m_editor = new TFTopicTemplate(*m_context, m_window);
        m_window->useTemplateEditor(m_editor);
    }
    // The window was built from `*m_context`, so it is deleted before the context and the folder
    // it refers to.
    void cleanup()
    {
        delete m_window;
        m_context.reset();
        m_folder.reset();
    }

    // Leaves the window in a changed state before `show()`: tab 1 selected and hidden, both copy
    // flags set, and an unsaved cell at column 1, row 5. Showing must undo all of it. The cell
    // comes back empty because the file has only two publish rules.
    void showingStartsAgainFromTheFile()
    {
        writeTopics(rules({ u"a"_s, u"b"_s }, { u"s"_s }));
        m_window->PageControl1->setCurrentIndex(1);
        m_window->PageControl1->setTabVisible(1, false);
        m_window->Do_Copy_Pub = true;
        m_window->Do_Copy_Sub = true;
        m_window->publishTable()->setCell(1, 5, u"unsaved"_s);
        show();

        QCOMPARE(m_window->PageControl1->currentIndex(), 0);
        QVERIFY(m_window->PageControl1->isTabVisible(1));
        QVERIFY(!m_window->Do_Copy_Pub);
        QVERIFY(!m_window->Do_Copy_Sub);
        QCOMPARE(topicsOf(*m_window->publishTable()), QStringList({ u"a"_s, u"b"_s }));
        QCOMPARE(m_window->publishTable()->cell(1, 5), QString());
        // With the file's columns, 8 publish and 7 subscribe columns stay visible. `DataType`
        // (publish) and `Retained` (subscribe) are among the hidden ones, and publish header
        // column 8 reads "Hex".
        QCOMPARE(m_window->ACG_Pub->shownColumnCount(), 8);
        QCOMPARE(m_window->ACG_Sub->shownColumnCount(), 7);
        QVERIFY(m_window->ACG_Pub->isColumnHidden(m_window->publishTable()->columnOf(u"DataType")));
        QVERIFY(m_window->ACG_Sub->isColumnHidden(m_window->subscribeTable()->columnOf(u"Retained")));
        QCOMPARE(m_window->publishTable()->headerData(8, Qt::Horizontal).toString(), u"Hex"_s);
        QVERIFY(m_messages.messages.isEmpty());
    }

    // Hints exist only for header row 0; row 1, and column 0 of row 0, give an empty string. The
    // Hex hint names "Input Template" for publish and "Template" for subscribe. The strings are
    // compared exactly as the window stores them.
    void headerHintsFollowTheColumns()
    {
        show();
        GridView &pub = *m_window->ACG_Pub;
        GridView &sub = *m_window->ACG_Sub;
        const int pubHex = m_window->publishTable()->columnOf(u"FormatHex");
        const int subHex = m_window->subscribeTable()->columnOf(u"FormatHex");
        QCOMPARE(m_window->ACG_MQTT_GridHint(pub, 0, pubHex), u"Enable/Disable Hex format for Input Template"_s);
        QCOMPARE(m_window->ACG_MQTT_GridHint(sub, 0, subHex), u"Enable/Disable Hex format for Template"_s);
        QCOMPARE(m_window->ACG_MQTT_GridHint(pub, 0, 2), u"Enable/Disabel the Retained value"_s);
        QCOMPARE(m_window->ACG_MQTT_GridHint(pub, 0, 0), QString());
        QCOMPARE(m_window->ACG_MQTT_GridHint(pub, 1, pubHex), QString());
        QCOMPARE(m_window->Hint_MQTT_Set_Topic_Pub.size(), 15);
        QCOMPARE(m_window->Hint_MQTT_Set_Topic_Sub.size(), 13);
    }

    // Both grids get a current cell, and publish is set last. Insert still acts on the subscribe
    // table because the subscribe tab is shown: a blank row 1 appears, "s" moves to row 2, and the
    // publish topics stay as they were.
    void theTabDecidesTheTable()
    {
        writeTopics(rules({ u"a"_s, u"b"_s }, { u"s"_s, u"t"_s }));
        show();
        m_window->PageControl1->setCurrentIndex(1);
        // `GridCursor` is `{row, column}`, the reverse of the `(column, row)` order that
        // `TopicTable::cell` uses.
        m_window->ACG_Sub->setCurrentCell({ 1, 1 });
        m_window->ACG_Pub->setCurrentCell({ 2, 1 });
        QTest::mouseClick(m_window->Btn_InsRow, Qt::LeftButton);
        QCOMPARE(m_window->subscribeTable()->cell(1, 2), u"s"_s);
        QCOMPARE(m_window->subscribeTable()->rowCells(1).join(QString()), QString());
        QCOMPARE(topicsOf(*m_window->publishTable()), QStringList({ u"a"_s, u"b"_s }));
    }

    // A copy made in the publish table cannot be pasted into the subscribe table. A copy made in
    // subscribe clears `Do_Copy_Pub`, and pasting it into row 3 duplicates row 1 in full,
    // including Port 502.
    void pasteNeedsACopyOfTheSameTableSinceShown()
    {
        writeTopics(rules({ u"a"_s }, { u"s"_s }));
        show();
        QTest::mouseClick(m_window->Btn_CopyRow, Qt::LeftButton);
        QVERIFY(m_window->Do_Copy_Pub);
        m_window->PageControl1->setCurrentIndex(1);
        m_window->ACG_Sub->setCurrentCell({ 3, 1 });
        QTest::mouseClick(m_window->Btn_PasteRow, Qt::LeftButton);
        QCOMPARE(m_messages.texts(), QStringList { u"Error!!! Copy a valid row before Paste it"_s });

        m_window->ACG_Sub->setCurrentCell({ 1, 1 });
        QTest::mouseClick(m_window->Btn_CopyRow, Qt::LeftButton);
        QVERIFY(m_window->Do_Copy_Sub && !m_window->Do_Copy_Pub);
        m_window->ACG_Sub->setCurrentCell({ 3, 1 });
        QTest::mouseClick(m_window->Btn_PasteRow, Qt::LeftButton);
        QCOMPARE(m_window->subscribeTable()->rowCells(3), m_window->subscribeTable()->rowCells(1));
        QCOMPARE(m_window->subscribeTable()->cell(m_window->subscribeTable()->columnOf(u"Port"), 3), u"502"_s);

        // A copy does not outlive the showing it was made in.
        m_window->hide();
        m_messages.clear();
        show();
        m_window->PageControl1->setCurrentIndex(1);
        m_window->ACG_Sub->setCurrentCell({ 5, 1 });
        QTest::mouseClick(m_window->Btn_PasteRow, Qt::LeftButton);
        QCOMPARE(m_messages.texts(), QStringList { u"Error!!! Copy a valid row before Paste it"_s });
    }

    // The first delete is refused (answer false), so all three topics remain; the second is
    // confirmed and removes row 1. The confirmation names the row number taken from the current
    // cell `{1, 2}`.
    void deleteAsksFirst()
    {
        writeTopics(rules({ u"a"_s, u"b"_s, u"c"_s }, {}));
        show();
        m_window->ACG_Pub->setCurrentCell({ 1, 2 });
        m_messages.setNextAnswers({ false });
        QTest::mouseClick(m_window->Btn_DelRow, Qt::LeftButton);
        QCOMPARE(m_messages.texts(), QStringList { u"Are you sure to delete the Row number 1"_s });
        QCOMPARE(topicsOf(*m_window->publishTable()), QStringList({ u"a"_s, u"b"_s, u"c"_s }));

        m_messages.setNextAnswers({ true });
        QTest::mouseClick(m_window->Btn_DelRow, Qt::LeftButton);
        QCOMPARE(topicsOf(*m_window->publishTable()), QStringList({ u"b"_s, u"c"_s }));
        // The hidden field went with its rule.
        QCOMPARE(m_window->publishTable()->cell(m_window->publishTable()->columnOf(u"DataType"), 1), u"hidden-b"_s);
    }

    // The stored template ends in CR LF, but the editor shows a bare `\n`; confirmed text is
    // written back with CR LF again. Cancel keeps `before` even though "lost" was typed. The input
    // template editor is titled "Set Topic" and lists one empty keyword.
    void doubleClickOnATemplateCellOpensTheEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        const QString before = u"$VALUE$\r\n"_s;
        const QStringList keywords { u"$TIME$"_s, u"$DESC$"_s };
        QTest::newRow("template, typed and confirmed") << "Template"
                                                       << "Set Template" << keywords << "$VALUE$\n"
                                                       << true << "X\n$TIME$"
                                                       << "X\r\n$TIME$";
        QTest::newRow("template, confirmed unchanged") << "Template"
                                                       << "Set Template" << keywords << "$VALUE$\n"
                                                       << true << "" << before;
        QTest::newRow("template, cancelled") << "Template"
                                             << "Set Template" << keywords << "$VALUE$\n"
                                             << false << "lost" << before;
        QTest::newRow("input template") << "InputTemplate"
                                        << "Set Topic" << QStringList { QString() } << "" << true << "$IN$"
                                        << "$IN$";
    }
    // Each data row opens one editor through a double-click on row 1 of the field's column. What
    // the editor shows is captured inside the modal callback, then OK or Cancel is clicked.
    void doubleClickOnATemplateCellOpensTheEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QStringList, keywords);
        QFETCH(bool, confirm);
        QFETCH(QString, typed);
        writeTopics(rules({ u"a"_s }, {}));
        show();
        TopicTable &table = *m_window->publishTable();
        const int column = table.columnOf(field);

        QString shownTitle;
        QStringList shownKeywords;
        QString shownText;
        whenModalShows(m_editor, [&] {
            shownTitle = m_editor->windowTitle();
            for (int row = 0; row < m_editor->ASG_Keywords->rowCount(); ++row)
                shownKeywords.append(m_editor->ASG_Keywords->item(row, 0)->text());
            shownText = m_editor->RE_TopicTemplate->toPlainText();
            // An empty `typed` leaves the text untouched. Otherwise the first line replaces the
            // selection, and a single Return followed by the remainder makes the second line.
            if (!typed.isEmpty()) {
                m_editor->RE_TopicTemplate->selectAll();
                QTest::keyClicks(m_editor->RE_TopicTemplate, typed.section(u'\n', 0, 0));
                if (typed.contains(u'\n')) {
                    QTest::keyClick(m_editor->RE_TopicTemplate, Qt::Key_Return);
                    QTest::keyClicks(m_editor->RE_TopicTemplate, typed.section(u'\n', 1));
                }
            }
            QTest::mouseClick(confirm ? m_editor->Btn_OK : m_editor->Btn_Cancel, Qt::LeftButton);
        });
        // Model row 0 is cell row 1, the only rule in the file.
        const QRect cell = m_window->ACG_Pub->visualRect(table.index(0, column));
        doubleClick(m_window->ACG_Pub->viewport(), cell.center());

        QCOMPARE(shownTitle, title);
        QCOMPARE(shownKeywords, keywords);
        QTEST(shownText, "shownText");
        QTEST(table.cell(column, 1), "after");
        // After the editor closes, no in-place editor may be left open on the cell.
        QVERIFY(!m_window->ACG_Pub->indexWidget(table.index(0, column)));
    }

    // With `Double_Click_Auto_Size` on and the current cell in the Topic column, double-clicking
    // that column's header fits it to `widestContent(1)`. With the current cell on the template
    // column, the same header double-click opens the template editor instead and the current
    // column does not move.
    void headerDoubleClickFitsAndEditsTheCurrentTemplateCell()
    {
        writeTopics(rules({ u"a long topic name that is wider than nothing"_s }, {}));
        m_context->settings.Double_Click_Auto_Size = true;
        show();
        GridView &grid = *m_window->ACG_Pub;
        TopicTable &table = *m_window->publishTable();
        QHeaderView *header = grid.horizontalHeader();
        // 20 pixels inside header section 1, at half the header height, so the double-click hits
        // that section and not a border.
        const QPoint topicHeader(header->sectionViewportPosition(1) + 20, header->height() / 2);

        grid.setCurrentCell({ 1, 1 });
        doubleClick(header->viewport(), topicHeader);
        QCOMPARE(grid.columnWidth(1), grid.widestContent(1));
        QVERIFY(grid.columnWidth(1) != 300);

        grid.setCurrentIndex(table.index(0, table.templateColumn()));
        bool opened = false;
        whenModalShows(m_editor, [&] {
            opened = true;
            m_editor->reject();
        });
        doubleClick(header->viewport(), topicHeader);
        QVERIFY(opened);
        QCOMPARE(grid.currentColumn(), table.templateColumn());
    }

    // Each row puts one invalid value into rule row 2 of three publish rules. The message names
    // that row and the publish section.
    void okChecksBeforeItSaves_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong template") << "Template"
                                        << "$VALUE"
                                        << "Error row 2!! [MQTT Publish] Template not Correct, Check the Keywords";
        QTest::newRow("empty QoS") << "QoS"
                                   << ""
                                   << "Error row 2!! [MQTT Publish] QoS not Correct, select 0, 1 or 2";
        QTest::newRow("empty topic before a rule")
            << "Topic"
            << ""
            << "Error row 2!! [MQTT Publish] Topic is empty but rules follow it, fill in the Topic or delete the row";
    }
    // A failed check shows exactly one message, keeps the window open, leaves the file byte for
    // byte as it was, and keeps the bad value in the table. After the value is restored, an edit
    // to column 1, row 3 is saved, and the dialog closes as Accepted.
    void okChecksBeforeItSaves()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        QFETCH(QString, message);
        writeTopics(rules({ u"a"_s, u"b"_s, u"c"_s }, {}));
        const QByteArray before = readWholeFile(topicsPath());
        show();
        TopicTable &table = *m_window->publishTable();
        const QString old = table.cell(table.columnOf(cell), 2);
        table.setCell(table.columnOf(cell), 2, value);

        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QCOMPARE(m_messages.texts(), QStringList { message });
        QVERIFY(m_window->isVisible());
        QCOMPARE(readWholeFile(topicsPath()), before);
        QCOMPARE(table.cell(table.columnOf(cell), 2), value);

        table.setCell(table.columnOf(cell), 2, old);
        table.setCell(1, 3, u"c2"_s);
        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QVERIFY(readWholeFile(topicsPath()).contains(R"(Topic="c2")"));
    }

    // The typed topic is still in the open cell editor when OK is pressed; it must reach the file
    // anyway. QoS 2 goes into column 3, row 1, so the rule passes the QoS check.
    void okTakesTheCellBeingEdited()
    {
        show();
        GridView &grid = *m_window->ACG_Pub;
        grid.setCurrentCell({ 1, 1 });
        grid.edit(grid.currentIndex());
        QTest::keyClicks(QApplication::focusWidget(), u"typed/topic"_s);
        m_window->publishTable()->setCell(3, 1, u"2"_s);
        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QVERIFY(m_messages.messages.isEmpty());
        // The expected text also fixes the attribute order Topic, Retained, QoS.
        QVERIFY(readWholeFile(topicsPath()).contains(R"(<row Topic="typed/topic" Retained="" QoS="2")"));
    }

    // With no rules, both sections are written as self-closing elements, and the trailing comment
    // follows the root.
    void okWithoutRulesWritesAnEmptyFile()
    {
        show();
        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QCOMPARE(readWholeFile(topicsPath()),
            QByteArray("<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.006-->"));
    }

    // Cancel must close the dialog as Rejected and leave the file's bytes unchanged even though a
    // cell was edited.
    void cancelWritesNothing()
    {
        writeTopics(rules({ u"a"_s }, {}));
        const QByteArray before = readWholeFile(topicsPath());
        show();
        m_window->publishTable()->setCell(1, 2, u"b"_s);
        QTest::mouseClick(m_window->Btn_Cancel, Qt::LeftButton);
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QCOMPARE(readWholeFile(topicsPath()), before);
    }

    // A directory created at the file's path makes the write fail. The error names the file, the
    // window stays open, and the entered rule remains.
    void aFailedSaveIsToldAndTheWindowStays()
    {
        show();
        m_window->publishTable()->setCell(1, 1, u"a"_s);
        m_window->publishTable()->setCell(3, 1, u"0"_s);
        QVERIFY(QDir().mkpath(topicsPath()));
        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(m_messages.texts().first().startsWith(u"Error! MQTT_Set_Topic.xml could not be saved: "_s));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->publishTable()->cell(1, 1), u"a"_s);
    }

    // The file stops inside the second row, with no closing tags. `QTRY_COMPARE` keeps processing
    // events until the message has arrived, as it need not be posted by the time `show()` returns.
    void aDamagedFileIsToldAndWhatCouldBeReadIsShown()
    {
        writeTopics(
            R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="a" Retained="" QoS="0" Mnemonic=""/><row Topic="b" Retained="" QoS="0" Mnemonic="")");
        show();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        const QStringList lines = m_messages.texts().first().split(u'\n');
        // The message has two lines, and the second gives the reason. Only rule "a", read before
        // the fault, is loaded.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).startsWith(
            u"The file is not well-formed XML, only the rules before the fault were loaded: "_s));
        QCOMPARE(topicsOf(*m_window->publishTable()), QStringList { u"a"_s });
        // The window works on: OK writes what is shown.
        QTest::mouseClick(m_window->Btn_OK, Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QVERIFY(readWholeFile(topicsPath()).startsWith(R"(<MQTT_Set_Topic><MQTT_Publish><row Topic="a" )"));
    }

    // `enable_jump_field_tables` is changed between key presses, so Return must read the setting
    // at each key press, not once at show time. With jumping on, Return at row 4, column 7 goes to
    // row 5, column 1.
    void enterFollowsTheOptionAtTheMomentOfTheKey()
    {
        show();
        GridView &grid = *m_window->ACG_Pub;
        grid.setFocus();
        grid.setCurrentCell({ 4, 7 });
        m_context->settings.enable_jump_field_tables = false;
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentCell(), (GridCursor { 4, 7 }));
        m_context->settings.enable_jump_field_tables = true;
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentCell(), (GridCursor { 5, 1 }));
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Return);
        // Retained, QoS, then Hex: the four hidden columns between them are passed over.
        QCOMPARE(grid.currentColumn(), m_window->publishTable()->columnOf(u"FormatHex"));
    }

    // The fixture window is deleted and nulled, so `cleanup()` deletes a null pointer and does
    // nothing; the main window builds its own topic window and editor. The file is written after
    // the configuration is set again, and the button shows the dialog with that content.
    void theMainWindowOpensTheTopicsAndReappliesTheirTexts()
    {
        delete m_window;
        m_window = nullptr;
        RecordingBrowser browser;
        startProgram(*m_context);
        TFTessaroneFirmWare main(*m_context, GuiServices { m_messages, browser });
        QVERIFY(main.FMQTT_Set_Topic);
        QVERIFY(main.FTopicTemplate);
        m_context->setActiveConfiguration(u"Plant"_s);
        writeTopics(rules({ u"from file"_s }, {}));

        QStringList seen;
        whenModalShows(main.FMQTT_Set_Topic, [&] {
            seen = topicsOf(*main.FMQTT_Set_Topic->publishTable());
            main.FMQTT_Set_Topic->reject();
        });
        QTest::mouseClick(main.Btn_MQTT_Set_Topic, Qt::LeftButton);
        QCOMPARE(seen, QStringList { u"from file"_s });

        // Reading the language file and calling `Change_Language` retitles the topic window from
        // the file, while the template editor keeps "Set Topic".
        const QString language
            = m_folder->writeFile(u"LANGUAGE/Test.lng"_s, "STR700 = Topics!\r\nSTR1700 = Not yet\r\n");
        QVERIFY(m_context->texts.Read_Lang_File(language));
        main.Change_Language();
        QCOMPARE(main.FMQTT_Set_Topic->windowTitle(), u"Topics!"_s);
        QCOMPARE(main.FTopicTemplate->windowTitle(), u"Set Topic"_s);
    }

private:
    // Waiting for exposure lets the clicks and `visualRect` positions that follow land on widgets
    // that have been laid out.
    void show()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    // The path comes from the active configuration, so it points into the Plant configuration set
    // up in `init()`.
    QString topicsPath() const { return m_context->configuration.topicsPath(); }
    // `writeFile` takes a path relative to the temporary folder, so the absolute topics path is
    // converted first.
    void writeTopics(const QByteArray &content)
    {
        m_folder->writeFile(QDir(m_folder->path()).relativeFilePath(topicsPath()), content);
    }

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_context;
    RecordingMessages m_messages;
    // Raw pointer, deleted in `cleanup()`. It may be null after the main-window test.
    TFMQTT_Set_Topic *m_window = nullptr;
    TFTopicTemplate *m_editor = nullptr;
};

// `QTEST_MAIN` supplies the `QApplication` and runs every private slot. The `.moc` include is
// needed because the `Q_OBJECT` class is declared in this `.cpp` file.
QTEST_MAIN(TopicWindowTest)
#include "test_topic_window.moc"
