#pragma once

#include <QString>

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

} // namespace Lodrex
