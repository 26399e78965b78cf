#pragma once

#include "core/app/HttpClient.h"

#include <QObject>

// A minimal HTTP/1.0 client over a TCP socket: one request per connection, the answer read
// until the server closes it (or Content-Length says it is complete). It sends exactly the
// request line, a Host header and the request's own headers - no cookies, no keep-alive - and
// follows no redirect. Plain http only.
class SocketHttpClient final : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit SocketHttpClient(QObject *parent = nullptr);
    ~SocketHttpClient() override;

    void get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done) override;

    // An answer longer than this is not one the program asked for.
    static constexpr qsizetype MaximumAnswerSize = 1024 * 1024;
};

// The bytes of an HTTP/1.0 GET request for url with the given headers (after Host).
QByteArray httpGetRequestBytes(const QUrl &url, const QList<std::pair<QByteArray, QByteArray>> &headers);

// Splits a whole HTTP answer into status and body; not completed when the answer is malformed.
HttpResult parseHttpAnswer(const QByteArray &answer);
