#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>

// The POSIX side of the file primitives and the folder model: paths as the system spells them, and
// folders read one entry at a time.
namespace Lodrex::Posix {

inline QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Writes all of data, going on after short writes and interruptions; 0 or the errno of the failure.
int writeAll(int fd, const char* data, qint64 size);
inline int writeAll(int fd, const QByteArray& data) {
    return writeAll(fd, data.constData(), data.size());
}

// Makes the folder with mode and any missing folder above it with parentMode (the umask applies);
// folders already there keep theirs. 0 or the errno of what stands in the way.
int makeFolders(const QString& path, mode_t mode, mode_t parentMode);

// An open folder, read one entry at a time. Every failure raises a FileSystemError whose message
// failureText builds from the folder and the error number.
class FolderReader {
public:
    using FailureText = QString (*)(const QString& folder, int err);

    FolderReader(const QString& folder, FailureText failureText);
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader();

    // The next entry other than "." and "..", or null at the end.
    const dirent* next();

    // A real subfolder (not a link to one) on this folder's file system. One that cannot be examined
    // (removed since it was listed, refused) is passed over.
    bool isSameDeviceSubfolder(const dirent& entry) const;

    // A regular file, directly or through a symbolic link.
    bool isRegularFile(const dirent& entry) const;

private:
    [[noreturn]] void fail(int err) const;

    QString folder_;
    FailureText failureText_;
    DIR* dir_ = nullptr;
    struct stat own_ {};
};

} // namespace Lodrex::Posix
