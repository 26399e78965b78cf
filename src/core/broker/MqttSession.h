#pragma once

#include "core/broker/BrokerReport.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class MosquittoLibrary;
class TlsContext;
struct BrokerCheckInput;
struct BrokerTopic;
struct mosquitto;

// The MQTT part of a check, through libmosquitto: CONNECT as the device sends it, its subscribe
// rules, the connection message when asked for, and a clean DISCONNECT, so that the broker never
// publishes the will because of a check. Every wait runs the client library's loop in short
// slices; a cancel is seen at once and no wait goes past the deadline.
class MqttSession {
public:
    struct Connection {
        QString host;
        quint16 port = 0;
        QString clientId; // empty: none is sent
        bool cleanSession = true;
        int keepAlive = 0;
    };

    MqttSession(const MosquittoLibrary &library, const std::atomic_bool &canceled, QDeadlineTimer deadline);
    // Disconnects cleanly if still connected, within a short wait of its own.
    ~MqttSession();
    MqttSession(const MqttSession &) = delete;
    MqttSession &operator=(const MqttSession &) = delete;

    BrokerStepReport connect(const BrokerCheckInput &input, const Connection &connection, TlsContext *tls);
    // Subscribes every sendable rule with its QoS and names the broker's answer to each. Rules of
    // one QoS go in one SUBSCRIBE, as the answers come in one SUBACK: a broker that holds back
    // small packets (Nagle) would otherwise answer a long list of rules slowly.
    BrokerStepReport subscribe(const QList<BrokerTopic> &subscriptions, const QList<bool> &sendable);
    BrokerStepReport publish(const QString &topic, const QString &payload, bool retained);
    BrokerStepReport disconnect();

    bool connected() const { return m_connected; }

private:
    enum class Pump { Done, Canceled, TimedOut, Lost };
    Pump pump(const std::function<bool()> &done, QDeadlineTimer until);
    // Why the connection went, in words.
    QString lostReason() const;
    void addInterruption(BrokerStepReport &step, Pump pump);

    static void onConnect(mosquitto *, void *session, int code);
    static void onDisconnect(mosquitto *, void *session, int code);
    static void onSubscribe(mosquitto *, void *session, int messageId, int count, const int *granted);
    static void onPublish(mosquitto *, void *session, int messageId);
    static void onLog(mosquitto *, void *session, int level, const char *line);

    const MosquittoLibrary &m_library;
    const std::atomic_bool &m_canceled;
    QDeadlineTimer m_deadline;
    mosquitto *m_client = nullptr;
    TlsContext *m_tls = nullptr;

    bool m_connackReceived = false;
    int m_connackCode = -1;
    bool m_connected = false;
    bool m_disconnected = false;
    int m_lostCode = 0;
    int m_lostErrno = 0;
    QString m_tlsReason;
    QHash<int, QList<int>> m_pendingSubscriptions; // message id -> the subscriptions it carries
    QHash<int, int> m_granted; // subscription -> granted QoS
    int m_publishId = -1;
    bool m_published = false;
};
