#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// How a communication value is held, shown and written.
enum class ParameterKind {
    Text, // a string exactly as typed
    Flag, // a check box, written "1" or "0"
    IndexChoice, // a drop-down list, written as the zero-based item index (-1: no selection)
    TextChoice, // a drop-down list written as its selected item's text
};

// ParGen.xml has always been read with two rules for flags, and files in the field rely on both:
// most flags are on only for the text "1"; the Wi-Fi gateway and DHCP flags and the TLS flags
// are on for any text that reads as the integer 1 ("01", "$1", " 1").
enum class FlagReading { ExactlyOne, IntegerOne };

struct ParameterDefinition {
    QString tag;
    ParameterKind kind = ParameterKind::Text;
    // Text and TextChoice: the value of a missing element and of a new configuration.
    QString defaultText;
    // IndexChoice: the same for the index; also taken when the text is not a number.
    int defaultIndex = 0;
    FlagReading flagReading = FlagReading::ExactlyOne;
    // The fixed, untranslated items of a list ...
    QStringList items;
    // ... or, for the lists the window fills from the text table, the items' text indices.
    QList<int> itemTextIndices;

    int itemCount() const { return itemTextIndices.isEmpty() ? int(items.size()) : int(itemTextIndices.size()); }
};

// The 108 communication values of a configuration, keyed by their ParGen.xml element names and
// kept in the file's element order. Flags default to clear.
class ParameterSet {
public:
    static constexpr int Count = 108;

    // The values a missing element falls back to.
    ParameterSet();
    // A configuration without ParGen.xml: the fallbacks, except the asynchronous send time,
    // which a new configuration starts at "10".
    static ParameterSet newConfiguration();

    // Every value in file order.
    static const QList<ParameterDefinition> &definitions();
    // The position of a tag in file order, or -1 for a tag the set does not hold.
    static int position(QStringView tag);
    static const ParameterDefinition &definition(QStringView tag);

    // Text and TextChoice values (the selected item's text).
    QString text(QStringView tag) const;
    void setText(QStringView tag, const QString &value);
    bool flag(QStringView tag) const;
    void setFlag(QStringView tag, bool value);
    // IndexChoice values; -1 means no item is selected.
    int index(QStringView tag) const;
    void setIndex(QStringView tag, int value);

    // The same by position, for code that walks all values.
    QString textAt(int position) const { return m_values.at(position).text; }
    void setTextAt(int position, const QString &value) { m_values[position].text = value; }
    bool flagAt(int position) const { return m_values.at(position).flag; }
    void setFlagAt(int position, bool value) { m_values[position].flag = value; }
    int indexAt(int position) const { return m_values.at(position).index; }
    void setIndexAt(int position, int value) { m_values[position].index = value; }

    bool operator==(const ParameterSet &other) const = default;

private:
    struct Value {
        QString text;
        int index = 0;
        bool flag = false;
        bool operator==(const Value &other) const = default;
    };
    static int checkedPosition(QStringView tag, ParameterKind expected, ParameterKind alsoAllowed);

    QList<Value> m_values;
};
