#pragma once

// What the POSIX side of the file primitives shares between its files: the wording of failures, an
// owned descriptor, and the copy that a move across file systems makes too.

#include "core/error.h"
#include "core/fileops.h"
#include "core/posixerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace Lodrex::Fs::Detail {

// What failed. Each operation has whole sentences of its own, so that a translation can put its
// words in its own order.
enum class Op { Move, Copy, Delete, Read, Write, ReadDetails };

inline QString fileOpsText(const char* text) {
    return QCoreApplication::translate("Lodrex::FileOps", text);
}

// Names alone read best when both files share a folder; otherwise the full paths.
inline std::pair<QString, QString> describePair(const QString& from, const QString& to) {
    const QFileInfo f(from), t(to);
    if (f.absolutePath() == t.absolutePath())
        return {f.fileName(), t.fileName()};
    return {QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)};
}

[[noreturn]] inline void fail(const QString& what, int err) {
    throw FileSystemError(what + QStringLiteral(": ") + Posix::errorText(err), err);
}
[[noreturn]] inline void failPair(Op op, const QString& from, const QString& to, int err) {
    const auto [a, b] = describePair(from, to);
    fail((op == Op::Copy ? QCoreApplication::translate("Lodrex::FileOps", "Cannot copy %1 to %2")
                         : QCoreApplication::translate("Lodrex::FileOps", "Cannot move %1 to %2"))
             .arg(a, b),
         err);
}
// A copy that could not be taken back after a failure is no failure to stay silent about: the message
// says where it is. An unfinished copy is one the failure cut short.
[[noreturn]] inline void failLeavingCopy(Op op, bool unfinished, const QString& from, const QString& to,
                                         int err) {
    const char* text = QT_TRANSLATE_NOOP(
        "Lodrex::FileOps", "Cannot move %1 to %2: %3. The copy could not be deleted and was left as %4");
    if (op == Op::Copy)
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot copy %1 to %2: %3. The unfinished copy could not "
                                                    "be deleted and was left as %4");
    else if (unfinished)
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot move %1 to %2: %3. The unfinished copy could not "
                                                    "be deleted and was left as %4");
    const auto [a, b] = describePair(from, to);
    throw FileSystemError(fileOpsText(text).arg(a, b, Posix::errorText(err), QDir::toNativeSeparators(to)),
                          err)
        .markLeftAtTarget();
}
[[noreturn]] inline void failOne(Op op, const QString& path, int err) {
    const char* text = nullptr;
    switch (op) {
    case Op::Move:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot move %1");
        break;
    case Op::Copy:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot copy %1");
        break;
    case Op::Delete:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot delete %1");
        break;
    case Op::Read:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot read %1");
        break;
    case Op::Write:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot write %1");
        break;
    case Op::ReadDetails:
        text = QT_TRANSLATE_NOOP("Lodrex::FileOps", "Cannot read the details of %1");
        break;
    }
    fail(fileOpsText(text).arg(QDir::toNativeSeparators(path)), err);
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
