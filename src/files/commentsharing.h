#pragma once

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

class RunFolders;

enum class Sharers { First, All };

// Who else uses a picture's comment file: the files of its folder, other than the picture and the
// comment file, whose own comment file it is, that is whose name is the picture's base name with
// another extension (IMG_1.raw and IMG_1.png beside IMG_1.jpg). Whether two spellings of a base name
// are one name is the file system's answer, not the letter case's: on a memory card (vfat, exFAT)
// img_1.png uses IMG_1.txt too. A move then copies the comment file, and a delete leaves it.
//
// The move, copy, delete and Trash of a file set, the undo, the Bulk Rename preview and the list's
// tool tip all ask here, so that they never disagree. The names come back in the order found; with
// Sharers::First the search stops at the first. A folder or a file that cannot be examined raises a
// FileSystemError: taking it for "nobody" could move a comment that others use.
QStringList commentSharers(const QString& picturePath, Sharers wanted);
// The same from the caller's index of the picture's folder instead of a reading of it (the index may
// hold names a run is about to give).
QStringList commentSharers(const QString& picturePath, const FolderIndex& index, Sharers wanted);
// The same from the run's index of the folder where it has one, else from a reading (run may be null).
QStringList commentSharers(const QString& picturePath, RunFolders* run, Sharers wanted);

} // namespace Lodrex
