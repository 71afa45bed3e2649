#include "posixerror.h"

#include <cerrno>
#include <cstring>

namespace Lodrex::Posix {
namespace {

// The reasons that read the same whatever failed; none for the rest.
QString sharedText(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("access is denied");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    default:
        return {};
    }
}

QString fileText(int err) {
    switch (err) {
    case EEXIST:
        return QStringLiteral("a file of that name exists");
    case ENOENT:
        return QStringLiteral("the file or its folder does not exist");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EISDIR:
        return QStringLiteral("a folder of that name exists");
    case ENOTDIR:
        return QStringLiteral("a part of the path is not a folder");
    case EINVAL:
        return QStringLiteral("the name is not valid");
    default:
        return {};
    }
}

QString folderText(int err) {
    switch (err) {
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    case ENOTDIR:
        return QStringLiteral("it is not a folder");
    case ELOOP:
        return QStringLiteral("too many levels of symbolic links");
    default:
        return {};
    }
}

} // namespace

QString errorKind(int err) {
    switch (err) {
    case ENOENT:
        return QStringLiteral("FileNotFoundException");
    case ENOTDIR:
        return QStringLiteral("DirectoryNotFoundException");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("UnauthorizedAccessException");
    case ENAMETOOLONG:
        return QStringLiteral("PathTooLongException");
    default:
        return QStringLiteral("IOException");
    }
}

QString errorText(int err, Subject subject) {
    QString text = subject == Subject::Folder ? folderText(err) : fileText(err);
    if (text.isEmpty())
        text = sharedText(err);
    return text.isEmpty() ? systemText(err) : text;
}

QString systemText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace Lodrex::Posix
