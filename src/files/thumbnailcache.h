#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace Lodrex {

// The thumbnail cache the desktop's file managers and viewers share (the freedesktop.org Thumbnail
// Managing Standard): normal/ holds 128 px and large/ 256 px PNGs, each named by the MD5 of the
// picture's file URI and carrying that URI and the picture's modification time in text chunks. A
// thumbnail there is stored upright, EXIF orientation already applied.
//
// Lodrex reads normal/ and large/, and writes normal/, or large/ where a screen of high density draws
// thumbnails larger than 128 device pixels. It neither writes nor reads fail/: a
// picture it cannot read costs one failed decode per opening, which is cheap next to a photo's
// decode, while a failure marker would keep a picture that failed for a passing reason (still being
// copied, short of memory, a lock time-out) blank until the file changes.
namespace ThumbnailCache {

constexpr int NormalSize = 128;
constexpr int LargeSize = 256;

// $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when that is unset or not absolute.
QString root();

// The file: URI of a local path, escaped as GLib escapes it (its bytes on disk; everything but
// letters, digits and -_.!~*'()/:@&=+$, as %XX), so that the names match the file managers'.
QByteArray fileUri(const QString& absolutePath);

// The entry's file name for a URI: the MD5 of the URI in lower-case hex, then .png.
QString entryName(const QByteArray& uri);

// A picture file as the cache keys it, taken before the picture is read.
struct Original {
    QString path;
    QByteArray uri;
    qint64 mtime = 0; // whole seconds
    qint64 size = 0;
    // Last changed in a second that had ended when it was looked at: a later change gives another
    // MTime, so an entry made now can be trusted.
    bool settled = false;
};
// The regular file at the path, or none.
std::optional<Original> describe(const QString& path);

// The size of an entry of the given side (NormalSize or LargeSize) for a picture of the given upright
// size: fitted into side x side, never enlarged.
QSize entrySize(QSize upright, int side);
inline QSize normalSize(QSize upright) {
    return entrySize(upright, NormalSize);
}
// The side of the entries that hold a thumbnail drawn at the given size in device pixels: normal
// ones where they are enough, large ones otherwise.
int entrySideFor(QSize drawn);

// A valid cached thumbnail of the picture, from normal/ or else large/: its URI, MTime and (when
// given) Size match, and its shape is that of a picture of the upright size, no smaller than the
// size it is drawn at. Null when there is none.
QImage find(const Original& original, QSize upright, QSize drawn);

// Stores an entry (upright) of the given side atomically, in normal/ or large/, in a 0600 file in
// 0700 folders: written under a name of its own and renamed over the entry, so that several workers
// storing at once never mix their bytes and a reader never sees half an entry. Nothing is stored for
// a picture that is not settled or lies inside the cache folder. False when nothing was stored;
// never raises.
bool store(const Original& original, const QImage& entry, int side = NormalSize);

} // namespace ThumbnailCache

} // namespace Lodrex
