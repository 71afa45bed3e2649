/*
 * Keys a picture by the file URI of its cleaned path and stores its thumbnail in the shared cache
 * as a PNG named by that URI's MD5. describe() takes the picture's size and time before it is
 * read, and its Original feeds both find() and store(). find() looks in normal/ and then large/,
 * and accepts an entry only when its text chunks match the Original and its shape fits. store()
 * tags the entry, writes it to a temporary file in the target folder and renames it over the
 * entry.
 */
#include "thumbnailcache.h"

#include "core/posixfs.h"
#include "picturedecoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lodrex::ThumbnailCache {

namespace {

const char* const Folders[] = {"normal", "large"};

// The c != 0 test matters because strchr also finds the string's terminating NUL, which would keep
// a zero byte unescaped.
bool keptInUri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-_.!~*'()/:@&=+$,", c) != nullptr;
}

// Canonical paths resolve symlinks on both sides, and the trailing slash keeps a sibling such as
// thumbnails2 from counting as inside thumbnails; a path that does not exist has an empty
// canonical form and is never inside.
bool insideFolder(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false; // not there yet: nothing is inside it
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The thumbnail has the picture's shape, allowing for the rounding of each side, and is at least as
// large as the list draws it: never a transposed one, nor one that would be enlarged.
bool fits(QSize thumbnail, QSize upright, QSize drawn) {
    if (thumbnail.isEmpty() || upright.isEmpty())
        return false;
    const qint64 tw = thumbnail.width(), th = thumbnail.height();
    const qint64 uw = upright.width(), uh = upright.height();
    // Cross-multiplied in 64 bits to compare the two shapes without dividing: for 4000x3000, a
    // 128x97 thumbnail differs by 4000, within 7000, while a transposed 96x128 differs by 224000
    // and is refused.
    if (std::llabs(tw * uh - th * uw) > uw + uh)
        return false;
    return std::max(tw, th) >= std::max(drawn.width(), drawn.height());
}

} // namespace

QString root() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base + QStringLiteral("/thumbnails"));
}

QByteArray fileUri(const QString& absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    // Works on the path's bytes in the local file name encoding, after cleaning, so paths with
    // doubled slashes or dot parts give the same URI.
    const QByteArray bytes = QFile::encodeName(QDir::cleanPath(absolutePath));
    QByteArray uri("file://");
    uri.reserve(uri.size() + bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInUri(c)) {
            uri += char(c);
        } else {
            // Each other byte becomes % and two upper-case hex digits, so a space becomes %20.
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QString entryName(const QByteArray& uri) {
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

std::optional<Original> describe(const QString& path) {
    struct stat st;
    // stat follows symlinks, so a link to a regular file is described by its target's size and
    // time.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    Original original;
    original.path = QDir::cleanPath(path);
    original.uri = fileUri(original.path);
    original.mtime = qint64(st.st_mtime);
    original.size = qint64(st.st_size);
    // The picture is settled only when its time is strictly earlier than the current second.
    original.settled = original.mtime < qint64(std::time(nullptr));
    return original;
}

QSize entrySize(QSize upright, int side) {
    if (upright.isEmpty())
        return {};
    if (upright.width() <= side && upright.height() <= side)
        return upright;
    // For 4000x3000 at side 128 the scale is 0.032, giving 128x96. Each side is rounded and kept
    // at least 1, so 10000x10 becomes 128x1.
    const double s = double(side) / std::max(upright.width(), upright.height());
    return QSize(std::max(1, int(upright.width() * s + 0.5)), std::max(1, int(upright.height() * s + 0.5)));
}

int entrySideFor(QSize drawn) {
    return std::max(drawn.width(), drawn.height()) <= NormalSize ? NormalSize : LargeSize;
}

QImage find(const Original& original, QSize upright, QSize drawn) {
    const QString name = entryName(original.uri);
    const QString base = root();
    for (const char* folder : Folders) {
        const QString path = base + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + name;
        // An entry is a file like any other: a damaged one must cost no more than a damaged picture.
        if (metadataRefusal(path))
            continue;
        QImageReader reader(path, "png");
        reader.setAutoTransform(false); // stored upright already
        QImage image;
        if (!reader.read(&image))
            continue; // absent or damaged
        // The URI must match byte for byte, so an entry that only shares the name is never taken
        // for this picture.
        if (image.text(QStringLiteral("Thumb::URI")).toUtf8() != original.uri)
            continue;
        bool ok = false;
        // A missing or unreadable MTime refuses the entry.
        if (image.text(QStringLiteral("Thumb::MTime")).trimmed().toLongLong(&ok) != original.mtime || !ok)
            continue;
        const QString size = image.text(QStringLiteral("Thumb::Size")).trimmed();
        // Size is checked only when the entry carries it.
        if (!size.isEmpty() && size.toLongLong() != original.size)
            continue;
        if (!fits(image.size(), upright, drawn))
            continue;
        return image;
    }
    return {};
}

bool store(const Original& original, const QImage& entry, int side) {
    if (!original.settled || entry.isNull())
        return false;
    const QString base = root();
    if (insideFolder(original.path, base))
        return false; // never a thumbnail of a thumbnail
    // Sides above NormalSize go to large/, all others to normal/.
    const QString folder = base + (side > NormalSize ? QStringLiteral("/large") : QStringLiteral("/normal"));
    // Every folder of the cache is the user's alone.
    if (Posix::makeFolders(folder, 0700, 0700) != 0)
        return false;

    QImage tagged = entry;
    tagged.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(original.uri));
    tagged.setText(QStringLiteral("Thumb::MTime"), QString::number(original.mtime));
    tagged.setText(QStringLiteral("Thumb::Size"), QString::number(original.size));
    tagged.setText(QStringLiteral("Software"), QStringLiteral("Lodrex"));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(tagged))
            return false;
    }

    // A file of its own in the same folder, renamed over the entry when whole: a reader never sees
    // half a thumbnail. mkstemp makes it 0600 whatever the umask.
    const QString target = folder + QLatin1Char('/') + entryName(original.uri);
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.lodrex-XXXXXX"));
    // mkstemp rewrites the XXXXXX in temp in place, so temp then holds the real name used by
    // rename and unlink.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = Posix::writeAll(fd, png) == 0;
    // The descriptor is closed even after a failed write, and a failed close also counts as
    // failure.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), QFile::encodeName(target).constData()) == 0;
    // On any failure the temporary file is removed, so no half-written file stays behind.
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace Lodrex::ThumbnailCache
