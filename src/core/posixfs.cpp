/*
 * Carries out the POSIX file primitives: writing a whole buffer, making a chain of folders, and
 * reading a folder one entry at a time. FolderReader opens the folder as a descriptor, records its
 * device with fstat, and hands the descriptor to a directory stream that its destructor closes.
 * Its two type checks trust d_type where it settles the question and ask fstatat otherwise. Every
 * FolderReader failure is thrown as a FileSystemError worded by the caller's failureText.
 */
#include "posixfs.h"

#include "core/error.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Lodrex::Posix {

// Each pass writes what is left: a short write moves data on by n and tries the rest, and EINTR
// repeats the same call.
int writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int makeFolders(const QString& path, mode_t mode, mode_t parentMode) {
    struct stat st {};
    // An existing folder ends the climb with 0 and an existing non-folder gives ENOTDIR; only
    // ENOENT goes on to make parents. For /a/b/c with only /a there, /a/b is made with parentMode,
    // then /a/b/c with mode.
    if (::stat(native(path).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, which stops the recursion there.
    if (parent != path) {
        if (const int err = makeFolders(parent, parentMode, parentMode))
            return err;
    }
    if (::mkdir(native(path).constData(), mode) == 0)
        return 0;
    const int err = errno;
    // Made meanwhile by someone else: as good.
    return err == EEXIST && ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : err;
}

FolderReader::FolderReader(const QString& folder, FailureText failureText)
    : folder_(folder)
    , failureText_(failureText) {
    // O_DIRECTORY makes a non-folder fail here with ENOTDIR rather than at the first read.
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    // Once fdopendir succeeds the stream owns fd and closedir closes it; before that fd is closed
    // here, with errno saved first because close can change it.
    if (::fstat(fd, &own_) != 0 || !(dir_ = ::fdopendir(fd))) {
        const int err = errno;
        ::close(fd);
        fail(err);
    }
}

FolderReader::~FolderReader() {
    ::closedir(dir_);
}

void FolderReader::fail(int err) const {
    throw FileSystemError(failureText_(folder_, err), err);
}

const dirent* FolderReader::next() {
    for (;;) {
        // readdir returns null both at the end and on an error; only errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir_);
        if (!entry) {
            if (errno != 0)
                fail(errno);
            return nullptr;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return entry;
    }
}

bool FolderReader::isSameDeviceSubfolder(const dirent& entry) const {
    // DT_UNKNOWN comes from file systems that leave d_type unfilled, so those entries go on to
    // fstatat.
    if (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    // No automount: stepping through folders must not mount network shares.
    if (::fstatat(::dirfd(dir_), entry.d_name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return false;
    // Comparing st_dev with the folder's own keeps a walk from crossing into another mounted file
    // system.
    return S_ISDIR(st.st_mode) && st.st_dev == own_.st_dev;
}

bool FolderReader::isRegularFile(const dirent& entry) const {
    if (entry.d_type == DT_REG)
        return true;
    // Links and unknown types are resolved by fstatat, which follows links, so a link to a regular
    // file counts and a dangling link does not.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    return ::fstatat(::dirfd(dir_), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

} // namespace Lodrex::Posix
