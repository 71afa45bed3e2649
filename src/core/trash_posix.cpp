#include "trash.h"

#include "core/error.h"
#include "core/posixerror.h"
#include "core/posixfs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Lodrex::Trash {
namespace {

using Posix::makeFolders;
using Posix::native;
using Posix::writeAll;

QString reason(int err) {
    if (err == EXDEV)
        return QCoreApplication::translate("Lodrex::Trash", "it is on another file system");
    if (err == ELOOP)
        return QCoreApplication::translate("Lodrex::Trash", "it is a symbolic link");
    return Posix::errorText(err);
}

[[noreturn]] void fail(const QString& what, int err) {
    throw FileSystemError(what + QStringLiteral(": ") + reason(err), err);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A Trash folder made ready for files of device `device`: it and its files and info folders are
// folders on that file system that this user can write; 0 or the errno of what stands in the way.
// A Trash at the top of a shared disk must not be a link, which could lead the user's files anywhere;
// the home Trash may be one, as a data folder kept elsewhere often is.
int prepare(const QString& trash, dev_t device, bool linkAllowed) {
    if (const int err = makeFolders(trash, 0700, 0777))
        return err;
    struct stat st {};
    if (::lstat(native(trash).constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        if (!linkAllowed)
            return ELOOP;
        if (::stat(native(trash).constData(), &st) != 0)
            return errno;
    }
    if (st.st_dev != device)
        return EXDEV;
    for (const char* sub : {"files", "info"}) {
        const QString path = trash + QLatin1Char('/') + QLatin1String(sub);
        if (const int err = makeFolders(path, 0700, 0777))
            return err;
        // access() reports a read-only file system even to root, where permissions never refuse.
        if (::access(native(path).constData(), W_OK | X_OK) != 0)
            return errno;
    }
    return 0;
}

QString homeTrash() {
    // Relative values are invalid by the base-directory rules and are ignored.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/Trash"));
}

// The device of the nearest folder of the path that exists.
std::optional<dev_t> deviceOfNearest(QString path) {
    struct stat st {};
    for (;;) {
        if (::stat(native(path).constData(), &st) == 0)
            return st.st_dev;
        if (errno != ENOENT && errno != ENOTDIR)
            return std::nullopt;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

// The top folder of the file system the folder is on: the highest folder above it on its device.
QString topDirectory(const QString& canonicalFolder, dev_t device) {
    QString top = canonicalFolder;
    struct stat st {};
    for (;;) {
        const QString parent = QFileInfo(top).absolutePath();
        if (parent == top || ::stat(native(parent).constData(), &st) != 0 || st.st_dev != device)
            return top;
        top = parent;
    }
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// 0 or the errno; never replaces: where the file system cannot rename without replacing, the
// target is looked for first.
int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = native(from), t = native(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
        return err;
    struct stat st {};
    if (::lstat(t.constData(), &st) == 0)
        return EEXIST;
    return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

// The n-th name a file takes in the Trash: its own, then "name.2.ext", "name.3.ext", ...
QString trashedName(const QString& name, int n) {
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QLatin1Char('.') + QString::number(n);
    return name.left(dot) + QLatin1Char('.') + QString::number(n) + name.mid(dot);
}

} // namespace

QString trashFor(const QString& folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    char resolved[PATH_MAX];
    struct stat st {};
    if (!::realpath(native(absolute).constData(), resolved) || ::stat(resolved, &st) != 0)
        fail(QCoreApplication::translate("Lodrex::Trash", "Cannot find a Trash for %1").arg(shown(absolute)),
             errno);
    const QString canonical = QFile::decodeName(resolved);
    const dev_t device = st.st_dev;

    QStringList tried;
    auto attempt = [&](const QString& trash, bool linkAllowed) {
        const int err = prepare(trash, device, linkAllowed);
        if (err)
            tried << QStringLiteral("%1: %2").arg(shown(trash), reason(err));
        return err == 0;
    };

    // The home Trash serves its own file system alone; a Trash folder at the top of that file system
    // would belong to no one's desktop. It takes the folder's files only by a rename: one on another
    // file system would mean copying every picture, which a Trash move never does.
    const QString home = homeTrash();
    if (deviceOfNearest(home) == device) {
        if (attempt(home, true))
            return home;
        throw ApplicationException(
            QCoreApplication::translate("Lodrex::Trash", "There is no usable Trash for the files in %1.\n%2")
                .arg(shown(canonical), tried.join(QLatin1Char('\n'))));
    }
    tried << QStringLiteral("%1: %2").arg(shown(home), reason(EXDEV));

    const QString top = topDirectory(canonical, device);
    const QString uid = QString::number(::getuid());
    // A shared $topdir/.Trash counts only as a real, sticky folder (not a link): then each user has
    // a folder of their own in it.
    const QString shared = joined(top, QStringLiteral(".Trash"));
    struct stat sharedStat {};
    if (::lstat(native(shared).constData(), &sharedStat) == 0 && S_ISDIR(sharedStat.st_mode) &&
        (sharedStat.st_mode & S_ISVTX)) {
        if (attempt(shared + QLatin1Char('/') + uid, false))
            return shared + QLatin1Char('/') + uid;
    }
    const QString own = joined(top, QStringLiteral(".Trash-") + uid);
    if (attempt(own, false)) {
        struct stat ownStat {};
        if (::lstat(native(own).constData(), &ownStat) == 0 && ownStat.st_uid == ::getuid())
            return own;
        tried
            << QCoreApplication::translate("Lodrex::Trash", "%1: it belongs to another user").arg(shown(own));
    }
    throw ApplicationException(
        QCoreApplication::translate("Lodrex::Trash", "There is no usable Trash for the files in %1.\n%2")
            .arg(shown(canonical), tried.join(QLatin1Char('\n'))));
}

TrashedFile moveToTrash(const QString& path) {
    const QString original = QFileInfo(path).absoluteFilePath();
    const QString what =
        QCoreApplication::translate("Lodrex::Trash", "Cannot move %1 to the Trash").arg(shown(original));
    struct stat st {};
    if (::lstat(native(original).constData(), &st) != 0)
        fail(what, errno);
    const QString trash = trashFor(QFileInfo(original).absolutePath());
    const QString name = QFileInfo(original).fileName();

    // Plenty for any real Trash; a bound all the same, so that a folder that refuses every name in
    // some unforeseen way ends in an error rather than a loop.
    for (int n = 1; n <= 100000; ++n) {
        const QString trashed = trash + QStringLiteral("/files/") + trashedName(name, n);
        const QString info =
            trash + QStringLiteral("/info/") + trashedName(name, n) + QStringLiteral(".trashinfo");
        if (::lstat(native(trashed).constData(), &st) == 0)
            continue;
        if (errno != ENOENT)
            fail(what, errno);
        const int fd = ::open(native(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(what, errno);
        }
        // The original path is written absolute, which every reader takes, whichever Trash it is.
        const QByteArray content =
            "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/") + "\nDeletionDate=" +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() + '\n';
        int err = writeAll(fd, content);
        if (::close(fd) != 0 && !err)
            err = errno;
        if (!err)
            err = renameNoReplace(original, trashed);
        if (err == 0)
            return {original, trashed, info};
        ::unlink(native(info).constData());
        if (err != EEXIST)
            fail(what, err);
    }
    fail(what, EEXIST);
}

void restore(const TrashedFile& file) {
    if (const int err = renameNoReplace(file.trashed, file.original))
        fail(QCoreApplication::translate("Lodrex::Trash", "Cannot put %1 back from the Trash (it is at %2)")
                 .arg(shown(file.original), shown(file.trashed)),
             err);
    // The file is back; an info file left over only shows as a broken entry in the Trash.
    ::unlink(native(file.info).constData());
}

} // namespace Lodrex::Trash
