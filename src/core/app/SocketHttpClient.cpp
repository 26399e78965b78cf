#include "SocketHttpClient.h"

#include "core/base/IntegerReading.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// One request on its own connection. It lives as a child of the client, so a client that goes
// away takes its unfinished requests with it.
class HttpExchange final : public QObject {
public:
    HttpExchange(QObject *owner, const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done)
        : QObject(owner)
        , m_request(request)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
        , m_socket(new QTcpSocket(this))
        , m_timer(new QTimer(this))
    {
        if (context)
            connect(context, &QObject::destroyed, this, &HttpExchange::abandon);
    }

    void start()
    {
        const QUrl &url = m_request.url;
        if (!url.isValid() || url.scheme() != u"http" || url.host().isEmpty()) {
            finish(HttpResult{});
            return;
        }
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { finish(HttpResult{}); });
        m_timer->start(qMax(0, m_request.timeoutMs));

        connect(m_socket, &QTcpSocket::connected, this, [this] {
            m_socket->write(httpGetRequestBytes(m_request.url, m_request.headers));
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::readAnswer);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] {
            readAnswer();
            if (!m_finished)
                finish(m_answer.isEmpty() ? HttpResult{} : parseHttpAnswer(m_answer));
        });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A server that closes after its answer is how an HTTP/1.0 answer ends.
            if (error == QAbstractSocket::RemoteHostClosedError)
                return;
            finish(HttpResult{});
        });
        m_socket->connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    }

private:
    void readAnswer()
    {
        if (m_finished)
            return;
        m_answer += m_socket->readAll();
        if (m_answer.size() > SocketHttpClient::MaximumAnswerSize) {
            finish(HttpResult{});
            return;
        }
        // Most servers close after answering an HTTP/1.0 request; one that announced the length
        // and keeps the connection open is done once that much has arrived.
        const qsizetype headerEnd = m_answer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const HttpResult result = parseHttpAnswer(m_answer);
        if (result.completed && hasContentLength(m_answer.left(headerEnd)))
            finish(result);
    }

    static bool hasContentLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                return true;
        }
        return false;
    }

    void finish(const HttpResult &result)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer->stop();
        m_socket->disconnect(this);
        m_socket->abort();
        deleteLater();
        // The answer is handed over from a fresh turn of the event loop, to the context (or
        // the client) rather than to this request, so whatever done does - even deleting the
        // client - cannot pull the request out from under itself.
        QObject *receiver = m_hasContext ? m_context.data() : parent();
        if (!receiver)
            return;
        QTimer::singleShot(0, receiver, [done = std::move(m_done), result] { done(result); });
    }

    void abandon()
    {
        m_finished = true;
        m_timer->stop();
        m_socket->disconnect(this);
        m_socket->abort();
        m_done = nullptr;
        deleteLater();
    }

    HttpRequest m_request;
    QPointer<QObject> m_context;
    bool m_hasContext;
    std::function<void(const HttpResult &)> m_done;
    QTcpSocket *m_socket;
    QTimer *m_timer;
    QByteArray m_answer;
    bool m_finished = false;
};
}

SocketHttpClient::SocketHttpClient(QObject *parent)
    : QObject(parent)
{
}

SocketHttpClient::~SocketHttpClient() = default;

void SocketHttpClient::get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done)
{
    auto *exchange = new HttpExchange(this, request, context, std::move(done));
    // Started from the event loop, so that even a request refused at once answers later.
    QTimer::singleShot(0, exchange, [exchange] { exchange->start(); });
}

QByteArray httpGetRequestBytes(const QUrl &url, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || !target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0 && url.port() != 80)
        host += ':' + QByteArray::number(url.port());

    QByteArray bytes = "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "\r\n";
    return bytes;
}

HttpResult parseHttpAnswer(const QByteArray &answer)
{
    HttpResult result;
    qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    qsizetype bodyStart = headerEnd + 4;
    if (headerEnd < 0) {
        headerEnd = answer.indexOf("\n\n");
        bodyStart = headerEnd + 2;
    }
    if (headerEnd < 0)
        return result;

    const QList<QByteArray> lines = answer.left(headerEnd).split('\n');
    // "HTTP/1.x 200 OK": the status is the three digits after the first blank.
    const QByteArray statusLine = lines.first().trimmed();
    if (!statusLine.startsWith("HTTP/") || statusLine.indexOf(' ') < 0)
        return result;
    const QByteArray statusText = statusLine.mid(statusLine.indexOf(' ') + 1, 3);
    if (statusText.size() != 3 || !std::all_of(statusText.begin(), statusText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return result;

    QByteArray body = answer.mid(bodyStart);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.toLower().startsWith("content-length:"))
            continue;
        const auto length = readInteger(QString::fromLatin1(line.mid(15).trimmed()));
        // A body cut short is no answer; extra bytes after the announced length are not part of it.
        if (!length || *length < 0 || *length > body.size())
            return result;
        body.truncate(*length);
    }
    result.completed = true;
    result.status = statusText.toInt();
    result.body = body;
    return result;
}
