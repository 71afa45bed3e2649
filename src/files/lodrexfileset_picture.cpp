// The picture side of a file set: the EXIF date and orientation, the decoded picture the display
// takes, the reduced preview of a cold display, and the thumbnail (from the shared cache or decoded).
#include "lodrexfileset.h"

#include "core/error.h"
#include "core/fileops.h"
#include "embeddedpreviews.h"
#include "embeddedthumbnail.h"
#include "exif.h"
#include "filestamp.h"
#include "picturebufferpool.h"
#include "picturedecoder.h"
#include "picturetypes.h"
#include "thumbnailcache.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace Lodrex {

namespace {

QImage transparentThumbnail(int side) {
    QImage t(side, side, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::transparent);
    return t;
}

} // namespace

std::optional<LodrexFileset::PropertyItems> LodrexFileset::ReadPropertyItems(const QString& path,
                                                                             bool decodable) {
    const FileStamp before = FileStamp::of(path);
    // A file that cannot be opened tells nothing: it is not a picture without EXIF data.
    if (!before.exists() || !QFile(path).open(QIODevice::ReadOnly))
        return std::nullopt;
    PropertyItems items{emptyDate()};
    // A file the decoder cannot read has no date, even if its metadata would parse; reading the
    // header tells that without decoding every pixel.
    if (!decodable || declaredPictureSize(path).isValid()) {
        try {
            const ExifTags tags = readExifTags(path);
            if (tags.dateTimeOriginal)
                items.date = parseExifDate(*tags.dateTimeOriginal);
            switch (tags.orientation.value_or(1)) {
            case 3:
                items.degrees = 180;
                break;
            case 6:
                items.degrees = 90;
                break;
            case 8:
                items.degrees = 270;
                break;
            case 2:
            case 4:
            case 5:
            case 7:
                items.mirrored = true;
                break;
            default: // upright or unknown: the picture stays as stored
                break;
            }
        } catch (const LodrexError&) {
            // Missing or unreadable EXIF data: no date, no turning.
        }
    }
    // What was read belongs to another file, or to none, if the file changed meanwhile.
    if (FileStamp::of(path) != before)
        return std::nullopt;
    return items;
}

quint64 LodrexFileset::PropertiesGeneration() const {
    std::lock_guard guard(stateMutex_);
    return propertiesGeneration;
}

void LodrexFileset::StorePropertyItems(const PropertyItems& items, quint64 generation) {
    std::lock_guard guard(stateMutex_);
    if (generation != propertiesGeneration)
        return;
    DTOrig = items.date;
    changeOrientation = items.degrees != 0;
    Orientation = items.degrees;
    mirrored = items.mirrored;
    propertiesLoaded = true;
}

std::optional<LodrexFileset::PropertyItems> LodrexFileset::LoadPropertyItems(const QString& path,
                                                                             bool decodable) {
    quint64 generation;
    {
        std::lock_guard guard(stateMutex_);
        if (propertiesLoaded)
            return PropertyItems{DTOrig, changeOrientation ? Orientation : 0, mirrored};
        generation = propertiesGeneration;
    }
    const std::optional<PropertyItems> items = ReadPropertyItems(path, decodable);
    if (items)
        StorePropertyItems(*items, generation);
    return items;
}

void LodrexFileset::ForgetPropertyItems() {
    std::lock_guard guard(stateMutex_);
    ++propertiesGeneration;
    DTOrig = emptyDate();
    changeOrientation = false;
    Orientation = 0;
    mirrored = false;
    propertiesLoaded = false;
}

QDateTime LodrexFileset::EXIFDateTime() {
    const std::optional<PropertyItems> items = LoadPropertyItems(FullName(), true);
    return items ? items->date : emptyDate();
}

QDateTime LodrexFileset::EXIFDateTimeNoWait() const {
    std::lock_guard guard(stateMutex_);
    return propertiesLoaded ? DTOrig : emptyDate();
}

QImage LodrexFileset::DecodeUpright(const QString& path, PictureBufferPool* pool) {
    QImage decoded = decodePictureFile(path, pool);
    const std::optional<PropertyItems> items = LoadPropertyItems(path, false);
    // Never cached turned the wrong way: the picture is decoded again when it is wanted.
    if (!items)
        throw LodrexError(QCoreApplication::translate(
                              "Lodrex::Picture", "Cannot load the picture %1: it changed while it was read")
                              .arg(QFileInfo(path).fileName()),
                          QStringLiteral("IOException"));
    if (items->degrees != 0) {
        QImage turned = turnPicture(decoded, items->degrees);
        if (pool)
            pool->give(std::move(decoded));
        decoded = std::move(turned);
    }
    return decoded;
}

