#pragma once
// A fake version server on 127.0.0.1: records each request and answers it
// with a canned reply, or stays silent.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

struct FakeHttpServer
{
    QTcpServer server;
    QByteArray reply;        // sent once the request's blank line has arrived
    bool silent = false;     // accept, read, never answer
    bool keepOpen = false;   // answer but leave the connection open
    QList<QByteArray> requests;

    FakeHttpServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    requests << *buffer;
                    if (silent)
                        return;
                    socket->write(reply);
                    if (!keepOpen)
                        socket->disconnectFromHost();
                });
            }
        });
    }

    bool listen() { return server.listen(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return server.serverPort(); }
};

inline QByteArray okReply(const QByteArray &body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body;
}
