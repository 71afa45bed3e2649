#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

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

// A file or folder at the path (a dangling symbolic link counts, since it takes the name).
bool exists(const QString& path);
bool isDirectory(const QString& path);
// Both paths name one file (same device and inode), as a case-insensitive file system reports for
// two spellings of one name.
bool sameFile(const QString& a, const QString& b);

struct FileStatus {
    qint64 size = 0;
    QDateTime lastWriteTime; // local time
};
FileStatus status(const QString& path);

} // namespace Lodrex::Fs
