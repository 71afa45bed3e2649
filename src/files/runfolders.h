#pragma once

#include "commentsharing.h"
#include "core/folderchanges.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace Lodrex {

// What one run over many pictures (a bulk rename, a move, copy, delete or Trash of checked pictures,
// an undo) carries from one picture to the next, so that its cost grows with the pictures it touches
// and not with the size of their folders. Used by the one thread that runs the run.
//
// The folders it asks about are each read once and then followed: the kernel reports every name
// added to or removed from them, by the run's own steps and by any other program, and the index
// takes each change in before it answers. A change another program makes between two pictures is
// thus seen as it would be by reading the folder then. A folder's change time could not tell: it
// moves in steps of the clock's tick (4 ms on many kernels), so another program's change in the tick
// of one of the run's own leaves it as it was. A folder whose changes cannot all be seen from here (a
// network share) has no index: the rule reads it each time, as a single operation does.
//
// Copies of a run may wait for one flush of their file system at the end of the run instead of one
// each; the run flushes them before it reports them done.
class RunFolders {
public:
    RunFolders() = default;
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    // The index of the folder as it is now, or null when the folder is not followed. Reading it the
    // first time may raise a FileSystemError. Not fresh, the changes since the last look are
    // left for later: for a caller that looks at many names as of one moment.
    const FolderIndex* index(const QString& folder, bool fresh = true);
    // How often a folder was read whole: once each, unless the kernel lost track of one.
    int folderReads() const { return reads_; }

    // A copy made without its own flush (Fs::Flush::Later).
    void addUnflushed(const QString& path) { unflushed_.append(path); }
    // The copies added since the last call.
    QStringList takeUnflushed() { return std::exchange(unflushed_, {}); }

    // Writes the copies to disk: one flush of each file system they are on, and only where that
    // fails one of each copy there, to find which could not be written. Returns those, each with the
    // reason for the user.
    static QHash<QString, QString> flushCopies(const QStringList& copies);

private:
    void catchUp();

    FolderChanges changes_;
    std::map<QString, FolderIndex> indexes_;
    QSet<QString> unfollowed_;
    int reads_ = 0;
    QStringList unflushed_;
};

} // namespace Lodrex
