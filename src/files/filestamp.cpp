/*
 * Reads a path's stat record into a FileStamp: device, inode, size, and change and modification
 * times to the nanosecond.
 */
#include "filestamp.h"

#include <QFile>
#include <sys/stat.h>

namespace Lodrex {

FileStamp FileStamp::of(const QString& path) {
    FileStamp identity;
    struct stat status {};
    // Any failed stat returns the default stamp, whose zero inode makes exists() false.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.changedSeconds = status.st_ctim.tv_sec;
    identity.changedNanoseconds = status.st_ctim.tv_nsec;
    identity.modifiedSeconds = status.st_mtim.tv_sec;
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return identity;
}

} // namespace Lodrex
