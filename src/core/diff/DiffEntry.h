#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

struct ParameterCaption;

// One difference between two configurations, records or images, from the older side (A) to
// the newer (B).
struct DiffEntry {
    enum class Section { Parameters, Publish, Subscribe, ParameterImage, MqttImage };
    enum class Kind { Added, Removed, Changed, Moved };

    Section section = Section::Parameters;
    Kind kind = Kind::Changed;

    // Parameters: how the parameters window labels the value, and the elements that differ.
    const ParameterCaption *parameter = nullptr;
    QStringList elements;

    // Topic rules: rows as the tables number them (from 1), 0 on a side without the rule; the
    // rule's topic; for a changed field, its attribute and header text (0 for a hidden one).
    int oldRow = 0;
    int newRow = 0;
    QString topic;
    QString attribute;
    int headerText = 0;

    // Images: the field's path as the decoder names it, and its offset on each side.
    QString field;
    qint64 oldOffset = -1;
    qint64 newOffset = -1;

    // The values in their structured form; undefined where a side has none, and for a secret
    // unless it was asked to be shown.
    QJsonValue oldValue = QJsonValue(QJsonValue::Undefined);
    QJsonValue newValue = QJsonValue(QJsonValue::Undefined);
    // Images: the values as the decoder shows them to a person.
    QString oldDisplay;
    QString newDisplay;
    bool secret = false;

    static QString sectionName(Section section);
    static QString kindName(Kind kind);
    // "old" -> "new"; long texts shortened to the stretch around their first difference.
    static QString textChange(const QString &oldText, const QString &newText);
};
