#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TextTable;

// How the parameters window labels a value: its panel, the group inside the panel (the Wi-Fi
// address blocks), and the caption of its row or its check box, all by text index. An address
// is one item over its four byte elements, as the window shows it in one row.
struct ParameterCaption {
    // The element, or for an address the common start of its four byte elements.
    QString name;
    // The ParGen.xml elements it covers: one, or the four bytes in order.
    QStringList elements;
    // The control that shows it (the first byte of an address).
    QString control;
    int panelText = 0;
    int groupText = 0;
    int captionText = 0;
    // For the one row the window labels without a text of the table.
    QString fixedCaption;
    // Passwords and keys: a comparison tells that they changed, never what they hold.
    bool secret = false;

    bool isAddress() const { return elements.size() == 4; }
    // "MQTT > Password", "Wi-Fi > IP Address 1 > IP Address".
    QString caption(const TextTable &texts) const;
};

class ParameterCaptions {
public:
    // Every value of ParGen.xml exactly once, in file order.
    static const QList<ParameterCaption> &all();
    static bool isSecret(QStringView element);
};
