#pragma once

#include "companions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <set>
#include <utility>

namespace Lodrex {

// The entries of one or more folders as full paths, for a caller that follows a folder's state
// without reading it again. Spellings of a name that differ only in letter case stand together, so
// that the files of a base name are found without going through the whole folder.
class FolderIndex {
public:
    FolderIndex() = default;
    explicit FolderIndex(const std::set<QString>& paths);

    void insert(const QString& path);
    void erase(const QString& path);
    // Spelled exactly so.
    bool contains(const QString& path) const;
    // Spelled so, or otherwise in letter case only.
    bool containsAnySpelling(const QString& path) const;
    // The names of the entries of `folder` whose name starts with `prefix`, letter case ignored.
    QStringList namesStartingWith(const QString& folder, const QString& prefix) const;

private:
    std::set<std::pair<QString, QString>> entries_; // (case-folded path, path)
};

// The picture's companions as the index holds them (see companionsOf).
QList<Companion> companionsIn(const QString& picturePath, const FolderIndex& index);

class RunFolders;

enum class Sharers { First, All };

// Who else uses one of a picture's companions (companions.h): the files of its folder, other than
// the picture and its own companions, whose companion of that name it is. A comment file IMG_1.txt
// and a sidecar IMG_1.xmp are used by every file of the base name with another extension (IMG_1.raw
// and IMG_1.png beside IMG_1.jpg); the sidecar also by a picture whose whole name is the stem
// (IMG_1.CR2.xmp, by base name the sidecar of IMG_1.CR2.jpg, is by whole name IMG_1.CR2's). Whether
// two spellings of a name are one name is the file system's answer, not the letter case's: on a
// memory card (vfat, exFAT) img_1.png uses IMG_1.txt too. A move then copies the companion, and a
// delete leaves it.
//
// The move, copy, delete and Trash of a file set, the undo, the Bulk Rename preview and the list's
// tool tip all ask here, so that they never disagree. The names come back in the order found; with
// Sharers::First the search stops at the first. A folder or a file that cannot be examined raises a
// FileSystemError: taking it for "nobody" could move a comment that others use.
QStringList companionSharers(const QString& picturePath, CompanionKind kind, Sharers wanted);
// The same from the caller's index of the picture's folder instead of a reading of it (the index may
// hold names a run is about to give).
QStringList companionSharers(const QString& picturePath, CompanionKind kind, const FolderIndex& index,
                             Sharers wanted);
// The same from the run's index of the folder where it has one, else from a reading (run may be null).
QStringList companionSharers(const QString& picturePath, CompanionKind kind, RunFolders* run, Sharers wanted);
// For each companion, whether another file uses it.
QList<bool> companionsShared(const QString& picturePath, const QList<Companion>& companions, RunFolders* run);

// The rule for the comment file alone.
QStringList commentSharers(const QString& picturePath, Sharers wanted);
QStringList commentSharers(const QString& picturePath, const FolderIndex& index, Sharers wanted);
QStringList commentSharers(const QString& picturePath, RunFolders* run, Sharers wanted);

} // namespace Lodrex
