#pragma once

#include "core/app/HttpClient.h"

#include <QObject>

class QNetworkAccessManager;

// The HTTP client on Qt's network access manager, so the release query goes the way the user's
// system sends web traffic: through its proxy settings, over https to a mirror that asks for it,
// and along redirects that do not lower the security of the request (https never falls back to
// http). It sends no cookies and keeps none. The manager is made on the first request, so a run
// that never asks pays nothing for it.
class NetworkHttpClient final : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit NetworkHttpClient(QObject *parent = nullptr);
    ~NetworkHttpClient() override;

    void get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done) override;

    // An answer longer than this is not one the program asked for; it is abandoned as soon as
    // more has arrived (or been announced), not read to its end.
    static constexpr qsizetype MaximumAnswerSize = 1024 * 1024;
    // A mirror may move; a chain longer than this is a loop.
    static constexpr int MaximumRedirects = 10;

private:
    QNetworkAccessManager *manager();

    QNetworkAccessManager *m_manager = nullptr;
};
