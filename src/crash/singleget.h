#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QUrl;

namespace Lodrex {

// Sends one HTTP GET and returns the body of the answer, decoded as UTF-8. Qt's network access
// sends a GET again when the connection drops before the answer, but a crash report is filed once
// for every request that arrives: this request goes out once on a connection of its own, and a
// dropped connection is a failure. Redirects are followed, never from https to http.
//
// Raises a WebException error with a message for the user: the connection failed or dropped, the
// server answered with an error status or not in HTTP, or no data moved for idleTimeoutMs.
QString singleGet(const QUrl& url, int idleTimeoutMs);

// An answer as the server sent it.
struct HttpAnswer {
    int status = 0;
    QByteArray reason;
    QByteArray location;
    QByteArray body;
};

// The answer in data, once it has arrived whole; none while more is to come. closed: the server has
// closed the connection, so nothing more comes. Raises a WebException error for data that is not an
// HTTP answer, or that the close cut short.
std::optional<HttpAnswer> parseHttpAnswer(const QByteArray& data, bool closed);

} // namespace Lodrex
