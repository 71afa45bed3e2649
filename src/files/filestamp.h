#pragma once

#include <QString>
#include <sys/types.h>

namespace Lodrex {

// Which file a path names, and when it last changed: any rename, move, rewrite or replacement
// changes it, even one undone again. Two readings that agree bracket a read that saw one file as it
// stood; a reading of a path where nothing is has no device and no inode.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 changedSeconds = 0, changedNanoseconds = 0;
    qint64 modifiedSeconds = 0, modifiedNanoseconds = 0;

    static FileStamp of(const QString& path);
    bool exists() const { return inode != 0; }
    bool operator==(const FileStamp&) const = default;
};

} // namespace Lodrex
