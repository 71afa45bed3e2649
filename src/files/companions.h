#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Lodrex {

class RunFolders;

// The files that travel with a picture: its comment file and the XMP sidecars other photo programs
// write beside it. A rename, move, copy, delete, Trash and undo take them along, all or nothing.
enum class CompanionKind {
    Comment,      // IMG_1.txt: the picture's base name
    Sidecar,      // IMG_1.xmp: the base name, as Adobe's tools and most cameras' software write it
    NamedSidecar, // IMG_1.CR2.xmp: the whole name, as other raw developers write it; one picture's own
};

struct Companion {
    QString path;
    CompanionKind kind = CompanionKind::Comment;
};

// The text a companion's name is made of besides its extension: the picture's base name, or its
// whole name for a named sidecar.
QString companionStem(const QString& pictureName, CompanionKind kind);

// Which of the picture's companions `name` is by its spelling, in the picture's folder: the stem as
// the picture spells it, and .txt, or .xmp in any letter case (cameras write IMG_1.XMP).
std::optional<CompanionKind> companionKind(const QString& pictureName, const QString& name);

// The picture's companions on the disk: its comment file, then its sidecars by base name, then by
// whole name. Where the file system ignores case, a sidecar is named as its folder lists it, or with
// the picture's own spelling and .xmp when the folder spells the name otherwise. With a run, the look
// for sidecars is spared where the run's index of the folder holds none. A file that cannot be
// examined raises a FileSystemError.
QList<Companion> companionsOf(const QString& picturePath, RunFolders* run = nullptr);

// Every spelling of the extension a sidecar of the kind may have, as paths beside the picture.
QStringList sidecarSpellings(const QString& picturePath, CompanionKind kind);

// Where a companion goes when its picture goes to `toPicture`: the new stem with the companion's own
// extension (IMG_1.xmp goes to NEW.xmp, IMG_1.CR2.xmp to NEW.CR2.xmp).
QString companionTarget(const Companion& companion, const QString& toPicture);

} // namespace Lodrex
