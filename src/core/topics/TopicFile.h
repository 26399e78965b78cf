#pragma once

#include "core/base/UserText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class TextTable;
class TopicTable;

// Something in MQTT_Set_Topic.xml that kept it from being loaded whole.
struct TopicLoadProblem {
    enum class Kind {
        Unreadable, // the file exists but cannot be opened; detail says why
        NotWellFormed, // detail gives the fault with its line and column
        MissingSection, // section
        MissingAttributes, // section, row and the required attributes left empty
        TooManyRows, // section and the number of rows it holds
    };
    Kind kind = Kind::Unreadable;
    QString section;
    int row = 0;
    QStringList attributes;
    int rowCount = 0;
    UserText detail;

    friend bool operator==(const TopicLoadProblem &, const TopicLoadProblem &) = default;
};

struct TopicLoadReport {
    bool fileFound = false;
    QList<TopicLoadProblem> problems;

    bool complete() const { return problems.isEmpty(); }
    // What the user is told: a first line, then one line per problem. Empty when complete.
    QString message(const TextTable &texts) const;
};

// MQTT_Set_Topic.xml: the root MQTT_Set_Topic holding the sections MQTT_Publish and
// MQTT_Subscribe, one empty row element per rule with every field as an attribute in field
// order, and the comment "SW_VERSION = <version>" after the root.
namespace TopicFile {
// Resets both tables, then fills them from the file. A missing file leaves them empty and is
// no problem. A damaged file gives what could be read - the rows before the fault, a row with
// a required attribute missing (the field left empty), the first 50 rows of a section - and a
// report of what was wrong.
TopicLoadReport load(const QString &path, TopicTable &publish, TopicTable &subscribe);
TopicLoadReport read(QIODevice &device, TopicTable &publish, TopicTable &subscribe);

// The whole file: the rules of each table up to its first row that is not a rule, every value
// as the cell holds it.
QByteArray content(const TopicTable &publish, const TopicTable &subscribe);
// Replaces the file whole or not at all; an empty text, or why it could not be written.
UserText save(const QString &path, const TopicTable &publish, const TopicTable &subscribe);
}
