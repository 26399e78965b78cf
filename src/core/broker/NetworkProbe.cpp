#include "NetworkProbe.h"

#include "core/broker/PemMaterial.h"
#include "core/broker/TlsContext.h"
#include "core/broker/TlsLibrary.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QStringList>

#include <cstring>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// The longest a wait goes without looking at the cancel flag.
constexpr int sliceMs = 50;
// After a TLS 1.3 handshake the broker judges the client certificate and answers with a session
// ticket or an alert; the probe waits this long for either.
constexpr int clientCertificateVerdictMs = 1000;

#ifdef Q_OS_WIN
using NativeSocket = SOCKET;
int lastSocketError()
{
    return WSAGetLastError();
}
void closeSocket(qintptr socket)
{
    closesocket(NativeSocket(socket));
}
bool inProgress(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
bool makeNonBlocking(NativeSocket socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}
bool interrupted(int)
{
    return false;
}
#else
using NativeSocket = int;
int lastSocketError()
{
    return errno;
}
void closeSocket(qintptr socket)
{
    ::close(int(socket));
}
bool inProgress(int error)
{
    return error == EINPROGRESS || error == EWOULDBLOCK;
}
bool makeNonBlocking(NativeSocket socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}
bool interrupted(int error)
{
    return error == EINTR;
}
#endif

BrokerArgument plain(const QString &text)
{
    return BrokerArgument::plain(text);
}

// The address in a form connect() takes.
socklen_t socketAddress(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
{
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    ipv6->sin6_family = AF_INET6;
    ipv6->sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(&ipv6->sin6_addr, bytes.c, sizeof bytes.c);
    ipv6->sin6_scope_id = address.scopeId().toUInt();
    return sizeof(sockaddr_in6);
}

// An OpenSSL reason that says the other side does not speak TLS at all.
bool notTls(const QString &reason)
{
    return reason.contains(u"wrong version number"_s) || reason.contains(u"unexpected eof"_s)
        || reason.contains(u"packet length too long"_s) || reason.contains(u"record layer failure"_s);
}

// An alert by which a broker refuses a client certificate, or the lack of one.
bool certificateAlert(const QString &reason)
{
    return reason.contains(u"alert"_s)
        && (reason.contains(u"certificate"_s) || reason.contains(u"unknown ca"_s) || reason.contains(u"handshake failure"_s)
            || reason.contains(u"access denied"_s));
}

// One finding per kind of fault: a chain from an unknown CA fails on more than one certificate.
void addVerifyFinding(BrokerStepReport &step, const TlsLibrary &tls, int code, const QString &host,
                      const PemMaterial::Description &certificate)
{
    BrokerMessage message = BrokerMessage::ServerVerifyFailed;
    QList<BrokerArgument> arguments;
    switch (code) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        message = BrokerMessage::ServerExpired;
        arguments = {plain(PemMaterial::dateText(certificate.notAfter))};
        break;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        message = BrokerMessage::ServerNotYetValid;
        arguments = {plain(PemMaterial::dateText(certificate.notBefore))};
        break;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        message = BrokerMessage::ServerWrongHost;
        arguments = {plain(host)};
        break;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        message = BrokerMessage::ServerUntrusted;
        arguments = {plain(QString::fromUtf8(tls.X509_verify_cert_error_string(code)))};
        break;
    default:
        arguments = {plain(QString::fromUtf8(tls.X509_verify_cert_error_string(code)))};
        break;
    }
    for (const BrokerFinding &finding : std::as_const(step.findings)) {
        if (finding.message == message)
            return;
    }
    step.fail(message, arguments);
}
}

NetworkProbe::NetworkProbe(const std::atomic_bool &canceled, QDeadlineTimer deadline)
    : m_canceled(canceled)
    , m_deadline(deadline)
{
#ifdef Q_OS_WIN
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
}

NetworkProbe::~NetworkProbe()
{
    close();
#ifdef Q_OS_WIN
    WSACleanup();
#endif
}

void NetworkProbe::close()
{
    if (m_socket != -1)
        closeSocket(m_socket);
    m_socket = -1;
}

