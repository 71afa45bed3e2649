#include "commentsharing.h"

#include "core/fileops.h"
#include "filehelpers.h"
#include "lodrexfileset.h"
#include "runfolders.h"

#include <QDir>
#include <QFileInfo>

namespace Lodrex {

// ---- FolderIndex ----

FolderIndex::FolderIndex(const std::set<QString>& paths) {
    for (const QString& path : paths)
        insert(path);
}

void FolderIndex::insert(const QString& path) {
    entries_.emplace(path.toCaseFolded(), path);
}

void FolderIndex::erase(const QString& path) {
    entries_.erase({path.toCaseFolded(), path});
}

bool FolderIndex::contains(const QString& path) const {
    return entries_.count({path.toCaseFolded(), path}) > 0;
}

bool FolderIndex::containsAnySpelling(const QString& path) const {
    const QString folded = path.toCaseFolded();
    const auto it = entries_.lower_bound({folded, QString()});
    return it != entries_.end() && it->first == folded;
}

QStringList FolderIndex::namesStartingWith(const QString& folder, const QString& prefix) const {
    const QString start = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString folded = (start + prefix).toCaseFolded();
    QStringList names;
    for (auto it = entries_.lower_bound({folded, QString()});
         it != entries_.end() && it->first.startsWith(folded); ++it) {
        if (it->second.startsWith(start))
            names << it->second.mid(start.size());
    }
    return names;
}

// ---- The rule ----

namespace {

struct Picture {
    explicit Picture(const QString& path)
        : path(path)
        , comment(LodrexFileset::CommentFileFor(path)) {
        const QFileInfo info(path);
        folder = info.absolutePath();
        name = info.fileName();
        base = BaseName(name);
        commentName = QFileInfo(comment).fileName();
    }
    QString path, comment, folder, name, base, commentName;

    // The base name, letter case ignored, and an extension: its last dot right after the base name.
    bool candidate(const QString& other) const {
        return other.lastIndexOf(QLatin1Char('.')) == base.size() &&
               QStringView(other).first(base.size()).compare(base, Qt::CaseInsensitive) == 0;
    }

    // Whether the candidate `other` uses the picture's comment file. A name that is not on the disk
    // counts (a preview's index holds the names its run is about to give) unless absentCounts is false.
    bool sharedWith(const QString& other, bool absentCounts = true) const {
        if (other == name || other == commentName)
            return false;
        const QString otherPath = QDir(folder).filePath(other);
        // The picture or the comment file itself under another spelling, where the file system
        // ignores case.
        if ((other.compare(name, Qt::CaseInsensitive) == 0 && Fs::sameFile(otherPath, path)) ||
            (other.compare(commentName, Qt::CaseInsensitive) == 0 && Fs::sameFile(otherPath, comment)))
            return false;
        const Fs::Kind kind = Fs::kind(otherPath);
        if (kind == Fs::Kind::Folder || (kind == Fs::Kind::Absent && !absentCounts))
            return false;
        if (other.startsWith(base))
            return true;
        // Another spelling of the base name is the same name where the file system finds this file
        // under the picture's spelling: its comment file is then the picture's.
        return Fs::sameFile(otherPath, QDir(folder).filePath(base + Extension(other)));
    }
};

QStringList sharers(const Picture& picture, const QStringList& names, Sharers wanted,
                    bool absentCounts = true) {
    QStringList found;
    for (const QString& other : names) {
        if (!picture.candidate(other) || !picture.sharedWith(other, absentCounts))
            continue;
        found << other;
        if (wanted == Sharers::First)
            break;
    }
    return found;
}

QStringList readSharers(const Picture& picture, Sharers wanted) {
    QStringList found;
    // The reading stops at the first sharer when one is enough.
    Fs::findInFolder(picture.folder, [&](const QString& other) {
        if (!picture.candidate(other) || !picture.sharedWith(other))
            return false;
        found << other;
        return wanted == Sharers::First;
    });
    return found;
}

} // namespace

QStringList commentSharers(const QString& picturePath, Sharers wanted) {
    return readSharers(Picture(picturePath), wanted);
}

QStringList commentSharers(const QString& picturePath, RunFolders* run, Sharers wanted) {
    const Picture picture(picturePath);
    // The run's index follows the disk; a name in it that is no longer there (deleted under another
    // spelling, where the file system ignores case) shares nothing.
    if (const FolderIndex* index = run ? run->index(picture.folder) : nullptr)
        return sharers(picture, index->namesStartingWith(picture.folder, picture.base + QLatin1Char('.')),
                       wanted, false);
    return readSharers(picture, wanted);
}

QStringList commentSharers(const QString& picturePath, const FolderIndex& index, Sharers wanted) {
    const Picture picture(picturePath);
    return sharers(picture, index.namesStartingWith(picture.folder, picture.base + QLatin1Char('.')), wanted);
}

} // namespace Lodrex
