#include "NetworkHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Qt reports an answer whose status is not a success as an error of its own; such an answer
// did arrive, and its status says what it is.
bool isErrorStatus(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// One request and its reply. It lives as a child of the client, so a client that goes away takes
// its unfinished requests with it.
class HttpExchange final : public QObject {
public:
    HttpExchange(QObject *owner, const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done)
        : QObject(owner)
        , m_request(request)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
        , m_timer(new QTimer(this))
    {
        if (context)
            connect(context, &QObject::destroyed, this, &HttpExchange::abandon);
    }

    ~HttpExchange() override { dropReply(); }

    void start(QNetworkAccessManager *manager)
    {
        const QUrl &url = m_request.url;
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
            finish(HttpResult{});
            return;
        }
        QNetworkRequest request(url);
        for (const auto &[name, value] : m_request.headers)
            request.setRawHeader(name, value);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(NetworkHttpClient::MaximumRedirects);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

        // The time-out covers the whole answer, not each pause in it: a server that trickles
        // bytes forever is given up as surely as a silent one.
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { finish(HttpResult{}); });
        m_timer->start(qMax(0, m_request.timeoutMs));

        m_reply = manager->get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpExchange::checkAnnouncedLength);
        connect(m_reply, &QNetworkReply::readyRead, this, &HttpExchange::readBody);
        connect(m_reply, &QNetworkReply::finished, this, &HttpExchange::answerArrived);
    }

private:
    void checkAnnouncedLength()
    {
        if (m_finished)
            return;
        bool known = false;
        const qlonglong length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > NetworkHttpClient::MaximumAnswerSize)
            finish(HttpResult{});
    }

    void readBody()
    {
        if (m_finished)
            return;
        // Never more than one byte past the limit, however much the reply holds already.
        m_body += m_reply->read(NetworkHttpClient::MaximumAnswerSize + 1 - m_body.size());
        if (m_body.size() > NetworkHttpClient::MaximumAnswerSize)
            finish(HttpResult{});
    }

    void answerArrived()
    {
        readBody();
        if (m_finished)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = m_reply->error();
        // No status, a broken connection, a body cut short, a refused redirect: no answer.
        if (!status.isValid() || (error != QNetworkReply::NoError && !isErrorStatus(error))) {
            finish(HttpResult{});
            return;
        }
        HttpResult result;
        result.completed = true;
        result.status = status.toInt();
        result.body = m_body;
        finish(result);
    }

    void finish(const HttpResult &result)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer->stop();
        dropReply();
        deleteLater();
        // The answer is handed over from a fresh turn of the event loop, to the context (or the
        // client) rather than to this request, so whatever done does - even deleting the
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
        dropReply();
        m_done = nullptr;
        deleteLater();
    }

    // Stops the transfer; the reply's own signals, abort's finished included, no longer reach
    // this request.
    void dropReply()
    {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    HttpRequest m_request;
    QPointer<QObject> m_context;
    bool m_hasContext;
    std::function<void(const HttpResult &)> m_done;
    QTimer *m_timer;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_finished = false;
};
}

NetworkHttpClient::NetworkHttpClient(QObject *parent)
    : QObject(parent)
{
}

NetworkHttpClient::~NetworkHttpClient()
{
    // The requests go first, while the manager that carries their replies still exists.
    const QObjectList requests = children();
    for (QObject *child : requests) {
        if (child != m_manager)
            delete child;
    }
}

void NetworkHttpClient::get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done)
{
    QNetworkAccessManager *network = manager();
    auto *exchange = new HttpExchange(this, request, context, std::move(done));
    exchange->start(network);
}

QNetworkAccessManager *NetworkHttpClient::manager()
{
    if (!m_manager) {
        // Qt asks the system for its proxy settings by default (and never sends loopback
        // traffic through a proxy); nothing here overrides that.
        m_manager = new QNetworkAccessManager(this);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_manager;
}
