#include "commentsharing.h"

#include "core/fileops.h"
#include "filehelpers.h"
#include "lodrexdirectory.h"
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

QString inFolder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// One of a picture's companions and who might use it besides the picture.
struct Picture {
    Picture(const QString& path, CompanionKind kind)
        : path(path)
        , comment(LodrexFileset::CommentFileFor(path))
        , kind(kind) {
        const QFileInfo info(path);
        folder = info.absolutePath();
        name = info.fileName();
        base = BaseName(name);
        stem = companionStem(name, kind);
        commentName = QFileInfo(comment).fileName();
    }
    QString path, comment, folder, name, base, stem, commentName;
    CompanionKind kind;

    // The prefix, letter case ignored, of every name candidate() may take.
    QString prefix() const { return kind == CompanionKind::Comment ? stem + QLatin1Char('.') : stem; }

    // The stem, letter case ignored, and an extension: its last dot right after the stem. A sidecar
    // is also the named sidecar of a picture whose whole name is the stem (IMG_1.CR2.xmp is the
    // sidecar of IMG_1.CR2.jpg by its base name, and of IMG_1.CR2 by its whole name).
    bool candidate(const QString& other) const {
        if (other.lastIndexOf(QLatin1Char('.')) == stem.size() &&
            QStringView(other).first(stem.size()).compare(stem, Qt::CaseInsensitive) == 0)
            return true;
        return kind != CompanionKind::Comment && other.compare(stem, Qt::CaseInsensitive) == 0;
    }

    // Spelled as `own`, or otherwise in letter case only where the file system finds it under `own`.
    bool spelledAs(const QString& other, const QString& own) const {
        return other == own || (other.compare(own, Qt::CaseInsensitive) == 0 &&
                                Fs::sameFile(inFolder(folder, other), inFolder(folder, own)));
    }

    // The picture itself or one of its own companions, which travel with it and share nothing.
    bool own(const QString& other) const {
        if (spelledAs(other, name) || spelledAs(other, commentName))
            return true;
        for (const CompanionKind sidecar : {CompanionKind::Sidecar, CompanionKind::NamedSidecar}) {
            if (companionKind(name, other) == sidecar ||
                spelledAs(other, companionStem(name, sidecar) + QStringLiteral(".xmp")))
                return true;
        }
        return false;
    }

    // Whether the candidate `other` uses the picture's companion. A name that is not on the disk
    // counts (a preview's index holds the names its run is about to give) unless absentCounts is false.
    bool sharedWith(const QString& other, bool absentCounts = true) const {
        if (own(other))
            return false;
        const QString otherPath = inFolder(folder, other);
        const Fs::Kind found = Fs::kind(otherPath);
        if (found == Fs::Kind::Folder || (found == Fs::Kind::Absent && !absentCounts))
            return false;
        if (other.size() == stem.size()) {
            // Only a picture has a named sidecar.
            return LodrexDirectory::PicturePosition(other) >= 0 &&
                   (other == stem || Fs::sameFile(otherPath, inFolder(folder, stem)));
        }
        if (other.startsWith(stem))
            return true;
        // Another spelling of the stem is the same name where the file system finds this file under
        // the picture's spelling: its companion is then the picture's.
        return Fs::sameFile(otherPath, inFolder(folder, stem + Extension(other)));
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

QStringList companionSharers(const QString& picturePath, CompanionKind kind, Sharers wanted) {
    return readSharers(Picture(picturePath, kind), wanted);
}

QStringList companionSharers(const QString& picturePath, CompanionKind kind, RunFolders* run,
                             Sharers wanted) {
    const Picture picture(picturePath, kind);
    // The run's index follows the disk; a name in it that is no longer there (deleted under another
    // spelling, where the file system ignores case) shares nothing.
    if (const FolderIndex* index = run ? run->index(picture.folder) : nullptr)
        return sharers(picture, index->namesStartingWith(picture.folder, picture.prefix()), wanted, false);
    return readSharers(picture, wanted);
}

QStringList companionSharers(const QString& picturePath, CompanionKind kind, const FolderIndex& index,
                             Sharers wanted) {
    const Picture picture(picturePath, kind);
    return sharers(picture, index.namesStartingWith(picture.folder, picture.prefix()), wanted);
}

QList<bool> companionsShared(const QString& picturePath, const QList<Companion>& companions,
                             RunFolders* run) {
    QList<bool> shared;
    for (const Companion& companion : companions)
        shared << !companionSharers(picturePath, companion.kind, run, Sharers::First).isEmpty();
    return shared;
}

QStringList commentSharers(const QString& picturePath, Sharers wanted) {
    return companionSharers(picturePath, CompanionKind::Comment, wanted);
}

QStringList commentSharers(const QString& picturePath, RunFolders* run, Sharers wanted) {
    return companionSharers(picturePath, CompanionKind::Comment, run, wanted);
}

QStringList commentSharers(const QString& picturePath, const FolderIndex& index, Sharers wanted) {
    return companionSharers(picturePath, CompanionKind::Comment, index, wanted);
}

} // namespace Lodrex
