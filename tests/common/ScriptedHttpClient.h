#pragma once

#include "core/app/HttpClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

// An HTTP client that only records what it is asked; the test answers each request when it
// chooses, so it decides what happens while an answer is awaited.
class ScriptedHttpClient final : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void(const HttpResult &)> done;
        bool answered = false;
    };

    void get(const HttpRequest &request, QObject *context, std::function<void(const HttpResult &)> done) override
    {
        requests.append(Pending{request, context, context != nullptr, std::move(done)});
    }

    // Answers request index with a body (status 200), or as failed when body is null.
    void answer(qsizetype index, const QByteArray &body)
    {
        Pending &pending = requests[index];
        if (pending.answered || (pending.hasContext && !pending.context))
            return;
        pending.answered = true;
        HttpResult result;
        result.completed = !body.isNull();
        result.status = body.isNull() ? 0 : 200;
        result.body = body;
        pending.done(result);
    }

    QList<Pending> requests;
};