NetworkProbe::Wait NetworkProbe::waitFor(bool forWriting, QDeadlineTimer until) const
{
    for (;;) {
        if (m_canceled.load())
            return Wait::Canceled;
        if (until.hasExpired())
            return Wait::TimedOut;
        const int slice = int(qMin<qint64>(sliceMs, until.remainingTime()));
#ifdef Q_OS_WIN
        WSAPOLLFD entry{NativeSocket(m_socket), short(forWriting ? POLLOUT : POLLIN), 0};
        const int ready = WSAPoll(&entry, 1, slice);
#else
        pollfd entry{int(m_socket), short(forWriting ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&entry, 1, slice);
#endif
        if (ready > 0)
            return Wait::Ready;
        if (ready < 0 && !interrupted(lastSocketError()))
            return Wait::Failed;
    }
}

BrokerStepReport NetworkProbe::resolve(const QString &host)
{
    BrokerStepReport step;
    step.step = BrokerStep::NameResolution;
    QElapsedTimer clock;
    clock.start();
    // The system's resolver, as any program of this computer would use it.
    const QHostInfo info = QHostInfo::fromName(host);
    step.elapsedMs = clock.elapsed();
    m_addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || m_addresses.isEmpty()) {
        step.fail(BrokerMessage::NotResolved, {plain(host), plain(info.errorString())});
        return step;
    }
    QStringList addresses;
    for (const QHostAddress &address : std::as_const(m_addresses))
        addresses.append(address.toString());
    step.info(BrokerMessage::Resolved, {plain(host), plain(addresses.join(u", "_s))});
    return step;
}

BrokerStepReport NetworkProbe::connectTcp(const QString &host, quint16 port)
{
    BrokerStepReport step;
    step.step = BrokerStep::TcpConnection;
    QString reason;
    for (const QHostAddress &address : std::as_const(m_addresses)) {
        close();
        const bool ipv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        const NativeSocket socket = ::socket(ipv4 ? AF_INET : AF_INET6, SOCK_STREAM, IPPROTO_TCP);
#ifdef Q_OS_WIN
        if (socket == INVALID_SOCKET) {
#else
        if (socket < 0) {
#endif
            reason = qt_error_string(lastSocketError());
            continue;
        }
        m_socket = qintptr(socket);
        if (!makeNonBlocking(socket)) {
            reason = qt_error_string(lastSocketError());
            continue;
        }
        sockaddr_storage target;
        const socklen_t length = socketAddress(address, port, target);
        QElapsedTimer clock;
        clock.start();
        int error = 0;
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&target), length) != 0) {
            error = lastSocketError();
            if (inProgress(error)) {
                switch (waitFor(true, m_deadline)) {
                case Wait::Ready: {
                    socklen_t size = sizeof error;
                    getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &size);
                    break;
                }
                case Wait::Canceled:
                    return step;
                case Wait::TimedOut:
                    step.elapsedMs = clock.elapsed();
                    step.fail(BrokerMessage::NoAnswer);
                    return step;
                case Wait::Failed:
                    error = lastSocketError();
                    break;
                }
            }
        }
        if (error == 0) {
            m_connectedAddress = address.toString();
            step.elapsedMs = clock.elapsed();
            step.info(BrokerMessage::TcpConnected,
                      {plain(address.toString()), BrokerArgument::number(port), BrokerArgument::number(step.elapsedMs)});
            return step;
        }
        reason = qt_error_string(error);
    }
    close();
    step.fail(BrokerMessage::TcpFailed, {plain(host), BrokerArgument::number(port), plain(reason)});
    return step;
}

