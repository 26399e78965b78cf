#pragma once

#include "core/broker/BrokerReport.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ParameterSet;
class TextTable;

// A topic the device publishes to or subscribes to: a rule's row (1 to 50) in its tab, or a
// topic of a parameters field (will, connection message, reprogramming) named by its caption.
struct BrokerTopic {
    int row = 0; // 0 for a field's topic
    int tabText = 0; // the tab's caption (a rule) or the field's caption
    QString topic;
    QString qosText; // subscribe rules only

    // "Row 3 of MQTT Subscribe", or the field's caption.
    BrokerArgument where() const
    {
        return row > 0 ? BrokerArgument::ruleRow(row, tabText) : BrokerArgument::fromText(tabText);
    }
};

// The values a broker check reads, copied out of the parameters (saved or as a window shows
// them) and the saved topic rules, so that a check runs on its own copy.
struct BrokerCheckInput {
    QString server;
    QString portText;
    QString clientId;
    QString keepAliveText;
    bool cleanSession = false;
    bool willFlag = false;
    QString willTopic;
    QString willMessage;
    bool willRetained = false;
    int willQos = 0; // the list's index, -1 when nothing is chosen
    bool publishOnConnection = false;
    QString connectionTopic;
    QString connectionMessage;
    bool connectionRetained = false;
    QString userName;
    QString password;
    bool tls = false;
    bool serverAuthentication = false;
    QString serverCertificate;
    bool clientAuthentication = false;
    QString clientCertificate;
    QString clientKey;
    QString clientKeyPassword;

    // The subscriptions the device makes, in its order (the rules, then the reprogramming topic),
    // and the topics of the publish rules.
    QList<BrokerTopic> subscriptions;
    QList<BrokerTopic> publishTopics;
    // Why MQTT_Set_Topic.xml could not be read whole, in words; empty when it was.
    QString topicsProblem;

    // The MQTT and TLS values of a parameter set.
    static BrokerCheckInput fromParameters(const ParameterSet &values);
    // Adds the rules of a saved MQTT_Set_Topic.xml (a missing file holds none) and, when
    // reprogramming via MQTT is on, its topic.
    void readTopics(const QString &topicsPath, const ParameterSet &values, const TextTable &texts);
};

// What the user chose for one check.
struct BrokerCheckOptions {
    static constexpr int DefaultTimeoutMs = 10000;
    int timeoutMs = DefaultTimeoutMs;
    BrokerClientIdKind clientIdKind = BrokerClientIdKind::Own;
    QString givenClientId;
    bool publishConnectionMessage = false;
    // The moment certificates are judged at; the current time when invalid.
    QDateTime now;
};
