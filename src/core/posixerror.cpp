/*
 * Turns a system error number into the short reason a message gives and the kind name a report
 * shows. errorText looks first in the table for its subject (folderText or fileText), then in
 * sharedText, and falls back to the system's own wording from systemText when neither has words
 * for the number. errorKind is separate and maps a few numbers to exception-style kind names, with
 * every other number falling to a general one.
 */
#include "posixerror.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace Lodrex::Posix {
namespace {

// The reasons that read the same whatever failed; none for the rest.
QString sharedText(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("Lodrex::Posix", "access is denied");
    case ENAMETOOLONG:
        return QCoreApplication::translate("Lodrex::Posix", "the name is too long");
    case EIO:
        return QCoreApplication::translate("Lodrex::Posix", "the disk reported an input/output error");
    default:
        return {};
    }
}

// File wording; an empty result sends errorText on to sharedText and then to the system text.
QString fileText(int err) {
    switch (err) {
    case EEXIST:
        return QCoreApplication::translate("Lodrex::Posix", "a file of that name exists");
    case ENOENT:
        return QCoreApplication::translate("Lodrex::Posix", "the file or its folder does not exist");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("Lodrex::Posix", "the disk is full");
    case EROFS:
        return QCoreApplication::translate("Lodrex::Posix", "the disk is read-only");
    case EISDIR:
        return QCoreApplication::translate("Lodrex::Posix", "a folder of that name exists");
    case ENOTDIR:
        return QCoreApplication::translate("Lodrex::Posix", "a part of the path is not a folder");
    case EINVAL:
        return QCoreApplication::translate("Lodrex::Posix", "the name is not valid");
    default:
        return {};
    }
}

// Only the numbers whose file wording would mislead for a folder are here; ENOENT says the folder,
// not the file, is missing, and anything else falls to sharedText.
QString folderText(int err) {
    switch (err) {
    case ENOENT:
        return QCoreApplication::translate("Lodrex::Posix", "the folder does not exist");
    case ENOTDIR:
        return QCoreApplication::translate("Lodrex::Posix", "it is not a folder");
    case ELOOP:
        return QCoreApplication::translate("Lodrex::Posix", "too many levels of symbolic links");
    default:
        return {};
    }
}

} // namespace

// Numbers not listed, EEXIST and ENOSPC among them, fall to IOException; EROFS counts as refused
// access, like EACCES and EPERM.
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

// For example, ENOENT on a folder gives "the folder does not exist", EACCES on either subject
// gives "access is denied" through sharedText, and EBUSY, in no table, gives strerror's text.
QString errorText(int err, Subject subject) {
    QString text = subject == Subject::Folder ? folderText(err) : fileText(err);
    if (text.isEmpty())
        text = sharedText(err);
    return text.isEmpty() ? systemText(err) : text;
}

QString systemText(int err) {
    // strerror's text is in the local 8-bit encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace Lodrex::Posix
