#pragma once

#include "core/broker/BrokerMessages.h"

#include <QList>
#include <QString>

class TlsLibrary;
struct BrokerCheckInput;
struct ssl_ctx_st;
struct ssl_st;

// What OpenSSL told the check during the latest TLS connection made with the context.
struct TlsObservations {
    struct VerifyError {
        int code = 0;
        int depth = 0;
        friend bool operator==(const VerifyError &, const VerifyError &) = default;
    };
    // Every fault the broker's chain showed, first first; only the probe connection records them.
    QList<VerifyError> verifyErrors;
    // The broker asked for a client certificate while none was configured.
    bool clientCertificateAsked = false;
    // A TLS 1.3 session ticket came: the broker finished its side of the handshake.
    bool sessionTicket = false;
};

// The TLS side of the device, built from its values: the trust in Server Certificate (with the
// broker's host name) when server authentication is on, Client Certificate and Client Key when
// client authentication is on. Everything is taken from memory, so no key ever goes to a file.
// The same context serves the probe handshake and the MQTT connection of the client library;
// both connect to the address the TCP step reached, and every handshake made with the context
// names the configured host (SNI) - never an address, which TLS does not allow there.
class TlsContext {
public:
    TlsContext(const TlsLibrary &tls, const BrokerCheckInput &input, const QString &host);
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    ssl_ctx_st *context() const { return m_context; }
    bool hasClientCertificate() const { return m_hasClientCertificate; }
    // Why the broker got no client certificate when it asked for one: none configured, or one
    // that could not be used.
    BrokerMessage missingClientCertificate() const
    {
        return m_clientAuthentication ? BrokerMessage::ClientCertificateUnusable : BrokerMessage::ClientCertificateAsked;
    }
    TlsObservations &observations() { return m_observations; }

    // A connection over the socket that records every fault of the broker's chain instead of
    // stopping at the first, for the report; the client library's connection verifies as the
    // device does.
    ssl_st *newProbe(qintptr socket);

private:
    const TlsLibrary &m_tls;
    ssl_ctx_st *m_context = nullptr;
    bool m_clientAuthentication = false;
    bool m_hasClientCertificate = false;
    TlsObservations m_observations;
};
