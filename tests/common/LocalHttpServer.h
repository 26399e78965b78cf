#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A real HTTP server on 127.0.0.1, on a port of its own, in the test's thread. It records every
// request head it receives and answers each one with the bytes it was given - or not at all.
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

    // A whole HTTP answer with a status and a body.
    static QByteArray answer(int status, const QByteArray &body, bool withLength = true)
    {
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
        bytes += "Content-Type: text/html\r\n";
        if (withLength)
            bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return bytes + "\r\n" + body;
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
            requests.append(buffer->left(end));
            buffer->clear();
            if (m_answer.isEmpty())
                return;
            socket->write(m_answer);
            if (m_closeAfterAnswer)
                socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_closeAfterAnswer = true;
};
