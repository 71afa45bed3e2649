#include "crash/singleget.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>

namespace Lodrex {

namespace {

constexpr int MaxRedirects = 5;

[[noreturn]] void fail(const QString& message) {
    throw LodrexError(message, QStringLiteral("WebException"));
}

// What has arrived so far is not a whole answer: wait for more, unless the server has closed.
std::optional<HttpAnswer> incomplete(const QByteArray& data, bool closed) {
    if (!closed)
        return std::nullopt;
    if (data.isEmpty())
        fail(QStringLiteral("The server closed the connection without answering."));
    fail(QStringLiteral("The server closed the connection before its answer was complete."));
}

[[noreturn]] void notHttp() {
    fail(QStringLiteral("The server's answer is not HTTP."));
}

// The body of a chunked answer from start on, or none while chunks are still to come.
std::optional<QByteArray> unchunk(const QByteArray& data, qsizetype start) {
    QByteArray body;
    qsizetype pos = start;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qlonglong size = data.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            notHttp();
        pos = lineEnd + 2;
        if (size == 0) // the last chunk, then trailing fields up to an empty line
            return data.mid(pos, 2) == "\r\n" || data.indexOf("\r\n\r\n", pos) >= 0 ? std::optional(body)
                                                                                    : std::nullopt;
        if (size > data.size() - pos - 2) // written so that no size overflows
            return std::nullopt;
        body += data.mid(pos, size);
        pos += size + 2;
    }
}

QByteArray requestFor(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray agent = "Lodrex";
    if (!QCoreApplication::applicationVersion().isEmpty())
        agent += '/' + QCoreApplication::applicationVersion().toLatin1();
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + agent +
           "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
}

// One request on one connection, and what came back.
HttpAnswer exchange(const QUrl& url, int idleTimeoutMs) {
    const bool tls = url.scheme() == QLatin1String("https");
    if (!tls && url.scheme() != QLatin1String("http"))
        fail(QStringLiteral("Protocol \"%1\" is unknown").arg(url.scheme()));
    std::unique_ptr<QTcpSocket> socket(tls ? new QSslSocket : new QTcpSocket);
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleTimeoutMs);

    QByteArray received;
    bool closed = false;
    std::optional<HttpAnswer> answer;
    std::exception_ptr failure;
    // Raised in a slot, an error would cross Qt's event loop: it is kept and raised after it.
    auto settle = [&](auto step) {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        if (answer || failure)
            loop.quit();
    };
    auto readSome = [&] {
        settle([&] {
            idle.start();
            received += socket->readAll();
            answer = parseHttpAnswer(received, closed);
        });
    };
    const QByteArray request = requestFor(url);
    bool sent = false;
    auto send = [&] {
        idle.start();
        sent = true;
        socket->write(request);
    };
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        settle([&] {
            fail(QStringLiteral("The server did not answer within %1 seconds.").arg(idleTimeoutMs / 1000.0));
        });
    });
    QObject::connect(socket.get(), &QTcpSocket::bytesWritten, &loop, [&] { idle.start(); });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, readSome);
    // The server closing the connection ends an answer that has no length. A TLS connection says so
    // by an error of its own, and may not report the disconnection at all.
    auto onClosed = [&] {
        closed = true;
        if (sent) {
            readSome();
            return;
        }
        // Closed while connecting: a refused TLS handshake is told before the error is.
        const QString message = socket->error() == QAbstractSocket::UnknownSocketError
                                    ? QStringLiteral("The server closed the connection without answering.")
                                    : socket->errorString();
        settle([&] { fail(message); });
    };
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, onClosed);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             onClosed();
                             return;
                         }
                         const QString message = socket->errorString();
                         settle([&] { fail(message); });
                     });

    idle.start();
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket.get());
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, send);
        QObject::connect(ssl, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError>& errors) {
            QStringList reasons;
            for (const QSslError& e : errors)
                reasons << e.errorString();
            settle([&] { fail(reasons.join(QLatin1Char('\n'))); });
        });
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
    // The caller waits for the answer; the user cannot act again meanwhile.
    if (!answer && !failure)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    socket->abort();
    if (failure)
        std::rethrow_exception(failure);
    return *answer;
}

} // namespace

std::optional<HttpAnswer> parseHttpAnswer(const QByteArray& data, bool closed) {
    HttpAnswer answer;
    qsizetype start = 0;
    std::optional<qlonglong> contentLength;
    bool chunked = false;
    do { // interim 1xx answers come before the real one
        const qsizetype headerEnd = data.indexOf("\r\n\r\n", start);
        if (headerEnd < 0)
            return incomplete(data, closed);
        const QList<QByteArray> lines = data.mid(start, headerEnd - start).split('\n');
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        bool ok = false;
        answer.status = statusLine.value(1).toInt(&ok);
        if (!statusLine.value(0).startsWith("HTTP/") || !ok)
            notHttp();
        answer.reason = statusLine.mid(2).join(' ');
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                contentLength = value.toLongLong(&ok);
                if (!ok || *contentLength < 0)
                    notHttp();
            } else if (name == "transfer-encoding")
                chunked = value.toLower().contains("chunked");
            else if (name == "location")
                answer.location = value;
        }
        start = headerEnd + 4;
    } while (answer.status >= 100 && answer.status < 200);

    if (answer.status == 204 || answer.status == 304)
        return answer;
    if (chunked) {
        const std::optional<QByteArray> body = unchunk(data, start);
        if (!body)
            return incomplete(data, closed);
        answer.body = *body;
    } else if (contentLength) {
        if (data.size() - start < *contentLength)
            return incomplete(data, closed);
        answer.body = data.mid(start, *contentLength);
    } else {
        if (!closed) // the body ends where the connection does
            return std::nullopt;
        answer.body = data.mid(start);
    }
    return answer;
}

QString singleGet(const QUrl& url, int idleTimeoutMs) {
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        const HttpAnswer answer = exchange(current, idleTimeoutMs);
        const bool redirect = answer.status >= 300 && answer.status < 400 && !answer.location.isEmpty();
        if (redirect && redirects < MaxRedirects) {
            const QUrl next = current.resolved(QUrl::fromEncoded(answer.location));
            // The report may hold what the user wrote: it never leaves an encrypted connection for a
            // plain one.
            if (next.scheme() == QLatin1String("https") || current.scheme() == QLatin1String("http")) {
                current = next;
                continue;
            }
        }
        if (answer.status >= 300)
            // Not the request's address: it holds the whole report.
            fail(QStringLiteral("The remote server returned an error: (%1) %2.")
                     .arg(answer.status)
                     .arg(QString::fromLatin1(answer.reason)));
        return QString::fromUtf8(answer.body);
    }
}

} // namespace Lodrex