void LodrexFileset::LoadPicture(PictureBufferPool* pool) {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    if (!image.isNull())
        return;
    const QString path = FullName();
    try {
        QImage decoded = DecodeUpright(path, pool);
        toCachedFormat(decoded, path);
        image = std::move(decoded);
    } catch (...) {
        image = QImage();
        throw;
    }
}

LodrexFileset::Preview LodrexFileset::PicturePreview(const std::function<QSize(QSize upright)>& drawnSize) {
    const QString path = FullName();
    try {
        const std::optional<PropertyItems> items = LoadPropertyItems(path, false);
        if (!items)
            return {};
        const int degrees = items->degrees;
        const bool quarter = degrees == 90 || degrees == 270;
        ReducedPicture reduced = decodeJpegReduced(path, [&](QSize stored) {
            const QSize drawn = drawnSize(quarter ? stored.transposed() : stored);
            return quarter ? drawn.transposed() : drawn;
        });
        if (reduced.picture.isNull())
            return {};
        QImage picture = degrees != 0 ? turnPicture(reduced.picture, degrees) : std::move(reduced.picture);
        toCachedFormat(picture, path);
        return {std::move(picture), quarter ? reduced.stored.transposed() : reduced.stored,
                reduced.denominator};
    } catch (const LodrexError&) {
        // The full decode reports what is wrong.
        return {};
    }
}

QImage LodrexFileset::Picture() {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    if (image.isNull())
        LoadPicture();
    return std::exchange(image, QImage());
}

QImage LodrexFileset::CachedPicture() {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    return image;
}

void LodrexFileset::ReleasePicture(PictureBufferPool* pool) {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    QImage dropped = std::exchange(image, QImage());
    if (pool)
        pool->give(std::move(dropped));
}

bool LodrexFileset::hasCachedPicture() {
    ObjectLock lock(*this, ObjectLock::DefaultTimeout);
    return !image.isNull();
}

QRect LodrexFileset::ThumbnailGeometry(QSize upright, int side) {
    const int width = upright.width(), height = upright.height();
    float s = width > height ? float(side) / float(width) : float(side) / float(height);
    if (s > 1.0f)
        s = 1.0f;
    // The products are rounded to single precision before truncation, so a 1600 x 1200 picture
    // fills the whole width (96 x 72) rather than losing a column to the last bit of s.
    const int w = static_cast<int>(static_cast<float>(float(width) * s));
    const int h = static_cast<int>(static_cast<float>(float(height) * s));
    return QRect((side - w) / 2, side - h, w, h);
}

