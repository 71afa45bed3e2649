#include "fileops.h"

#include "core/fileops_posix_p.h"
#include "core/posixfs.h"

#include <QByteArray>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace Lodrex::Fs {

using Posix::native;
using Posix::writeAll;
using namespace Detail;

namespace {

// A failed reflink or kernel copy that only says "not here" (another file system, a file system
// without it): the copy goes on the next way. Any other failure is the copy's own.
bool notOffered(int err) {
    return err == EOPNOTSUPP || err == ENOTTY || err == EXDEV || err == EINVAL || err == ENOSYS;
}

// Fills dst, which is empty, with src's content: a reflink where the file system offers one, else the
// kernel's own copy, else a loop of reads and writes. Returns 0 or the errno; copied counts the bytes.
int copyBytes(int src, int dst, qint64 size, qint64& copied) {
    if (::ioctl(dst, FICLONE, src) == 0) {
        copied = size;
        return 0;
    }
    if (!notOffered(errno))
        return errno;
    for (;;) {
        const ssize_t n = ::copy_file_range(src, nullptr, dst, nullptr, std::size_t(1) << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0 && (copied > 0 || size == 0))
            return 0;
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing copied yet: a file system without the kernel's copy (or one that says nothing at
        // all) gets the plain loop.
        if (copied > 0 || (n < 0 && !notOffered(errno)))
            return errno;
        break;
    }
    static constexpr qint64 blockSize = 1 << 20;
    QByteArray buffer(blockSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(src, buffer.data(), blockSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int err = writeAll(dst, buffer.constData(), n))
            return err;
        copied += n;
    }
}

} // namespace

namespace Detail {

int copyContent(const QString& from, const QString& to, bool& leftBehind, Flush flush) {
    Fd src(::open(native(from).constData(), O_RDONLY | O_CLOEXEC));
    if (src.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(src.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;

    const QByteArray target = native(to);
    Fd dst(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
    if (dst.get() < 0)
        return errno;

    auto copyAndFlush = [&]() -> int {
        qint64 copied = 0;
        if (const int err = copyBytes(src.get(), dst.get(), st.st_size, copied))
            return err;
        if (flush == Flush::Now && ::fsync(dst.get()) != 0)
            return errno;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(dst.get(), times) != 0)
            return errno;
        struct stat written {};
        if (::fstat(dst.get(), &written) != 0)
            return errno;
        if (written.st_size != copied || copied != st.st_size)
            return EIO;
        return dst.close();
    };
    if (const int err = copyAndFlush()) {
        leftBehind = ::unlink(target.constData()) != 0;
        return err;
    }
    return 0;
}

} // namespace Detail

void copyFile(const QString& from, const QString& to, Flush flush) {
    bool leftBehind = false;
    if (const int err = copyContent(from, to, leftBehind, flush)) {
        if (leftBehind)
            failLeavingCopy(Op::Copy, true, from, to, err);
        failPair(Op::Copy, from, to, err);
    }
}

void flushFileSystem(const QString& folder) {
    Fd fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::syncfs(fd.get()) != 0)
        fail(QCoreApplication::translate("Lodrex::FileOps", "Cannot write the files in %1 to disk")
                 .arg(QDir::toNativeSeparators(folder)),
             errno);
}

void flushFile(const QString& path) {
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        fail(QCoreApplication::translate("Lodrex::FileOps", "Cannot write %1 to disk")
                 .arg(QDir::toNativeSeparators(path)),
             errno);
}

} // namespace Lodrex::Fs
