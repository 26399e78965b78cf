/*
 * Defines the fixed fields of the publish and subscribe tables and the grid built from them. Each
 * field list gives, in one order, the file's attribute order and the grid's columns after the
 * leading number column, so field i is column i + 1 everywhere. fieldsOf builds each list once and
 * shares it with every table of that kind; the constructor derives the grid columns and caches the
 * columns the validation needs. Rule detection on the Topic cell drives endOfRules and so decides
 * which rows the file keeps.
 */
#include "TopicTable.h"

#include "core/base/TextTrim.h"
#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
// The order is both the attribute order of a row in the file and the column order; entries with
// header text 0 are hidden columns, and FormatHex and the three On fields take N when the file
// omits them.
QList<TopicField> publishFields()
{
    return {
        { u"Topic"_s, GridEditor::Text, 715, 719, 300, true, {} },
        { u"Retained"_s, GridEditor::CheckBox, 716, 720, 60, true, {} },
        { u"QoS"_s, GridEditor::DropDownList, 717, 721, 80, true, {} },
        { u"DataType"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Dimension"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Position"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"IPAddress"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"FormatHex"_s, GridEditor::CheckBox, 5000, 5002, 40, false, u"N"_s },
        { u"InputTemplate"_s, GridEditor::Text, 763, 765, 120, false, {} },
        { u"Template"_s, GridEditor::EditableDropDown, 735, 736, 130, false, {} },
        { u"OnChange"_s, GridEditor::Text, 0, 0, 0, false, u"N"_s },
        { u"OnCMD"_s, GridEditor::Text, 0, 0, 0, false, u"N"_s },
        { u"OnTimer"_s, GridEditor::Text, 0, 0, 0, false, u"N"_s },
        { u"Time"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Mnemonic"_s, GridEditor::Text, 718, 722, 170, true, {} },
    };
}

QList<TopicField> subscribeFields()
{
    return {
        { u"Topic"_s, GridEditor::Text, 725, 729, 300, true, {} },
        { u"Retained"_s, GridEditor::Text, 0, 0, 0, true, {} },
        { u"QoS"_s, GridEditor::DropDownList, 727, 731, 80, true, {} },
        { u"DataType"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Dimension"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Position"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"IPAddress"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"Port"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"EthType"_s, GridEditor::Text, 0, 0, 0, false, {} },
        { u"InputTemplate"_s, GridEditor::Text, 769, 773, 130, false, {} },
        { u"FormatHex"_s, GridEditor::CheckBox, 5001, 5003, 40, false, u"N"_s },
        { u"Template"_s, GridEditor::EditableDropDown, 746, 750, 130, false, {} },
        { u"Mnemonic"_s, GridEditor::Text, 728, 732, 220, true, {} },
    };
}

// Prepends the shown number column N, then adds one column per field; a drop-down list offers 0, 1
// and 2, and an editable drop-down starts with $VALUE$.
QList<GridColumn> gridColumns(const QList<TopicField> &fields)
{
    QList<GridColumn> columns;
    columns.append({ u"N"_s, GridEditor::Text, true, 40, {} });
    for (const TopicField &field : fields) {
        GridColumn column { field.attribute, field.editor, field.shown(), field.width, {} };
        if (field.editor == GridEditor::DropDownList)
            column.items = QStringList { u"0"_s, u"1"_s, u"2"_s };
        else if (field.editor == GridEditor::EditableDropDown)
            column.items = QStringList { u"$VALUE$"_s };
        columns.append(column);
    }
    return columns;
}
}

const QList<TopicField> &TopicTable::fieldsOf(TopicTableKind kind)
{
    // Function-local statics are built on the first call and then shared, so each returned
    // reference stays valid for the rest of the program.
    static const QList<TopicField> publish = publishFields();
    static const QList<TopicField> subscribe = subscribeFields();
    return kind == TopicTableKind::Publish ? publish : subscribe;
}

// One row more than Capacity makes room for the header row 0. The cached columns need m_kind set
// first, which holds because it is declared before them; publish QoS is field 2, so column 3.
TopicTable::TopicTable(TopicTableKind kind, QObject *parent)
    : GridTable(gridColumns(fieldsOf(kind)), Capacity + 1, parent)
    , m_kind(kind)
    , m_qosColumn(columnOf(u"QoS"))
    , m_inputTemplateColumn(columnOf(u"InputTemplate"))
    , m_templateColumn(columnOf(u"Template"))
{
}

// Searches the table's fields by attribute name: Template gives 10 in publish and 12 in subscribe,
// and an unknown name gives -1.
int TopicTable::columnOf(QStringView attribute) const
{
    const QList<TopicField> &all = fields();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).attribute == attribute)
            return i + 1;
    }
    return -1;
}

QString TopicTable::sectionName() const
{
    return m_kind == TopicTableKind::Publish ? u"MQTT_Publish"_s : u"MQTT_Subscribe"_s;
}

int TopicTable::tabText() const
{
    return m_kind == TopicTableKind::Publish ? 733 : 734;
}

int TopicTable::numberHeaderText() const
{
    return m_kind == TopicTableKind::Publish ? 714 : 724;
}

// A Topic of only blanks or control characters, such as a tab, does not make a rule.
bool TopicTable::isRule(int row) const
{
    return !trimBlanksAndControls(cell(topicColumn, row)).isEmpty();
}

// Scans from row 1: with rules in rows 1 to 3 and row 4 empty it returns 4; the loop also stops at
// gridRowCount().
int TopicTable::endOfRules() const
{
    int row = 1;
    while (row < gridRowCount() && isRule(row))
        ++row;
    return row;
}

void TopicTable::applyHeaderTexts(const TextTable &texts)
{
    // Row 0 holds the headers; hidden fields show their attribute name because they have no text
    // index.
    setCell(0, 0, texts(numberHeaderText()));
    const QList<TopicField> &all = fields();
    for (int i = 0; i < all.size(); ++i)
        setCell(i + 1, 0, all.at(i).shown() ? texts(all.at(i).headerText) : all.at(i).attribute);
}
