#pragma once

#include "core/tables/GridTable.h"

#include <QList>
#include <QString>

class TextTable;

enum class TopicTableKind { Publish, Subscribe };

// One field of a topic rule: a column of its table and an attribute of its row in
// MQTT_Set_Topic.xml. Fields without a header text are hidden: loaded, moved and written back,
// never shown.
struct TopicField {
    QString attribute;
    GridEditor editor = GridEditor::Text;
    int headerText = 0; // 0 for a hidden field
    int hintText = 0;
    int width = 0;
    // A required attribute must be in every row of the file; an optional one takes missingValue.
    bool required = false;
    QString missingValue;

    bool shown() const { return headerText != 0; }
};

// The publish or the subscribe table: 50 rules, each a row of text cells in field order after
// the number column. A row is a rule when its Topic holds more than blanks and control
// characters; the rules of a table end at the first row that is not one.
class TopicTable : public GridTable {
    Q_OBJECT
public:
    static constexpr int Capacity = 50;

    explicit TopicTable(TopicTableKind kind, QObject *parent = nullptr);

    TopicTableKind kind() const { return m_kind; }
    static const QList<TopicField> &fieldsOf(TopicTableKind kind);
    const QList<TopicField> &fields() const { return fieldsOf(m_kind); }

    // The fixed column of a field, or -1.
    int columnOf(QStringView attribute) const;
    static constexpr int topicColumn = 1;
    int qosColumn() const { return m_qosColumn; }
    int inputTemplateColumn() const { return m_inputTemplateColumn; }
    int templateColumn() const { return m_templateColumn; }
    bool isTemplateColumn(int column) const { return column == m_inputTemplateColumn || column == m_templateColumn; }

    // The file section, the tab caption's text and the number column's header text.
    QString sectionName() const;
    int tabText() const;
    int numberHeaderText() const;

    bool isRule(int row) const;
    // The first data row that is not a rule: the end of the list (gridRowCount() when every row is one).
    int endOfRules() const;

    // Header texts from the text table; hidden columns keep their attribute names.
    void applyHeaderTexts(const TextTable &texts);

private:
    TopicTableKind m_kind;
    int m_qosColumn;
    int m_inputTemplateColumn;
    int m_templateColumn;
};