QImage LodrexFileset::DecodeForThumbnail(const QString& path, int degrees, QSize& upright, int entrySide) {
    const bool quarter = degrees == 90 || degrees == 270;
    // Decoded straight at the size of the cache's entry (as stored, then turned): JPEG decodes at a
    // fraction of its size for that, and the result is both the cache entry and the thumbnail's source.
    QImage picture;
    const quint64 generation = PropertiesGeneration();
    const FileStamp before = FileStamp::of(path);
    try {
        picture = decodePictureFileScaled(path, [quarter, &upright, entrySide](QSize stored) {
            upright = quarter ? stored.transposed() : stored;
            const QSize entry = ThumbnailCache::entrySize(upright, entrySide);
            return quarter ? entry.transposed() : entry;
        });
    } catch (const LodrexError&) {
        // A picture that cannot be decoded has no date, whatever its metadata say; unless the decode
        // failed because the file was renamed or rewritten under it.
        if (before.exists() && FileStamp::of(path) == before)
            StorePropertyItems({emptyDate(), 0, false}, generation);
        throw;
    }
    if (picture.isNull())
        return {};
    if (degrees != 0)
        picture = turnPicture(picture, degrees);
    if (!upright.isValid()) {
        // A format whose header gives no size is decoded whole.
        upright = picture.size();
        picture = picture.scaled(ThumbnailCache::entrySize(upright, entrySide), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    return picture;
}

QImage LodrexFileset::ThumbnailSource(const QString& path, const QImage& cached, QSize& upright, int side) {
    const std::optional<ThumbnailCache::Original> original = ThumbnailCache::describe(path);
    const std::optional<PropertyItems> items = LoadPropertyItems(path, false);
    if (!items)
        throw LodrexError(
            QCoreApplication::translate("Lodrex::Picture", "Cannot read the picture details of %1").arg(path),
            QStringLiteral("IOException"));
    const int degrees = items->degrees;
    const bool quarter = degrees == 90 || degrees == 270;
    // The desktop's thumbnailers apply a mirrored orientation too, and this program never mirrors a
    // picture: such a picture's cache entry would show it otherwise than the program does.
    const bool shared = original && !items->mirrored;
    // The header gives the size without decoding; the turn is the one the decode would get.
    QSize stored;
    if (cached.isNull() && (shared || pictureCodecOf(path) == PictureCodec::Qt)) {
        stored = declaredPictureSize(path);
        upright = quarter ? stored.transposed() : stored;
    }
    if (shared) {
        if (!cached.isNull())
            upright = cached.size();
        if (upright.isValid()) {
            const QImage found =
                ThumbnailCache::find(*original, upright, ThumbnailGeometry(upright, side).size());
            if (!found.isNull())
                return found;
        }
    }
    // The entry that covers what is drawn: normal/ on an ordinary screen, large/ on a dense one.
    // Before a decode the upright size may be unknown (a format whose header gives none); the side
    // of the thumbnail itself then decides.
    const int entrySide = ThumbnailCache::entrySideFor(
        upright.isValid() ? ThumbnailGeometry(upright, side).size() : QSize(side, side));
    QImage entry;
    if (!cached.isNull()) {
        upright = cached.size();
        entry = cached.scaled(ThumbnailCache::entrySize(upright, entrySide), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
    } else if (QImage embedded =
                   embeddedThumbnail(path, stored, degrees, ThumbnailGeometry(upright, side).size());
               !embedded.isNull()) {
        const QSize entrySize = ThumbnailCache::entrySize(upright, entrySide);
        // Only an entry as good as a decode's goes to the shared cache: never an enlarged one (a
        // 160 x 120 thumbnail of a square picture holds 120 x 120 of it, short of 128 x 128).
        if (embedded.width() < entrySize.width() || embedded.height() < entrySize.height())
            return embedded;
        entry = embedded.scaled(entrySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        entry = DecodeForThumbnail(path, degrees, upright, entrySide);
    }
    // Storing is best effort: a read-only or full cache leaves the thumbnail as it is.
    if (shared && !entry.isNull())
        ThumbnailCache::store(*original, entry, entrySide);
    return entry;
}

QImage LodrexFileset::Thumbnail(int side) {
    QImage result = transparentThumbnail(side);
    try {
        const QString path = FullName();
        ObjectLock lock(*this, ObjectLock::DefaultTimeout);
        // The cached picture is shared, not copied: the lock is needed only to take hold of it, and
        // scaling it down never keeps the display waiting for the cache.
        const QImage cached = image;
        lock.UnLock();
        QSize upright;
        const QImage source = ThumbnailSource(path, cached, upright, side);
        // Placed by the whole picture's size, so that a thumbnail from the shared cache sits exactly
        // where one decoded from the file does.
        const QRect where = ThumbnailGeometry(upright, side);
        if (!source.isNull() && !where.isEmpty()) {
            QPainter painter(&result);
            if (source.size() == where.size()) {
                painter.drawImage(where.topLeft(), source);
            } else {
                painter.drawImage(where.topLeft(), source.scaled(where.size(), Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
            }
        }
    } catch (...) {
        result = transparentThumbnail(side);
    }
    std::lock_guard guard(stateMutex_);
    thumbnail = result;
    return result;
}

std::optional<QSize> LodrexFileset::SensorSize() {
    {
        std::lock_guard guard(sensorMutex_);
        if (sensorRead_)
            return sensor_;
    }
    const QString path = FullName();
    std::optional<QSize> sensor;
    if (const PictureType* type = pictureTypeOf(path); type && type->raw) {
        try {
            sensor = EmbeddedPreviews(path).sensorSize();
        } catch (const LodrexError&) {
            // Unreadable metadata: the shown picture's size is all there is.
        }
    }
    std::lock_guard guard(sensorMutex_);
    sensor_ = sensor;
    sensorRead_ = true;
    return sensor_;
}

} // namespace Lodrex
