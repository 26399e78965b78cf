#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <functional>
#include <utility>

class QObject;

// One GET request: where to, with which headers, and how long to wait for the whole answer.
struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int timeoutMs = 10000;
};

// How a request ended. completed is false when no answer arrived: no connection, a refused or
// dropped connection, a malformed or oversized answer, or the time-out.
struct HttpResult {
    bool completed = false;
    int status = 0;
    QByteArray body;

    bool succeeded() const { return completed && status >= 200 && status < 300; }
};

// The HTTP seam. The program uses NetworkHttpClient; tests use it against a local server, or a
// scripted client where the moment of the answer matters.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends the request without waiting for it. done runs exactly once, always later from the
    // event loop (never from inside get), unless context is destroyed first: then the request is
    // abandoned and done never runs.
    virtual void get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done) = 0;
};
