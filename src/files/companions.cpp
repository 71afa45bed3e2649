#include "companions.h"

#include "commentsharing.h"
#include "core/fileops.h"
#include "filehelpers.h"
#include "runfolders.h"

#include <QFileInfo>
#include <algorithm>

namespace Lodrex {

namespace {

const QString sidecarExtension = QStringLiteral(".xmp");

bool isSidecarExtension(const QString& extension) {
    return extension.compare(sidecarExtension, Qt::CaseInsensitive) == 0;
}

// The folder part of a path as the caller spelled it, so that a companion's path reads like its
// picture's.
QString folderPrefix(const QString& path, const QString& name) {
    return path.left(path.size() - name.size());
}

// Whether the run's index of the folder holds anything a sidecar of the picture could be; true when
// there is no index to ask.
bool maySidecar(const QString& picturePath, const QString& name, RunFolders* run) {
    const QString folder = QFileInfo(picturePath).absolutePath();
    const FolderIndex* index = run ? run->index(folder) : nullptr;
    if (!index)
        return true;
    for (const QString& other : index->namesStartingWith(folder, BaseName(name))) {
        if (isSidecarExtension(Extension(other)))
            return true;
    }
    return false;
}

} // namespace

QString companionStem(const QString& pictureName, CompanionKind kind) {
    return kind == CompanionKind::NamedSidecar ? pictureName : BaseName(pictureName);
}

std::optional<CompanionKind> companionKind(const QString& pictureName, const QString& name) {
    const QString stem = BaseName(name);
    const QString extension = Extension(name);
    if (extension == QLatin1String(".txt") && stem == BaseName(pictureName))
        return CompanionKind::Comment;
    if (!isSidecarExtension(extension))
        return std::nullopt;
    if (stem == BaseName(pictureName))
        return CompanionKind::Sidecar;
    if (stem == pictureName)
        return CompanionKind::NamedSidecar;
    return std::nullopt;
}

QStringList sidecarSpellings(const QString& picturePath, CompanionKind kind) {
    const QString name = QFileInfo(picturePath).fileName();
    const QString stem = folderPrefix(picturePath, name) + companionStem(name, kind);
    QStringList paths;
    for (int letters = 0; letters < 8; ++letters) {
        QString extension = sidecarExtension;
        for (int i = 0; i < 3; ++i) {
            if (letters & (1 << i))
                extension[i + 1] = extension[i + 1].toUpper();
        }
        paths << stem + extension;
    }
    return paths;
}

QList<Companion> companionsOf(const QString& picturePath, RunFolders* run) {
    const QString name = QFileInfo(picturePath).fileName();
    const QString folder = folderPrefix(picturePath, name);
    QList<Companion> found;
    const QString comment = folder + companionStem(name, CompanionKind::Comment) + QStringLiteral(".txt");
    if (Fs::kind(comment) == Fs::Kind::File)
        found.append({comment, CompanionKind::Comment});
    if (!maySidecar(picturePath, name, run))
        return found;
    // Each spelling of the extension is asked for. More than one answer means either several files
    // (where case counts, IMG_1.xmp and IMG_1.XMP both go along) or one file that answers to every
    // spelling: the folder's listing tells which, and gives the spelling the file really has.
    for (const CompanionKind kind : {CompanionKind::Sidecar, CompanionKind::NamedSidecar}) {
        QStringList hits;
        for (const QString& path : sidecarSpellings(picturePath, kind)) {
            if (Fs::kind(path) == Fs::Kind::File)
                hits << path.mid(folder.size());
        }
        if (hits.size() > 1) {
            QStringList listed;
            Fs::findInFolder(QFileInfo(picturePath).absolutePath(), [&](const QString& other) {
                if (hits.contains(other))
                    listed << other;
                return false;
            });
            listed.sort();
            hits = listed.isEmpty() ? hits.mid(0, 1) : listed;
        }
        for (const QString& hit : hits)
            found.append({folder + hit, kind});
    }
    return found;
}

QList<Companion> companionsIn(const QString& picturePath, const FolderIndex& index) {
    const QFileInfo info(picturePath);
    const QString name = info.fileName();
    QList<Companion> found;
    for (const QString& other : index.namesStartingWith(info.absolutePath(), BaseName(name))) {
        if (const std::optional<CompanionKind> kind = companionKind(name, other))
            found.append({folderPrefix(picturePath, name) + other, *kind});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Companion& a, const Companion& b) { return a.kind < b.kind; });
    return found;
}

QString companionTarget(const Companion& companion, const QString& toPicture) {
    const QString toName = QFileInfo(toPicture).fileName();
    return folderPrefix(toPicture, toName) + companionStem(toName, companion.kind) +
           Extension(QFileInfo(companion.path).fileName());
}

} // namespace Lodrex
