#pragma once

#include <QString>
#include <QStringView>

class TextTable;
class TopicTable;

// A template is free text with keywords between dollar signs; it is correct when its dollar
// signs pair up. True when the template is NOT correct.
bool Error_In_Topic_Template(QStringView templateText);

// The first fault found in the topic tables, or none.
struct TopicCheck {
    int textIndex = 0; // 0 when both tables may be saved
    int row = 0;

    bool ok() const { return textIndex == 0; }
    // "Error row <row><text>", as the error box shows it.
    QString message(const TextTable &texts) const;
    friend bool operator==(const TopicCheck &, const TopicCheck &) = default;
};

// The check that stands before every save of MQTT_Set_Topic.xml: the publish table from the
// top, then the subscribe table. For each rule: its Input Template, its Template, its QoS (empty
// or anything but 0, 1, 2 cannot be compiled), then that every value can be stored. After the
// rules: no rule may follow the row that ends them, since the file would lose it.
TopicCheck checkTopicTables(const TopicTable &publish, const TopicTable &subscribe);
