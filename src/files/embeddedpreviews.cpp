#include "embeddedpreviews.h"

#include "core/error.h"
#include "exif.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

namespace Lodrex {

struct EmbeddedPreviews::Private {
    Exiv2::Image::AutoPtr image;
    std::unique_ptr<Exiv2::PreviewManager> manager;
    Exiv2::PreviewPropertiesList previews;
};

EmbeddedPreviews::EmbeddedPreviews(const QString& path)
    : d(std::make_unique<Private>()) {
    initialiseExiv2();
    try {
        d->image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        d->image->readMetadata();
        d->manager = std::make_unique<Exiv2::PreviewManager>(*d->image);
        d->previews = d->manager->getPreviewProperties();
    } catch (const LodrexError&) {
        throw;
    } catch (const std::exception& e) {
        // exiv2's own errors, and the standard library's it lets through on a damaged file.
        throw LodrexError(QCoreApplication::translate("Lodrex::Picture", "Cannot load the picture %1: %2")
                              .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(e.what())),
                          QFileInfo::exists(path) ? QStringLiteral("ImageFormatException")
                                                  : QStringLiteral("FileNotFoundException"));
    }
}

EmbeddedPreviews::~EmbeddedPreviews() = default;

int EmbeddedPreviews::count() const {
    return int(d->previews.size());
}

QSize EmbeddedPreviews::size(int index) const {
    const Exiv2::PreviewProperties& p = d->previews.at(std::size_t(index));
    return QSize(int(std::min<quint32>(p.width_, INT_MAX)), int(std::min<quint32>(p.height_, INT_MAX)));
}

namespace {

// The JPEG a TIFF preview holds as its one strip (a DNG stores its previews so), or empty: decoded
// as the JPEG it is, it takes a third of the time libtiff needs for it, and can be scaled while
// decoding.
QByteArray jpegStrip(const Exiv2::PreviewImage& preview) {
    auto tiff = Exiv2::ImageFactory::open(preview.pData(), long(preview.size()));
    tiff->readMetadata();
    const Exiv2::ExifData& exif = tiff->exifData();
    const auto compression = exif.findKey(Exiv2::ExifKey("Exif.Image.Compression"));
    const auto offsets = exif.findKey(Exiv2::ExifKey("Exif.Image.StripOffsets"));
    const auto counts = exif.findKey(Exiv2::ExifKey("Exif.Image.StripByteCounts"));
    if (compression == exif.end() || offsets == exif.end() || counts == exif.end() || offsets->count() != 1 ||
        counts->count() != 1)
        return {};
    const long kind = compression->toLong(0);
    const qint64 offset = offsets->toLong(0), count = counts->toLong(0);
    if ((kind != 6 && kind != 7) || offset < 0 || count < 4 || offset + count > qint64(preview.size()))
        return {};
    const auto* start = reinterpret_cast<const char*>(preview.pData()) + offset;
    if (quint8(start[0]) != 0xFF || quint8(start[1]) != 0xD8)
        return {};
    return QByteArray(start, qsizetype(count));
}

} // namespace

QByteArray EmbeddedPreviews::data(int index) const {
    try {
        const Exiv2::PreviewImage preview = d->manager->getPreviewImage(d->previews.at(std::size_t(index)));
        if (preview.mimeType() == "image/tiff") {
            if (QByteArray jpeg = jpegStrip(preview); !jpeg.isEmpty())
                return jpeg;
        }
        return QByteArray(reinterpret_cast<const char*>(preview.pData()), qsizetype(preview.size()));
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QSize> EmbeddedPreviews::pixelDimensions() const {
    try {
        const Exiv2::ExifData& exif = d->image->exifData();
        const auto x = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"));
        const auto y = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"));
        if (x == exif.end() || y == exif.end() || x->count() == 0 || y->count() == 0)
            return std::nullopt;
        const long width = x->toLong(0), height = y->toLong(0);
        if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
            return std::nullopt;
        return QSize(int(width), int(height));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QSize> EmbeddedPreviews::sensorSize() const {
    QSize sensor;
    try {
        // exiv2 knows per format where the sensor's picture is described (the primary image's IFD of
        // a TIFF-based RAW, a maker note elsewhere); the EXIF pixel dimensions are the fallback.
        sensor = QSize(d->image->pixelWidth(), d->image->pixelHeight());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (sensor.isEmpty())
        sensor = pixelDimensions().value_or(QSize());
    // A size smaller than what the camera rendered from it is not the sensor's.
    const QSize largest = d->previews.empty() ? QSize() : size(count() - 1);
    if (sensor.isEmpty() || (largest.isValid() && qint64(sensor.width()) * sensor.height() <
                                                      qint64(largest.width()) * largest.height()))
        return std::nullopt;
    return sensor;
}

} // namespace Lodrex
