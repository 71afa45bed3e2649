#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// File-system primitives that never lose data. Each either does all it says or leaves the files as
// they were and raises a FileSystemError that names the files and the reason.
namespace Lodrex::Fs {

// Moves a file. Never replaces an existing target. Across file systems the file is copied, the copy
// flushed to disk and checked, and only then the source deleted.
void moveFile(const QString& from, const QString& to);

// When a copy reaches the disk: before copyFile returns, or with the caller's flushFileSystem of the
// target's file system (one flush for many copies costs far less than one each).
enum class Flush { Now, Later };

// Copies a file to a target that must not exist, keeping the source's last-write time. A failed
// copy leaves no partial target behind. On one file system the copy shares the source's blocks
// where the file system can (a reflink), or is made by the kernel without passing through here.
void copyFile(const QString& from, const QString& to, Flush flush = Flush::Now);

// Writes every change of the file system that holds the folder to disk (syncfs).
void flushFileSystem(const QString& folder);
// Writes one file to disk (fsync); raises the writing error the kernel kept for it, if any.
void flushFile(const QString& path);

// Deletes a file. A missing file is an error unless missingOk.
void removeFile(const QString& path, bool missingOk = false);

// Replaces the file's content: a new file is written and flushed beside it, then renamed over it,
// so a failed write keeps the old content whole.
void writeFileReplacing(const QString& path, const QByteArray& content);

QByteArray readFile(const QString& path);

// Whether a file or folder is at the path (a dangling symbolic link counts, since it takes the
// name). Only "no such file" means absent: any other failure to look raises a FileSystemError, since
// a file that is there but cannot be seen must not be taken for a free name.
bool exists(const QString& path);
enum class Kind { Absent, File, Folder };
// What is at the path, symbolic links followed (a dangling one is a file); fails as exists does.
Kind kind(const QString& path);
// True only for a folder that can be examined; never fails.
bool isDirectory(const QString& path);
// The names of a folder's entries. A folder that cannot be read fully raises a FileSystemError.
QStringList listFolder(const QString& folder);
// The folder's entries one by one until wanted(name) is true: that name, or an empty text when no
// entry is wanted. Fails as listFolder does.
QString findInFolder(const QString& folder, const std::function<bool(const QString& name)>& wanted);
// Both paths name one file: the same device and inode, as a case-insensitive file system reports
// for two spellings of one name; or, where FUSE gives each spelling an inode of its own, two
// spellings of one name in one folder whose listing holds only the first.
bool sameFile(const QString& a, const QString& b);
// True if both files hold the same bytes. A missing file makes them differ; any other failure to
// read them raises a FileSystemError, never an answer.
bool sameContent(const QString& a, const QString& b);

struct FileStatus {
    qint64 size = 0;
    QDateTime lastWriteTime; // local time
};
FileStatus status(const QString& path);

} // namespace Lodrex::Fs
