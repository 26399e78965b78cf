/*
 * Shows a publish and a subscribe topic table on two tabs, each bound to its own grid, lets the
 * user edit rows and template cells, then checks both tables and saves them to the topics file.
 * Each showing that is not spontaneous sets the grids up again, reloads both tables from the file
 * and clears the copy flags, so edits from an earlier showing are dropped. The row commands act on
 * whichever tab is current, through activeTable and activeGrid. Copy and paste share the
 * application's row buffer, and Do_Copy_Pub and Do_Copy_Sub record which table this dialog last
 * copied from. A double-click on a template column hands the cell to the editor given by
 * useTemplateEditor; while none is given, Show_Form_Topic does nothing.
 */
#include "TFMQTT_Set_Topic.h"

#include "core/app/AppContext.h"
#include "core/base/UserMessages.h"
#include "core/tables/GridOperations.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"
#include "core/topics/TopicValidation.h"
#include "gui/topics/TFTopicTemplate.h"
#include "gui/widgets/GridView.h"
#include "gui/widgets/GridViewOperations.h"
#include "gui/widgets/WindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Text index placed before the save failure's own text in the error box.
constexpr int saveFailedText = 791;

// Moves the grid into a new page that it fills edge to edge, with no margin. The caller still has
// to add the page to the tab widget.
QWidget *tabWith(QWidget *parent, const QString &name, GridView *grid)
{
    auto *tab = named(new QWidget(parent), name);
    grid->setParent(tab);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return tab;
}
}

