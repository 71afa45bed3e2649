#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace Lodrex {

// The changes to the entries of folders, as the kernel reports them (inotify): every name added to or
// removed from a followed folder, by this program or any other, in the order they happened. Used by
// one thread.
class FolderChanges {
public:
    FolderChanges() = default;
    ~FolderChanges();
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    // Starts following the folder; true when it is followed. False where the kernel cannot see every
    // change: a file system that others change from outside this machine (a network share, a FUSE
    // file system other than one on a local disk, an unknown kind), or no notification to be had.
    bool follow(const QString& folder);

    enum class Kind {
        Added,
        Removed,
        // Changes of the folder were lost (the kernel's queue overflowed) or the folder itself was
        // moved or deleted: it is no longer followed, and what is known of it is out of date.
        Lost,
    };
    // Hands over the changes reported since the last call, oldest first.
    void take(const std::function<void(Kind kind, const QString& folder, const QString& name)>& change);

private:
    void lose(int wd, const std::function<void(Kind, const QString&, const QString&)>& change);

    int fd_ = -1;
    bool unavailable_ = false;
    QHash<int, QStringList> folders_; // the folders of each watch (two paths may name one folder)
};

} // namespace Lodrex
