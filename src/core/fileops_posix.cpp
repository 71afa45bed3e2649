#include "fileops.h"

#include "core/error.h"
#include "core/fileops_posix_p.h"
#include "core/posixerror.h"
#include "core/posixfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lodrex::Fs {

using namespace Detail;

namespace {

using Posix::native;
using Posix::writeAll;

// Flushes a folder's entries to disk; file systems that cannot do this are taken at their word.
void syncDirectory(const QString& dir) {
    Fd fd(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// A move by a second name: returns 0 or the errno. When the old name cannot go and the new one
// cannot be taken back either, the file keeps both names and bothNames is set.
int linkThenUnlink(const QByteArray& f, const QByteArray& t, bool& bothNames) {
    if (::link(f.constData(), t.constData()) != 0)
        return errno;
    if (::unlink(f.constData()) != 0) {
        const int err = errno;
        bothNames = ::unlink(t.constData()) != 0;
        return err;
    }
    return 0;
}

// A free-looking hidden name beside the file, for a step that must not be seen under the real name.
QByteArray hiddenTempName(const QFileInfo& info) {
    return native(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".") +
                  QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp"));
}

bool sameInode(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// `to` spells the name of `from` otherwise, and the folder holds no entry spelled like `to`, so the
// file system found `from` when asked for `to` (a FUSE file system that ignores case gives each
// spelling an inode of its own). Both must also look alike; anything unclear means "another file".
bool otherSpellingOfEntry(const QString& from, const QString& to) {
    const QFileInfo f(from), t(to);
    if (f.absolutePath() != t.absolutePath())
        return false;
    const QString fromName = f.fileName(), toName = t.fileName();
    if (fromName == toName || fromName.compare(toName, Qt::CaseInsensitive) != 0)
        return false;
    struct stat sf {
    }, st{};
    if (::lstat(native(from).constData(), &sf) != 0 || ::lstat(native(to).constData(), &st) != 0)
        return false;
    if (sf.st_dev != st.st_dev || sf.st_mode != st.st_mode || sf.st_size != st.st_size ||
        sf.st_mtim.tv_sec != st.st_mtim.tv_sec || sf.st_mtim.tv_nsec != st.st_mtim.tv_nsec)
        return false;
    QStringList names;
    try {
        names = listFolder(f.absolutePath());
    } catch (const FileSystemError&) {
        return false;
    }
    bool listed = false;
    int alike = 0;
    for (const QString& name : names) {
        if (name == toName)
            return false;
        listed = listed || name == fromName;
        if (name.compare(toName, Qt::CaseInsensitive) == 0)
            ++alike;
    }
    return listed && alike == 1;
}

// A rename that never replaces. Where the file system cannot promise that (FUSE file systems often
// cannot), the target is looked at first.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    if (!absent(errno))
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Changes the spelling of a name where the file system reports the new spelling as taken: first to a
// free name, then to the new spelling without replacing. Were the new spelling another file after
// all, the second step refuses and the file goes back; nothing is ever replaced.
int renameThroughFreeName(const QString& from, const QString& to) {
    const QByteArray f = native(from), t = native(to);
    QByteArray temp;
    for (int attempt = 0;; ++attempt) {
        temp = hiddenTempName(QFileInfo(from));
        const int err = renameNoReplace(f, temp);
        if (err == 0)
            break;
        if (err != EEXIST || attempt > 100)
            return err;
    }
    const int err = renameNoReplace(temp, t);
    if (err == 0)
        return 0;
    if (renameNoReplace(temp, f) != 0)
        throw FileSystemError(
            QCoreApplication::translate("Lodrex::FileOps", "Cannot move %1 to %2: %3. The file is now %4")
                .arg(describePair(from, to).first, describePair(from, to).second, Posix::errorText(err),
                     QDir::toNativeSeparators(QFile::decodeName(temp))),
            err);
    return err;
}

// Reads up to a whole block, short only at the end of the file.
qint64 readBlock(int fd, char* buffer, qint64 size, const QString& path) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, static_cast<size_t>(size - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failOne(Op::Read, path, errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

void moveFile(const QString& from, const QString& to) {
    const QByteArray f = native(from), t = native(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
        // The file system cannot rename without replacing: a hard link cannot replace either.
        bool bothNames = false;
        err = linkThenUnlink(f, t, bothNames);
        if (err == 0)
            return;
        if (bothNames)
            throw FileSystemError(
                QCoreApplication::translate(
                    "Lodrex::FileOps",
                    "Cannot move %1 to %2: %3. The file now has both names: the new one could "
                    "not be deleted and was left as %4")
                    .arg(describePair(from, to).first, describePair(from, to).second, Posix::errorText(err),
                         QDir::toNativeSeparators(to)),
                err)
                .markLeftAtTarget();
        if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) {
            // No hard links either (FAT and the like): check first, then rename.
            if (exists(to) && !sameFile(from, to))
                failPair(Op::Move, from, to, EEXIST);
            if (::rename(f.constData(), t.constData()) == 0)
                return;
            err = errno;
        }
    }
    if (err == EEXIST && sameInode(from, to)) {
        // Another spelling of the same name on a case-insensitive file system: a plain rename
        // changes only the case.
        if (::rename(f.constData(), t.constData()) == 0)
            return;
        err = errno;
    } else if (err == EEXIST && otherSpellingOfEntry(from, to)) {
        if ((err = renameThroughFreeName(from, to)) == 0)
            return;
    }
    if (err != EXDEV)
        failPair(Op::Move, from, to, err);

    bool leftBehind = false;
    if ((err = copyContent(from, to, leftBehind)) != 0) {
        if (leftBehind)
            failLeavingCopy(Op::Move, true, from, to, err);
        failPair(Op::Move, from, to, err);
    }
    syncDirectory(QFileInfo(to).absolutePath());
    if (::unlink(f.constData()) != 0) {
        err = errno;
        if (::unlink(t.constData()) != 0)
            failLeavingCopy(Op::Move, false, from, to, err);
        failPair(Op::Move, from, to, err);
    }
}

void removeFile(const QString& path, bool missingOk) {
    if (::unlink(native(path).constData()) == 0)
        return;
    const int err = errno;
    if (err == ENOENT && missingOk)
        return;
    failOne(Op::Delete, path, err);
}

void writeFileReplacing(const QString& path, const QByteArray& content) {
    const QFileInfo info(path);
    const QByteArray target = native(path);
    // A new file keeps the old one's permissions; a first one gets the user's defaults (umask).
    struct stat old {};
    const bool hadOld = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = hadOld ? (old.st_mode & 07777) : 0666;

    QByteArray temp;
    Fd fd;
    for (int attempt = 0; fd.get() < 0; ++attempt) {
        temp = hiddenTempName(info);
        fd.reset(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.get() < 0 && (errno != EEXIST || attempt > 100))
            failOne(Op::Write, path, errno);
    }
    int err = writeAll(fd.get(), content.constData(), content.size());
    if (!err && hadOld && ::fchmod(fd.get(), mode) != 0)
        err = errno;
    if (!err && ::fsync(fd.get()) != 0)
        err = errno;
    if (!err)
        err = fd.close();
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        failOne(Op::Write, path, err);
    }
    syncDirectory(info.absolutePath());
}

QByteArray readFile(const QString& path) {
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        failOne(Op::Read, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        failOne(Op::Read, path, errno);
    if (S_ISDIR(st.st_mode))
        failOne(Op::Read, path, EISDIR);
    QByteArray data;
    data.reserve(st.st_size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failOne(Op::Read, path, errno);
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

bool exists(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) == 0)
        return true;
    const int err = errno;
    if (absent(err))
        return false;
    failOne(Op::ReadDetails, path, err);
}

Kind kind(const QString& path) {
    const QByteArray name = native(path);
    struct stat st {};
    // The name itself first: most names asked about are free, and that takes one look.
    if (::lstat(name.constData(), &st) != 0) {
        if (!absent(errno))
            failOne(Op::ReadDetails, path, errno);
        return Kind::Absent;
    }
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) {
        if (!absent(errno))
            failOne(Op::ReadDetails, path, errno);
        return Kind::File;
    }
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
QString folderFailure(const QString& path, int err) {
    return QCoreApplication::translate("Lodrex::FileOps", "Cannot read the folder %1: %2")
        .arg(QDir::toNativeSeparators(path), Posix::errorText(err));
}
} // namespace

QStringList listFolder(const QString& folder) {
    Posix::FolderReader reader(folder, folderFailure);
    QStringList names;
    while (const dirent* entry = reader.next())
        names.append(QFile::decodeName(entry->d_name));
    return names;
}

QString findInFolder(const QString& folder, const std::function<bool(const QString& name)>& wanted) {
    Posix::FolderReader reader(folder, folderFailure);
    while (const dirent* entry = reader.next()) {
        QString name = QFile::decodeName(entry->d_name);
        if (wanted(name))
            return name;
    }
    return {};
}

bool sameFile(const QString& a, const QString& b) {
    return sameInode(a, b) || otherSpellingOfEntry(a, b);
}

bool sameContent(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    for (const auto& [path, st] : {std::pair{&a, &sa}, std::pair{&b, &sb}}) {
        if (::stat(native(*path).constData(), st) != 0) {
            if (absent(errno))
                return false;
            failOne(Op::Read, *path, errno);
        }
    }
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    Fd fa(::open(native(a).constData(), O_RDONLY | O_CLOEXEC));
    if (fa.get() < 0) {
        if (absent(errno))
            return false;
        failOne(Op::Read, a, errno);
    }
    Fd fb(::open(native(b).constData(), O_RDONLY | O_CLOEXEC));
    if (fb.get() < 0) {
        if (absent(errno))
            return false;
        failOne(Op::Read, b, errno);
    }
    static constexpr qint64 blockSize = 4096;
    char blockA[blockSize], blockB[blockSize];
    for (;;) {
        const qint64 na = readBlock(fa.get(), blockA, blockSize, a);
        const qint64 nb = readBlock(fb.get(), blockB, blockSize, b);
        if (na != nb || std::memcmp(blockA, blockB, size_t(na)) != 0)
            return false;
        if (na == 0)
            return true;
    }
}

FileStatus status(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        failOne(Op::ReadDetails, path, errno);
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return {qint64(st.st_size), QDateTime::fromMSecsSinceEpoch(ms)};
}

} // namespace Lodrex::Fs
