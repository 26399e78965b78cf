#pragma once

#include "core/broker/BrokerMessages.h"

#include <QList>
#include <QString>

// How a step or one of its findings turned out. Passed findings only inform.
enum class BrokerVerdict { Passed, Warning, Failed, NotRun };

// The steps of a broker check, in the order they run.
enum class BrokerStep {
    Values,
    NameResolution,
    TcpConnection,
    TlsHandshake,
    MqttConnect,
    Subscribe,
    ConnectionMessage,
    Disconnect,
};
inline constexpr int BrokerStepCount = static_cast<int>(BrokerStep::Disconnect) + 1;

// A word of a finding: plain text the check supplies (a topic, a date, an OS reason), a text of
// the table (a field's caption), or a rule's row in a tab ("Row 3 of MQTT Subscribe"). Never a
// password or a key.
struct BrokerArgument {
    enum class Kind { Literal, Text, Row };
    Kind kind = Kind::Literal;
    QString literal;
    int text = 0; // Text: the index; Row: the tab's caption
    int row = 0;

    static BrokerArgument plain(const QString &value) { return {Kind::Literal, value, 0, 0}; }
    static BrokerArgument number(qint64 value) { return plain(QString::number(value)); }
    static BrokerArgument fromText(int index) { return {Kind::Text, {}, index, 0}; }
    static BrokerArgument ruleRow(int row, int tabText) { return {Kind::Row, {}, tabText, row}; }
    friend bool operator==(const BrokerArgument &, const BrokerArgument &) = default;
};

struct BrokerFinding {
    BrokerVerdict verdict = BrokerVerdict::Passed;
    BrokerMessage message = BrokerMessage::None;
    QList<BrokerArgument> arguments;
    friend bool operator==(const BrokerFinding &, const BrokerFinding &) = default;
};

struct BrokerStepReport {
    BrokerStep step = BrokerStep::Values;
    // The worst verdict among the findings unless set otherwise (NotRun).
    BrokerVerdict verdict = BrokerVerdict::Passed;
    QList<BrokerFinding> findings;
    qint64 elapsedMs = -1; // -1 where the time means nothing

    void add(BrokerVerdict findingVerdict, BrokerMessage message, const QList<BrokerArgument> &arguments = {});
    void info(BrokerMessage message, const QList<BrokerArgument> &arguments = {})
    {
        add(BrokerVerdict::Passed, message, arguments);
    }
    void warn(BrokerMessage message, const QList<BrokerArgument> &arguments = {})
    {
        add(BrokerVerdict::Warning, message, arguments);
    }
    void fail(BrokerMessage message, const QList<BrokerArgument> &arguments = {})
    {
        add(BrokerVerdict::Failed, message, arguments);
    }
    bool failed() const { return verdict == BrokerVerdict::Failed; }

    static BrokerStepReport notRun(BrokerStep step, BrokerMessage reason);
};

// How the check came to its end.
enum class BrokerEnding { Completed, Canceled, TimedOut };

// Which client id the check connects with.
enum class BrokerClientIdKind { Own, Device, Given };

// The whole report: one entry per step, in order, each step once.
struct BrokerReport {
    QString host;
    QString port;
    QString clientId;
    BrokerClientIdKind clientIdKind = BrokerClientIdKind::Own;
    int timeoutMs = 0;
    BrokerEnding ending = BrokerEnding::Completed;
    QList<BrokerStepReport> steps;

    // Failed when a step failed or the check did not complete; Warning when a step warned.
    BrokerVerdict overall() const;
    // Ends the report: the steps not yet in it are not run. After a time-out the step that was
    // running failed for want of an answer, unless a step failed already.
    void complete(BrokerEnding how);
};
