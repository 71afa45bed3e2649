#pragma once

// What the POSIX side of the file primitives shares between its files: the wording of failures, an
// owned descriptor, and the copy that a move across file systems makes too.

#include "core/error.h"
#include "core/fileops.h"
#include "core/posixerror.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <unistd.h>

namespace Lodrex::Fs::Detail {

// Names alone read best when both files share a folder; otherwise the full paths.
inline QString describePair(const QString& from, const QString& to) {
    const QFileInfo f(from), t(to);
    if (f.absolutePath() == t.absolutePath())
        return f.fileName() + QStringLiteral(" to ") + t.fileName();
    return QDir::toNativeSeparators(from) + QStringLiteral(" to ") + QDir::toNativeSeparators(to);
}

[[noreturn]] inline void fail(const QString& what, int err) {
    throw FileSystemError(what + QStringLiteral(": ") + Posix::errorText(err), err);
}
[[noreturn]] inline void failPair(const char* verb, const QString& from, const QString& to, int err) {
    fail(QStringLiteral("Cannot %1 %2").arg(QLatin1String(verb), describePair(from, to)), err);
}
// A copy that could not be taken back after a failure is no failure to stay silent about: the message
// says where it is.
[[noreturn]] inline void failLeavingCopy(const char* verb, const QString& from, const QString& to, int err,
                                         const QString& copy) {
    throw FileSystemError(QStringLiteral("Cannot %1 %2: %3. The %4 could not be deleted and was left as %5")
                              .arg(QLatin1String(verb), describePair(from, to), Posix::errorText(err), copy,
                                   QDir::toNativeSeparators(to)),
                          err)
        .markLeftAtTarget();
}
[[noreturn]] inline void failOne(const char* verb, const QString& path, int err) {
    fail(QStringLiteral("Cannot %1 %2").arg(QLatin1String(verb), QDir::toNativeSeparators(path)), err);
}

class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports the close's own error, which can be the first sign of a failed write.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// "No such file": a missing file, or a part of its path that is not a folder.
inline bool absent(int err) {
    return err == ENOENT || err == ENOTDIR;
}

// Copies into `to`, created exclusively; returns 0 or the errno of the first failure, having
// removed the partial target, or set leftBehind when even that failed.
int copyContent(const QString& from, const QString& to, bool& leftBehind, Flush flush = Flush::Now);

} // namespace Lodrex::Fs::Detail
