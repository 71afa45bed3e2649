// The picture side of a file set: the EXIF date and orientation, the decoded picture the display
// takes, the reduced preview of a cold display, and the thumbnail (from the shared cache or decoded).
#include "lodrexfileset.h"

#include "core/error.h"
#include "core/fileops.h"
#include "exif.h"
#include "picturebufferpool.h"
#include "picturedecoder.h"
#include "picturetypes.h"
#include "rawpreview.h"
#include "thumbnailcache.h"

#include <QPainter>

namespace Lodrex {

namespace {

QImage transparentThumbnail() {
    QImage t(LodrexFileset::ThumbnailSize, LodrexFileset::ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::transparent);
    return t;
}

} // namespace

void LodrexFileset::ApplyPropertyItems(const QString& path) {
    QDateTime date = emptyDate();
    int degrees = 0;
    bool mirror = false;
    try {
        const ExifTags tags = readExifTags(path);
        if (tags.dateTimeOriginal)
            date = parseExifDate(*tags.dateTimeOriginal);
        if (tags.orientation) {
            switch (*tags.orientation) {
            case 3:
                degrees = 180;
                break;
            case 6:
                degrees = 90;
                break;
            case 8:
                degrees = 270;
                break;
            case 2:
            case 4:
            case 5:
            case 7:
                mirror = true;
                break;
            default: // upright, mirrored or unknown: the picture stays as stored
                break;
            }
        }
    } catch (const LodrexError&) {
        // Missing or unreadable EXIF data: no date, no turning.
    }
    std::lock_guard guard(stateMutex_);
    DTOrig = date;
    changeOrientation = degrees != 0;
    Orientation = degrees;
    mirrored = mirror;
    propertiesLoaded = true;
}

void LodrexFileset::LoadPropertyItems() {
    const QString path = FullName();
    // A file the decoder cannot read has no date, even if its metadata would parse; reading the
    // header tells that without decoding every pixel.
    if (!declaredPictureSize(path).isValid()) {
        std::lock_guard guard(stateMutex_);
        DTOrig = emptyDate();
        changeOrientation = false;
        propertiesLoaded = true;
        return;
    }
    ApplyPropertyItems(path);
}

QDateTime LodrexFileset::EXIFDateTime() {
    {
        std::lock_guard guard(stateMutex_);
        if (propertiesLoaded)
            return DTOrig;
    }
    LoadPropertyItems();
    std::lock_guard guard(stateMutex_);
    return DTOrig;
}

QDateTime LodrexFileset::EXIFDateTimeNoWait() const {
    std::lock_guard guard(stateMutex_);
    return propertiesLoaded ? DTOrig : emptyDate();
}

int LodrexFileset::UprightTurn(const QString& path) {
    bool loaded;
    {
        std::lock_guard guard(stateMutex_);
        loaded = propertiesLoaded;
    }
    if (!loaded)
        ApplyPropertyItems(path);
    std::lock_guard guard(stateMutex_);
    return changeOrientation ? Orientation : 0;
}

QImage LodrexFileset::DecodeUpright(const QString& path, PictureBufferPool* pool) {
    QImage decoded = decodePictureFile(path, pool);
    const int degrees = UprightTurn(path);
    if (degrees != 0) {
        QImage turned = turnPicture(decoded, degrees);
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
        const int degrees = UprightTurn(path);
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

QRect LodrexFileset::ThumbnailGeometry(QSize upright) {
    const int width = upright.width(), height = upright.height();
    float s = width > height ? float(ThumbnailSize) / float(width) : float(ThumbnailSize) / float(height);
    if (s > 1.0f)
        s = 1.0f;
    // The products are rounded to single precision before truncation, so a 1600 x 1200 picture
    // fills the whole width (96 x 72) rather than losing a column to the last bit of s.
    const int w = static_cast<int>(static_cast<float>(float(width) * s));
    const int h = static_cast<int>(static_cast<float>(float(height) * s));
    return QRect((ThumbnailSize - w) / 2, ThumbnailSize - h, w, h);
}

QImage LodrexFileset::DecodeForThumbnail(const QString& path, int degrees, QSize& upright) {
    const bool quarter = degrees == 90 || degrees == 270;
    // Decoded straight at the cache's normal size (as stored, then turned): JPEG decodes at a
    // fraction of its size for that, and the result is both the cache entry and the thumbnail's source.
    QImage picture;
    try {
        picture = decodePictureFileScaled(path, [quarter, &upright](QSize stored) {
            upright = quarter ? stored.transposed() : stored;
            const QSize normal = ThumbnailCache::normalSize(upright);
            return quarter ? normal.transposed() : normal;
        });
    } catch (const LodrexError&) {
        // A picture that cannot be decoded has no date, whatever its metadata say.
        std::lock_guard guard(stateMutex_);
        DTOrig = emptyDate();
        changeOrientation = false;
        throw;
    }
    if (picture.isNull())
        return {};
    if (degrees != 0)
        picture = turnPicture(picture, degrees);
    if (!upright.isValid()) {
        // A format whose header gives no size is decoded whole.
        upright = picture.size();
        picture = picture.scaled(ThumbnailCache::normalSize(upright), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    return picture;
}

QImage LodrexFileset::ThumbnailSource(const QString& path, const QImage& cached, QSize& upright) {
    const std::optional<ThumbnailCache::Original> original = ThumbnailCache::describe(path);
    const int degrees = UprightTurn(path);
    bool mirror;
    {
        std::lock_guard guard(stateMutex_);
        mirror = mirrored;
    }
    // The desktop's thumbnailers apply a mirrored orientation too, and this program never mirrors a
    // picture: such a picture's cache entry would show it otherwise than the program does.
    const bool shared = original && !mirror;
    if (shared) {
        if (!cached.isNull()) {
            upright = cached.size();
        } else {
            // The header gives the size without decoding; the turn is the one the decode would get.
            const QSize stored = declaredPictureSize(path);
            upright = degrees == 90 || degrees == 270 ? stored.transposed() : stored;
        }
        if (upright.isValid()) {
            const QImage found = ThumbnailCache::find(*original, upright, ThumbnailGeometry(upright).size());
            if (!found.isNull())
                return found;
        }
    }
    QImage normal;
    if (!cached.isNull()) {
        upright = cached.size();
        normal = cached.scaled(ThumbnailCache::normalSize(upright), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    } else {
        normal = DecodeForThumbnail(path, degrees, upright);
    }
    // Storing is best effort: a read-only or full cache leaves the thumbnail as it is.
    if (shared && !normal.isNull())
        ThumbnailCache::store(*original, normal);
    return normal;
}

QImage LodrexFileset::Thumbnail() {
    QImage result = transparentThumbnail();
    try {
        const QString path = FullName();
        ObjectLock lock(*this, ObjectLock::DefaultTimeout);
        // The cached picture is shared, not copied: the lock is needed only to take hold of it, and
        // scaling it down never keeps the display waiting for the cache.
        const QImage cached = image;
        lock.UnLock();
        QSize upright;
        const QImage source = ThumbnailSource(path, cached, upright);
        // Placed by the whole picture's size, so that a thumbnail from the shared cache sits exactly
        // where one decoded from the file does.
        const QRect where = ThumbnailGeometry(upright);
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
        result = transparentThumbnail();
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
            sensor = RawPreviews(path).sensorSize();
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
