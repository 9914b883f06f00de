#pragma once

// A web server of a test's own on 127.0.0.1, run by the event loop of the request that reaches it
// (the program's requests wait in a local event loop, which serves this server too). It answers
// every request with the same scripted response, or never answers at all, and writes down each
// request line it received ("GET /kovversion.cgi HTTP/1.1").
//
//     LocalHttpServer server;
//     server.AnswerWith("Version 1.0.0, December 14, 2026");
//     Platform::SetServerAddress(server.Address());   // http://127.0.0.1:port/

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LocalHttpServer
{
public:
    // Listens on 127.0.0.1, or on another address of this computer's own loopback (127.0.0.2).
    explicit LocalHttpServer(const QHostAddress& host = QHostAddress(QHostAddress::LocalHost));
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The server's base address, ending in "/".
    QUrl Address() const;

    // Answers "200 OK" with `body` (sent as UTF-8 bytes as they are).
    void AnswerWith(const QByteArray& body);
    // Answers with a whole response of the test's making, status line and headers included.
    void AnswerRaw(const QByteArray& response);
    // Answers a request for `path` ("/new") with a whole response of the test's making; other paths
    // get the common answer.
    void AnswerPathRaw(const QByteArray& path, const QByteArray& response);
    // Accepts connections and reads the requests but never answers.
    void NeverAnswer();
    // Stops listening: a request then meets a refused connection.
    void Close();

    // The request lines received, in order.
    const QStringList& Requests() const { return requests; }

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server;
    QHostAddress host;
    quint16 port = 0; // kept after Close, so a request finds the port refused
    QByteArray response;
    QMap<QByteArray, QByteArray> pathResponses;
    bool silent = false;
    QStringList requests;
    QList<QPointer<QTcpSocket>> sockets;
};
