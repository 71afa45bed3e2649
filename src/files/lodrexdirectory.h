#pragma once

#include "picturetypes.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace Lodrex {

// One folder of the file system: its picture files, and the folders before and after it in the
// depth-first walk over the file system it lives on. Holds no cache: every call reads the disk
// again, so changes made between two calls are seen. Immutable; another folder is another object.
//
// The walk covers one mounted file system. Its root is the folder where that file system is
// mounted (or "/"); mount points of other file systems and symbolic links to folders are not
// entered, so the walk neither wanders into /proc nor loops through a link cycle.
//
// The walk goes past what it cannot use. A folder that cannot be listed (access refused, a failing
// disk) counts as having no subfolders and, when the walk reached it, no pictures. Entries whose
// names are not valid UTF-8 cannot be named by a path of the program, so they are left out: such a
// folder is not walked, and such a picture is not listed but counted in FileList's note.
class LodrexDirectory {
public:
    // Neither constructor touches the disk: a missing folder is an error of the first call that
    // reads it. A folder made here was opened directly, not reached by the walk.
    explicit LodrexDirectory(const QString& path);
    explicit LodrexDirectory(const QFileInfo& entry);

    // The folder's own name (last path component; "/" for the top folder).
    QString Name() const;
    // The absolute path, without a trailing separator.
    QString FullName() const;

    // The folder's picture files, grouped by extension in the order of PictureTypes and within
    // a group in the order the folder lists them. Each entry already carries its size and
    // last-write time. The caller sorts. A folder that cannot be listed raises, unless the walk
    // reached it: then it has no pictures. note, when given, receives a line for the status bar on
    // what was left out and why (pictures whose names are not valid UTF-8, a folder that cannot be
    // listed), or an empty text.
    QList<QFileInfo> FileList(QString* note = nullptr) const;
    // The folder is a step of NextDirectory or PrevDirectory.
    bool ReachedByWalk() const { return walked; }

    // The folder after this one in the walk, or null after the last folder.
    std::shared_ptr<LodrexDirectory> NextDirectory() const;
    // The folder before this one in the walk, or null at the root.
    std::shared_ptr<LodrexDirectory> PrevDirectory() const;

    // The position of the file name's extension in PictureTypes, or -1 when it is no picture.
    static int PicturePosition(QStringView fileName) { return pictureTypePosition(fileName); }

private:
    static std::shared_ptr<LodrexDirectory> Step(const QString& folder);
    // The deepest last descendant of the folder (the folder itself when it has no subfolders).
    static std::shared_ptr<LodrexDirectory> DescendPreviousDirectory(const QString& folder);
    // The next sibling of the folder, or of the nearest ancestor that has one below the root.
    static std::shared_ptr<LodrexDirectory> MoveUpDirectory(const QString& folder);

    QString directory;
    bool walked = false;
};

// The one order of names in the folder walk and the picture list: linguistic and case-sensitive,
// the same on every machine whatever the user's locale. Letters compare alphabetically regardless of
// case, lower case first among otherwise equal texts; digits compare as characters (img10 before
// img9). Texts the collation holds equal but that differ fall back to their code units, so two
// different names never compare equal.
class TextOrder {
public:
    static int Compare(QStringView a, QStringView b);

    // The positions of the texts in sorted order. Builds one collation key per text, which is far
    // cheaper than a collation per comparison on big folders.
    static std::vector<qsizetype> SortedPositions(const QStringList& texts);

    // Sorts the items by textOf(item), stably.
    template <class T, class TextOf> static void Sort(QList<T>& items, TextOf textOf) {
        QStringList texts;
        texts.reserve(items.size());
        for (const T& item : std::as_const(items))
            texts.append(textOf(item));
        QList<T> sorted;
        sorted.reserve(items.size());
        for (const qsizetype position : SortedPositions(texts))
            sorted.append(std::move(items[position]));
        items = std::move(sorted);
    }
};

// Three-way comparer of folders by their full paths: the sibling order of the walk.
struct DirectoryCompare {
    int operator()(const LodrexDirectory& a, const LodrexDirectory& b) const {
        return TextOrder::Compare(a.FullName(), b.FullName());
    }
    int operator()(const QString& pathA, const QString& pathB) const {
        return TextOrder::Compare(pathA, pathB);
    }
};

// Three-way comparer of file entries by their names (with extension, without folder).
struct FileNameCompare {
    int operator()(const QFileInfo& a, const QFileInfo& b) const {
        return TextOrder::Compare(a.fileName(), b.fileName());
    }
    // The same order for a whole list at once.
    static void Sort(QList<QFileInfo>& files) {
        TextOrder::Sort(files, [](const QFileInfo& f) { return f.fileName(); });
    }
};

} // namespace Lodrex
