#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <utility>

// A real HTTP server on 127.0.0.1, on a port of its own, in the test's thread. It records every
// request head it receives and answers each one with the bytes it was given for the request's
// target, or else with its general answer - or not at all.
class LocalHttpServer {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    // What the next requests are answered with; an empty answer means the server stays silent.
    void answerWith(const QByteArray &answer, bool closeAfterAnswer = true)
    {
        m_answer = answer;
        m_closeAfterAnswer = closeAfterAnswer;
    }

    // What requests for one target ("/path?query") are answered with, before the general answer.
    void answerAt(const QByteArray &target, const QByteArray &answer, bool closeAfterAnswer = true)
    {
        m_answersAt.insert(target, {answer, closeAfterAnswer});
    }

    // A whole HTTP answer with a status and a body.
    static QByteArray answer(int status, const QByteArray &body, bool withLength = true)
    {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
        bytes += "Content-Type: text/html\r\n";
        if (withLength)
            bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
    }

    // A redirect to location, with a body of its own that is not the answer.
    static QByteArray redirect(int status, const QByteArray &location, const QByteArray &body = "moved")
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    // The heads (request line and headers) of the requests received, in order.
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            requests.append(head);
            buffer->clear();
            const auto [answer, closeAfterAnswer] =
                m_answersAt.value(head.split(' ').value(1), std::pair(m_answer, m_closeAfterAnswer));
            if (answer.isEmpty())
                return;
            socket->write(answer);
            if (closeAfterAnswer)
                socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QMap<QByteArray, std::pair<QByteArray, bool>> m_answersAt;
    bool m_closeAfterAnswer = true;
};
