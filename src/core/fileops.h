#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// File-system primitives that never lose data. Each either does all it says or leaves the files as
// they were and raises a FileSystemError that names the files and the reason.
namespace Lodrex::Fs {

// Moves a file. Never replaces an existing target. Across file systems the file is copied, the copy
// flushed to disk and checked, and only then the source deleted.
void moveFile(const QString& from, const QString& to);

// Copies a file to a target that must not exist, keeping the source's last-write time. A failed
// copy leaves no partial target behind.
void copyFile(const QString& from, const QString& to);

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
