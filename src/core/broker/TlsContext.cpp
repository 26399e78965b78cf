#include "TlsContext.h"

#include "core/broker/BrokerCheckInput.h"
#include "core/broker/PemMaterial.h"
#include "core/broker/TlsLibrary.h"

#include <QHostAddress>

namespace {
// The context's application data: what the callbacks need.
struct CallbackState {
    const TlsLibrary *tls;
    TlsObservations *observations;
    QByteArray serverName; // empty for an address
};

CallbackState *stateOf(const TlsLibrary *tls, SSL_CTX *context)
{
    return static_cast<CallbackState *>(tls->SSL_CTX_get_ex_data(context, 0));
}

// The one TLS library the callbacks can reach without a context: the process has one.
const TlsLibrary *library()
{
    return TlsLibrary::instance();
}

int recordVerifyError(int preverifyOk, X509_STORE_CTX *store)
{
    const TlsLibrary *tls = library();
    if (!preverifyOk) {
        auto *ssl = static_cast<SSL *>(tls->X509_STORE_CTX_get_ex_data(store, tls->SSL_get_ex_data_X509_STORE_CTX_idx()));
        const TlsObservations::VerifyError error{tls->X509_STORE_CTX_get_error(store), tls->X509_STORE_CTX_get_error_depth(store)};
        QList<TlsObservations::VerifyError> &errors = stateOf(tls, tls->SSL_get_SSL_CTX(ssl))->observations->verifyErrors;
        if (!errors.contains(error))
            errors.append(error);
    }
    // Go on: the probe reports every fault and is closed before anything is sent over it.
    return 1;
}

// Names the host at the start of every handshake: the client library connects to an address
// and would send that instead.
void nameServer(const SSL *constSsl, int where, int)
{
    if (!(where & SSL_CB_HANDSHAKE_START))
        return;
    const TlsLibrary *tls = library();
    auto *ssl = const_cast<SSL *>(constSsl);
    CallbackState *state = stateOf(tls, tls->SSL_get_SSL_CTX(ssl));
    tls->SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                  state->serverName.isEmpty() ? nullptr : state->serverName.data());
}

int noteClientCertificateAsked(SSL *ssl, X509 **, EVP_PKEY **)
{
    const TlsLibrary *tls = library();
    stateOf(tls, tls->SSL_get_SSL_CTX(ssl))->observations->clientCertificateAsked = true;
    return 0; // none to give
}

int noteSessionTicket(SSL *ssl, SSL_SESSION *)
{
    const TlsLibrary *tls = library();
    stateOf(tls, tls->SSL_get_SSL_CTX(ssl))->observations->sessionTicket = true;
    return 0; // not kept
}
}

TlsContext::TlsContext(const TlsLibrary &tls, const BrokerCheckInput &input, const QString &host)
    : m_tls(tls)
    , m_clientAuthentication(input.clientAuthentication)
{
    m_context = tls.SSL_CTX_new(tls.TLS_client_method());
    if (!m_context)
        return;
    tls.SSL_CTX_set_ex_data(m_context, 0,
                            new CallbackState{&tls, &m_observations, QHostAddress(host).isNull() ? host.toUtf8() : QByteArray()});
    tls.SSL_CTX_set_info_callback(m_context, nameServer);
    tls.SSL_CTX_ctrl(m_context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // Session tickets tell that the broker accepted the handshake; they reach the callback only
    // with the client side of the session cache on.
    tls.SSL_CTX_ctrl(m_context, SSL_CTRL_SET_SESS_CACHE_MODE, SSL_SESS_CACHE_CLIENT, nullptr);
    tls.SSL_CTX_sess_set_new_cb(m_context, noteSessionTicket);

    if (input.serverAuthentication) {
        X509_STORE *store = tls.SSL_CTX_get_cert_store(m_context);
        for (const PemMaterial::Certificate &certificate : PemMaterial::readCertificates(tls, input.serverCertificate))
            tls.X509_STORE_add_cert(store, certificate.get());
        X509_VERIFY_PARAM *parameters = tls.SSL_CTX_get0_param(m_context);
        const QByteArray name = host.toUtf8();
        if (!QHostAddress(host).isNull())
            tls.X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData());
        else
            tls.X509_VERIFY_PARAM_set1_host(parameters, name.constData(), size_t(name.size()));
        tls.SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    } else {
        tls.SSL_CTX_set_verify(m_context, SSL_VERIFY_NONE, nullptr);
    }

    if (input.clientAuthentication) {
        std::vector<PemMaterial::Certificate> chain = PemMaterial::readCertificates(tls, input.clientCertificate);
        const PemMaterial::KeyReading key = PemMaterial::readKey(tls, input.clientKey, input.clientKeyPassword);
        if (!chain.empty() && key.key && tls.SSL_CTX_use_certificate(m_context, chain.front().get()) == 1
            && tls.SSL_CTX_use_PrivateKey(m_context, key.key.get()) == 1) {
            m_hasClientCertificate = true;
            // The certificates after the first are its chain; the context takes them over.
            for (size_t index = 1; index < chain.size(); ++index)
                tls.SSL_CTX_ctrl(m_context, SSL_CTRL_EXTRA_CHAIN_CERT, 0, chain[index].release());
        }
    }
    if (!m_hasClientCertificate)
        tls.SSL_CTX_set_client_cert_cb(m_context, noteClientCertificateAsked);
    tls.ERR_clear_error();
}

TlsContext::~TlsContext()
{
    if (!m_context)
        return;
    // The client library holds a reference of its own while its connection lives; the state
    // goes with this object, which outlives every connection made with the context.
    delete stateOf(&m_tls, m_context);
    m_tls.SSL_CTX_set_ex_data(m_context, 0, nullptr);
    m_tls.SSL_CTX_free(m_context);
}

ssl_st *TlsContext::newProbe(qintptr socket)
{
    SSL *ssl = m_tls.SSL_new(m_context);
    if (!ssl)
        return nullptr;
    m_tls.SSL_set_fd(ssl, int(socket));
    m_tls.SSL_set_verify(ssl, SSL_VERIFY_PEER, recordVerifyError);
    return ssl;
}
