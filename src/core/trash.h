#pragma once

#include <QString>

// The desktop's Trash (the freedesktop.org layout that file managers read and restore from): a
// trashed file is renamed into $trash/files, and $trash/info holds a NAME.trashinfo with its
// original path and the time it was trashed. A file only ever enters the Trash by a rename within
// its own file system: it is never copied, so a Trash move is as quick and safe as a rename.
namespace Lodrex::Trash {

// The Trash that takes the files of a folder by a rename, its files and info folders created as
// needed: the home Trash ($XDG_DATA_HOME/Trash) when it is on the folder's file system, else the
// file system's own ($topdir/.Trash/$uid under a sticky $topdir/.Trash, or $topdir/.Trash-$uid).
// Without one, raises an ApplicationException whose text says which Trash folders were tried and
// why each cannot be used.
QString trashFor(const QString& folder);

struct TrashedFile {
    QString original; // where the file was
    QString trashed;  // the file in $trash/files
    QString info;     // its $trash/info/NAME.trashinfo
};

// Moves a file into its folder's Trash: the info file first (created exclusively, as a second
// process trashing the same name must get a name of its own), then the rename, which never
// replaces. On failure nothing is left behind and the file stays where it was.
TrashedFile moveToTrash(const QString& path);

// Puts a trashed file back where it was (never over a file that has taken its name since) and
// removes its info file.
void restore(const TrashedFile& file);

} // namespace Lodrex::Trash
