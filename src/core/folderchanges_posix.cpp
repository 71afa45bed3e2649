#include "folderchanges.h"

#include "core/posixfs.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace Lodrex {
namespace {

constexpr uint32_t Watched =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The file system type of the mount that holds the folder, as /proc/self/mountinfo names it ("ext4",
// "fuseblk", "fuse.sshfs"); empty when it cannot be told.
QByteArray mountType(const QString& folder) {
    const int fd = ::open(Posix::native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile fdinfo(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    QByteArray mountId;
    if (fdinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : fdinfo.readAll().split('\n')) {
            if (line.startsWith("mnt_id:"))
                mountId = line.mid(7).trimmed();
        }
    }
    ::close(fd);
    QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
    if (mountId.isEmpty() || !mountinfo.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : mountinfo.readAll().split('\n')) {
        const qsizetype separator = line.indexOf(" - ");
        if (separator > 0 && line.left(line.indexOf(' ')) == mountId)
            return line.mid(separator + 3).split(' ').value(0);
    }
    return {};
}

// Every change of a folder on these file systems goes through this machine's kernel, which reports
// it. A network share is changed by other machines unseen, and so is a FUSE file system in general
// (sshfs, a virtual machine's shared folder); FUSE on a local disk (exFAT, NTFS) is not.
bool changesAllSeenHere(const QString& folder) {
    struct statfs fs {};
    if (::statfs(Posix::native(folder).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0xF2F52010: // f2fs
    case 0x4D44:     // vfat, msdos
    case 0x2011BAB0: // exfat
    case 0x7366746E: // ntfs3
    case 0x5346544E: // ntfs
    case 0x794C7630: // overlayfs
    case 0x2FC12FC1: // zfs
    case 0xCA451A4E: // bcachefs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
    case 0x482B:     // hfsplus
    case 0x3434:     // nilfs2
    case 0x15013346: // udf
        return true;
    case 0x65735546: // fuse
        return mountType(folder) == "fuseblk";
    default:
        return false;
    }
}

} // namespace

FolderChanges::~FolderChanges() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderChanges::follow(const QString& folder) {
    if (unavailable_ || !changesAllSeenHere(folder))
        return false;
    if (fd_ < 0) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            // No instance to be had (the user's limit is reached): every folder is read instead.
            unavailable_ = true;
            return false;
        }
    }
    const int wd = ::inotify_add_watch(fd_, Posix::native(folder).constData(), Watched);
    if (wd < 0)
        return false;
    QStringList& paths = folders_[wd];
    if (!paths.contains(folder))
        paths.append(folder);
    return true;
}

void FolderChanges::lose(int wd, const std::function<void(Kind, const QString&, const QString&)>& change) {
    const QStringList paths = folders_.take(wd);
    for (const QString& folder : paths)
        change(Kind::Lost, folder, QString());
}

void FolderChanges::take(
    const std::function<void(Kind kind, const QString& folder, const QString& name)>& change) {
    if (fd_ < 0)
        return;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        if (n <= 0) {
            // The queue cannot be read: nothing known of any folder can be trusted.
            for (const int wd : folders_.keys()) {
                ::inotify_rm_watch(fd_, wd);
                lose(wd, change);
            }
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (const int wd : folders_.keys()) {
                    ::inotify_rm_watch(fd_, wd);
                    lose(wd, change);
                }
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                ::inotify_rm_watch(fd_, event->wd);
                lose(event->wd, change);
                continue;
            }
            const auto it = folders_.constFind(event->wd);
            if (it == folders_.cend() || event->len == 0)
                continue;
            const QString name = QFile::decodeName(event->name);
            const Kind kind = event->mask & (IN_CREATE | IN_MOVED_TO) ? Kind::Added : Kind::Removed;
            for (const QString& folder : *it)
                change(kind, folder, name);
        }
        // A read with room for another event left nothing in the queue.
        if (std::size_t(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer)
            return;
    }
}

} // namespace Lodrex
