#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A certificate for 127.0.0.1, valid from 2000 to 2999, that only a test that asks trusts.
inline const QByteArray loopbackCertificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBTzCB9qADAgECAhR1HGhAqq4QyPbMVr3tww8oXaoiGTAKBggqhkjOPQQDAjAU\n"
    "MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjk5OTEyMzEw\n"
    "MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49\n"
    "AwEHA0IABP5TM6mAXqLBM+9vl7auPRNELIQ7d03p8HbNPdV3NBsaa3eBceDUWsip\n"
    "99eCKGJXw7xmrEftacO0e8IBZVZZvOqjJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiEA6Wn3+LHZ656zninIs4V0\n"
    "9AOR8pJ1RoKvjqMOAphYhAQCIF5/QQpXlsQiYhTeUaDP27EHIhZ4ApPI3s7GwrLM\n"
    "k0lJ\n"
    "-----END CERTIFICATE-----\n";
inline const QByteArray loopbackKey = "-----BEGIN PRIVATE KEY-----\n"
                                      "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg6V9/sr36aqQC552d\n"
                                      "HF8DfcyzL0miowL6BxdKaPFAWNChRANCAAT+UzOpgF6iwTPvb5e2rj0TRCyEO3dN\n"
                                      "6fB2zT3VdzQbGmt3gXHg1FrIqffXgihiV8O8ZqxH7WnDtHvCAWVWWbzq\n"
                                      "-----END PRIVATE KEY-----\n";

// A small HTTP server on 127.0.0.1 that answers every request with a set status and body, or not at
// all, and keeps the request targets it received.
class LoopbackHttp : public QObject {
public:
    // tls: HTTPS with the loopback certificate.
    explicit LoopbackHttp(bool tls = false)
        : tls_(tls) {
        if (tls) {
            auto* ssl = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(loopbackCertificate));
            config.setPrivateKey(QSslKey(loopbackKey, QSsl::Ec));
            ssl->setSslConfiguration(config);
            server = ssl;
        } else {
            server = new QTcpServer(this);
        }
        server->listen(QHostAddress::LocalHost);
        // A TLS connection is pending only once its handshake is done.
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server->nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] { readRequest(s); });
                if (s->bytesAvailable())
                    readRequest(s);
            }
        });
    }

    // Makes this program's TLS connections trust the loopback certificate, until the returned
    // configuration is put back.
    static QSslConfiguration trustLoopbackCertificate() {
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.addCaCertificate(QSslCertificate(loopbackCertificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
        return before;
    }

    QString url() const {
        return QStringLiteral("%1://127.0.0.1:%2/scout")
            .arg(tls_ ? "https" : "http")
            .arg(server->serverPort());
    }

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
    QTcpServer* server = nullptr;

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
    bool tls_ = false;
};