BrokerStepReport NetworkProbe::handshake(const TlsLibrary &tls, TlsContext &context, const QString &host,
                                         bool serverAuthentication)
{
    BrokerStepReport step;
    step.step = BrokerStep::TlsHandshake;
    context.observations() = {};
    SSL *ssl = context.newProbe(m_socket);
    if (!ssl) {
        step.fail(BrokerMessage::HandshakeFailed, {plain(tls.lastErrorReason())});
        close();
        return step;
    }
    QElapsedTimer clock;
    clock.start();

    // The handshake, in as many turns as the non-blocking socket needs.
    QString failure;
    bool done = false;
    while (!done) {
        tls.ERR_clear_error();
        const int result = tls.SSL_connect(ssl);
        if (result == 1) {
            done = true;
            break;
        }
        const int error = tls.SSL_get_error(ssl, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            const Wait wait = waitFor(error == SSL_ERROR_WANT_WRITE, m_deadline);
            if (wait == Wait::Ready)
                continue;
            if (wait == Wait::TimedOut) {
                step.elapsedMs = clock.elapsed();
                step.fail(BrokerMessage::NoAnswer);
            }
            tls.SSL_free(ssl);
            close();
            return step;
        }
        failure = tls.lastErrorReason();
        if (failure.isEmpty())
            failure = error == SSL_ERROR_SYSCALL ? u"unexpected eof while reading"_s : u"SSL error %1"_s.arg(error);
        break;
    }
    step.elapsedMs = clock.elapsed();

    // Under TLS 1.3 the broker judges the client certificate only after the client has finished:
    // its verdict is an alert or a session ticket, read here before the probe goes.
    if (done && (context.hasClientCertificate() || context.observations().clientCertificateAsked)
        && QString::fromUtf8(tls.SSL_get_version(ssl)) == u"TLSv1.3") {
        QDeadlineTimer verdict(qMin<qint64>(clientCertificateVerdictMs, m_deadline.remainingTime()));
        char byte = 0;
        while (!context.observations().sessionTicket) {
            tls.ERR_clear_error();
            const int result = tls.SSL_read(ssl, &byte, 1);
            const int error = result > 0 ? SSL_ERROR_NONE : tls.SSL_get_error(ssl, result);
            if (error == SSL_ERROR_WANT_READ) {
                if (waitFor(false, verdict) != Wait::Ready)
                    break;
                continue;
            }
            if (error != SSL_ERROR_NONE) {
                failure = tls.lastErrorReason();
                if (failure.isEmpty())
                    failure = u"unexpected eof while reading"_s;
                done = false;
            }
            break;
        }
        if (m_canceled.load()) {
            tls.SSL_free(ssl);
            close();
            return step;
        }
    }

    if (!done) {
        if (certificateAlert(failure) && context.observations().clientCertificateAsked && !context.hasClientCertificate())
            step.fail(context.missingClientCertificate());
        else if (certificateAlert(failure) && context.hasClientCertificate())
            step.fail(BrokerMessage::ClientCertificateRefused, {plain(failure)});
        else if (notTls(failure))
            step.fail(BrokerMessage::NotTls);
        else
            step.fail(BrokerMessage::HandshakeFailed, {plain(failure)});
        tls.SSL_free(ssl);
        close();
        return step;
    }

    const SSL_CIPHER *cipher = tls.SSL_get_current_cipher(ssl);
    step.info(BrokerMessage::TlsSession, {plain(QString::fromUtf8(tls.SSL_get_version(ssl))),
                                          plain(cipher ? QString::fromUtf8(tls.SSL_CIPHER_get_name(cipher)) : QString())});
    const OPENSSL_STACK *chain = reinterpret_cast<const OPENSSL_STACK *>(tls.SSL_get_peer_cert_chain(ssl));
    QList<PemMaterial::Description> descriptions;
    const int count = chain ? tls.OPENSSL_sk_num(chain) : 0;
    for (int index = 0; index < count; ++index) {
        const auto *certificate = static_cast<const X509 *>(tls.OPENSSL_sk_value(chain, index));
        const PemMaterial::Description about = PemMaterial::describe(tls, certificate);
        descriptions.append(about);
        step.info(BrokerMessage::BrokerCertificate,
                  {BrokerArgument::number(index + 1), plain(about.subject), plain(about.issuer),
                   plain(PemMaterial::dateText(about.notBefore)), plain(PemMaterial::dateText(about.notAfter))});
    }
    if (!serverAuthentication) {
        step.warn(BrokerMessage::ServerAuthenticationOff);
    } else if (context.observations().verifyErrors.isEmpty()) {
        step.info(BrokerMessage::ServerVerified);
    } else {
        // The depth counts from the broker's own certificate, as the chain does.
        for (const TlsObservations::VerifyError &error : std::as_const(context.observations().verifyErrors))
            addVerifyFinding(step, tls, error.code, host, descriptions.value(error.depth));
    }
    if (context.observations().clientCertificateAsked && !context.hasClientCertificate())
        step.warn(context.missingClientCertificate());

    tls.SSL_shutdown(ssl);
    tls.SSL_free(ssl);
    close();
    return step;
}
