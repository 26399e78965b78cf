#pragma once

#include "core/broker/BrokerReport.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>

class TlsContext;
class TlsLibrary;

// The broker as the network shows it, before any MQTT: the name looked up, a TCP connection
// made, and over it a TLS handshake that is closed again before anything is sent. Each waits in
// short slices, so a cancel is seen at once, and never past the deadline.
class NetworkProbe {
public:
    NetworkProbe(const std::atomic_bool &canceled, QDeadlineTimer deadline);
    ~NetworkProbe();
    NetworkProbe(const NetworkProbe &) = delete;
    NetworkProbe &operator=(const NetworkProbe &) = delete;

    BrokerStepReport resolve(const QString &host);
    BrokerStepReport connectTcp(const QString &host, quint16 port);
    // Over the connection connectTcp made; the connection is closed afterwards.
    BrokerStepReport handshake(const TlsLibrary &tls, TlsContext &context, const QString &host, bool serverAuthentication);
    void close();
    // The address connectTcp reached, which the MQTT connection uses too.
    const QString &connectedAddress() const { return m_connectedAddress; }

    bool canceled() const { return m_canceled.load(); }

private:
    enum class Wait { Ready, Canceled, TimedOut, Failed };
    Wait waitFor(bool forWriting, QDeadlineTimer until) const;

    const std::atomic_bool &m_canceled;
    QDeadlineTimer m_deadline;
    QList<QHostAddress> m_addresses;
    qintptr m_socket = -1;
    QString m_connectedAddress;
};