TFMQTT_Set_Topic::TFMQTT_Set_Topic(AppContext &context, UserMessages &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , P_Title(new TitlePanel(this))
    , PageControl1(named(new QTabWidget(this), u"PageControl1"_s))
    , ACG_Pub(named(new GridView(this), u"ACG_Pub"_s))
    , ACG_Sub(named(new GridView(this), u"ACG_Sub"_s))
    , P_Button(named(new QFrame(this), u"P_Button"_s))
    , Btn_OK(makeButton(P_Button, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(P_Button, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , Btn_DelRow(makeButton(P_Button, u"Btn_DelRow"_s, QStyle::SP_TrashIcon))
    , Btn_InsRow(makeButton(P_Button, u"Btn_InsRow"_s, QStyle::SP_FileDialogNewFolder))
    , Btn_CopyRow(makeButton(P_Button, u"Btn_CopyRow"_s, QStyle::SP_FileDialogContentsView))
    , Btn_PasteRow(makeButton(P_Button, u"Btn_PasteRow"_s, QStyle::SP_DialogApplyButton))
    , m_context(context)
    , m_messages(messages)
    , m_publish(new TopicTable(TopicTableKind::Publish, this))
    , m_subscribe(new TopicTable(TopicTableKind::Subscribe, this))
{
    setObjectName(u"FMQTT_Set_Topic"_s);
    setModal(true);

    // Later code tells the grids apart only by comparing them with ACG_Sub, so each grid must stay
    // paired with its own table.
    ACG_Pub->setGridTable(m_publish);
    ACG_Sub->setGridTable(m_subscribe);
    TS_MQTT_Publish = tabWith(PageControl1, u"TS_MQTT_Publish"_s, ACG_Pub);
    TS_MQTT_Subscribe = tabWith(PageControl1, u"TS_MQTT_Subscribe"_s, ACG_Sub);
    // The captions stay empty here; Set_Lang fills them by index, 0 for publish and 1 for
    // subscribe, so the order of these two calls matters.
    PageControl1->addTab(TS_MQTT_Publish, QString());
    PageControl1->addTab(TS_MQTT_Subscribe, QString());

    auto *buttons = new QHBoxLayout(P_Button);
    buttons->setContentsMargins(8, 0, 8, 0);
    for (QPushButton *button : { Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow })
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(P_Title);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(P_Button);
    resize(1100, 337);

    // The grid handlers must be in place before the grids receive any input.
    connectGrid(ACG_Pub);
    connectGrid(ACG_Sub);
    connect(Btn_OK, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_PasteRowClick);
    // Runs last because it writes into the buttons, tables and tabs built above.
    Set_Lang();
}

TFMQTT_Set_Topic::~TFMQTT_Set_Topic() = default;

void TFMQTT_Set_Topic::connectGrid(GridView *grid)
{
    // Each lambda captures its grid, so one set of handlers serves both grids. The key is passed
    // by reference, so Grid_Enter_Next_Cell may change it.
    grid->keyPressHandler = [this, grid](int &key) { ACG_MQTT_KeyPress(*grid, key); };
    grid->cellDoubleClickHandler
        = [this, grid](int row, int shownColumn) { return ACG_MQTT_DblClickCell(*grid, row, shownColumn); };
    grid->gridHintHandler = [this, grid](int row, int column) { return ACG_MQTT_GridHint(*grid, row, column); };
}

void TFMQTT_Set_Topic::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(700));
    P_Title->L_SW_Desc->setText(texts(701));
    const struct {
        QPushButton *button;
        int caption;
        int hint;
    } buttons[] = {
        { Btn_OK, 702, 708 },
        { Btn_Cancel, 703, 709 },
        { Btn_DelRow, 704, 710 },
        { Btn_InsRow, 705, 711 },
        { Btn_CopyRow, 706, 712 },
        { Btn_PasteRow, 707, 713 },
    };
    for (const auto &entry : buttons) {
        entry.button->setText(texts(entry.caption));
        entry.button->setToolTip(texts(entry.hint));
    }
    m_publish->applyHeaderTexts(texts);
    m_subscribe->applyHeaderTexts(texts);
    // Adds one entry per field, with an empty string for a hidden field, so an entry's position
    // follows the field order; ACG_MQTT_GridHint reads entry column - 1.
    const auto fillHints = [&texts](QStringList &hints, const TopicTable &table) {
        hints.clear();
        for (const TopicField &field : table.fields())
            hints.append(field.shown() ? texts(field.hintText) : QString());
    };
    fillHints(Hint_MQTT_Set_Topic_Pub, *m_publish);
    fillHints(Hint_MQTT_Set_Topic_Sub, *m_subscribe);
    // Tab 0 holds publish and tab 1 holds subscribe, as they were added.
    PageControl1->setTabText(0, texts(m_publish->tabText()));
    PageControl1->setTabText(1, texts(m_subscribe->tabText()));
}

void TFMQTT_Set_Topic::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again too; only an opening starts afresh.
    if (event->spontaneous())
        return;
    // Centres the window before FormShow loads the file, so any load report appears over a placed
    // window.
    centreOnScreen(this);
    FormShow();
}

void TFMQTT_Set_Topic::FormShow()
{
    ACG_Pub->applyShownColumns();
    ACG_Sub->applyShownColumns();
    // Makes the subscribe tab visible again on every showing.
    PageControl1->setTabVisible(1, true);
    // Sets one row beyond Capacity because row 0 is the header: the row commands reject row 0, and
    // the hints apply only to it.
    m_publish->setGridRowCount(TopicTable::Capacity + 1);
    m_subscribe->setGridRowCount(TopicTable::Capacity + 1);
    PageControl1->setCurrentIndex(0);

    // Fills both tables from the file; a report that is not complete is told to the user but does
    // not stop the showing.
    const TopicLoadReport report = TopicFile::load(m_context.configuration.topicsPath(), *m_publish, *m_subscribe);
    // The row contents have just changed, so each grid gets a current cell again.
    ACG_Pub->ensureCurrentCell();
    ACG_Sub->ensureCurrentCell();
    // Tells Grid_Paste_Row that nothing was copied during this showing, even though
    // m_context.rowCopyBuffer may still hold a row from an earlier one.
    Do_Copy_Pub = false;
    Do_Copy_Sub = false;

    if (!report.complete())
        showLoadReport(report.message(m_context.texts));
}

// The message is captured by value because the posted call runs after FormShow has returned.
void TFMQTT_Set_Topic::showLoadReport(const QString &message)
{
    // Told once the window stands, so the box belongs to it.
    QMetaObject::invokeMethod(
        this, [this, message] { m_messages.error(message); }, Qt::QueuedConnection);
}

TopicTable &TFMQTT_Set_Topic::activeTable() const
{
    // Any tab index other than 1 counts as publish.
    return PageControl1->currentIndex() == 1 ? *m_subscribe : *m_publish;
}

GridView &TFMQTT_Set_Topic::activeGrid() const
{
    return PageControl1->currentIndex() == 1 ? *ACG_Sub : *ACG_Pub;
}

bool TFMQTT_Set_Topic::Controllo_dati()
{
    // Checks both tables together; only the fault the check reports is shown.
    const TopicCheck check = checkTopicTables(*m_publish, *m_subscribe);
    if (check.ok())
        return true;
    m_messages.error(check.message(m_context.texts));
    return false;
}

void TFMQTT_Set_Topic::Btn_OKClick()
{
    // Saves nothing while the check fails, and the dialog stays open.
    if (!Controllo_dati())
        return;
    // An empty UserText means the save succeeded.
    const UserText failure = TopicFile::save(m_context.configuration.topicsPath(), *m_publish, *m_subscribe);
    if (!failure.isEmpty()) {
        // Returns without accept, so the user's edits remain on screen and can be saved again.
        m_messages.error(m_context.texts(saveFailedText) + m_context.texts.format(failure));
        return;
    }
    accept();
}

void TFMQTT_Set_Topic::Btn_DelRowClick()
{
    // Row 0 is the header, and a negative row means there is no current cell; either way the
    // command does nothing.
    const int row = activeGrid().currentRow();
    if (row < 1)
        return;
    // Appends the row number to the question, so row 4 adds "4"; the row is deleted only on a yes.
    if (m_messages.question(m_context.texts(723) + QString::number(row)))
        Grid_Delete_Row(activeTable(), row);
}

void TFMQTT_Set_Topic::Btn_InsRowClick()
{
    const int row = activeGrid().currentRow();
    if (row >= 1)
        Grid_Insert_Row(activeTable(), row, false);
}

void TFMQTT_Set_Topic::Btn_CopyRowClick()
{
    const int row = activeGrid().currentRow();
    if (row < 1)
        return;
    // Copies into the buffer shared through the context, not one owned by this dialog.
    Grid_Copy_Row(activeTable(), row, m_context.rowCopyBuffer);
    // Tells the tables apart by address. Copying on publish sets Do_Copy_Pub and clears
    // Do_Copy_Sub, so a later paste on the subscribe tab passes false.
    const bool publishActive = &activeTable() == m_publish;
    Do_Copy_Pub = publishActive;
    Do_Copy_Sub = !publishActive;
}

void TFMQTT_Set_Topic::Btn_PasteRowClick()
{
    const int row = activeGrid().currentRow();
    if (row < 1)
        return;
    // Uses the flag of the table being pasted into.
    const bool copied = &activeTable() == m_publish ? Do_Copy_Pub : Do_Copy_Sub;
    Grid_Paste_Row(activeTable(), row, copied, m_context.rowCopyBuffer, m_context.texts, m_messages);
}

bool TFMQTT_Set_Topic::ACG_MQTT_DblClickCell(GridView &grid, int row, int shownColumn)
{
    // Auto-sizes the cell that was double-clicked even when no editor opens; the template test
    // below uses the grid's current cell instead.
    Grid_Auto_Size_Col(grid, m_context.settings.Double_Click_Auto_Size, row, shownColumn);
    TopicTable &table = &grid == ACG_Sub ? *m_subscribe : *m_publish;
    const int currentRow = grid.currentRow();
    const int currentColumn = grid.currentColumn();
    // A header row or a column that takes no template leaves the double-click to the grid.
    if (currentRow < 1 || !table.isTemplateColumn(currentColumn))
        return false;
    // A cell still being typed into gets its text before the editor takes it over.
    grid.finishEditing();
    Show_Form_Topic(table, currentRow, currentColumn);
    return true;
}

QString TFMQTT_Set_Topic::ACG_MQTT_GridHint(GridView &grid, int row, int column) const
{
    // Only header cells from column 1 on have hints; QStringList::value returns an empty string
    // for an index out of range.
    if (row != 0 || column < 1)
        return {};
    const QStringList &hints = &grid == ACG_Sub ? Hint_MQTT_Set_Topic_Sub : Hint_MQTT_Set_Topic_Pub;
    return hints.value(column - 1);
}

void TFMQTT_Set_Topic::ACG_MQTT_KeyPress(GridView &grid, int &key)
{
    Grid_Enter_Next_Cell(grid, m_context.settings.enable_jump_field_tables, key);
}

void TFMQTT_Set_Topic::Show_Form_Topic(TopicTable &table, int row, int column)
{
    // Used before useTemplateEditor has been called, the double-click changes nothing.
    if (!FTopicTemplate)
        return;
    // Only the table's templateColumn counts as an output template; any other template column is
    // edited as an input template.
    FTopicTemplate->TopicTemplate = column == table.templateColumn();
    // The cell is addressed column first, then row, for both the read and the later write.
    FTopicTemplate->setTemplateText(table.cell(column, row));
    // exec blocks until the editor closes; on Cancel the cell keeps its old text.
    if (FTopicTemplate->exec() == QDialog::Accepted)
        table.setCell(column, row, FTopicTemplate->templateText());
}
