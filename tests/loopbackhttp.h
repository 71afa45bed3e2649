#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A small HTTP server on 127.0.0.1 that answers every request with a set status and body, or not at
// all, and keeps the request targets it received.
class LoopbackHttp : public QObject {
public:
    LoopbackHttp() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] { readRequest(s); });
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/scout").arg(server.serverPort()); }

    // The query of the last request, decoded as a server decodes a form: '+' is a blank, then
    // percent-decoding, then UTF-8.
    QMap<QString, QString> lastQuery() const {
        QMap<QString, QString> values;
        const QByteArray target = targets.value(targets.size() - 1);
        const QByteArray query = target.mid(target.indexOf('?') + 1);
        for (QByteArray pair : query.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            QByteArray value = pair.mid(eq + 1).replace('+', ' ');
            values.insert(QString::fromUtf8(pair.left(eq)),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
        }
        return values;
    }
    // The parameter names of the last request, in order.
    QStringList lastNames() const {
        QStringList names;
        const QByteArray target = targets.value(targets.size() - 1);
        for (const QByteArray& pair : target.mid(target.indexOf('?') + 1).split('&'))
            names << QString::fromUtf8(pair.left(pair.indexOf('=')));
        return names;
    }

    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    bool silent = false;             // accept the request and never answer
    QList<QByteArray> rawAnswers;    // sent as they are, one a request, before the set answer
    std::function<void()> onRequest; // runs when a request has arrived, before the answer
    QList<QByteArray> targets;
    int connections = 0;
    QTcpServer server;

private:
    void readRequest(QTcpSocket* s) {
        QByteArray& buffer = buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        targets << requestLine.value(1);
        buffers.remove(s);
        if (onRequest)
            onRequest();
        if (silent)
            return;
        if (!rawAnswers.isEmpty()) {
            s->write(rawAnswers.takeFirst());
            s->disconnectFromHost();
            return;
        }
        s->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                 "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QMap<QTcpSocket*, QByteArray> buffers;
};
