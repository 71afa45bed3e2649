#include "picturedecoder.h"

#include "core/error.h"
#include "embeddedpreviews.h"
#include "heifpicture.h"
#include "picturebufferpool.h"
#include "picturetypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
#include <QtEndian>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace Lodrex {
namespace {

void initialiseDecoding() {
    static std::once_flag once;
    // Qt refuses pictures above 128 MB decoded (about 33 megapixels) by default, which ordinary
    // camera files exceed.
    std::call_once(once, [] { QImageReader::setAllocationLimit(DecodeLimitMB); });
}

[[noreturn]] void outOfMemory(const QString& path) {
    throw LodrexError(
        QCoreApplication::translate("Lodrex::Picture", "Not enough memory to load the picture %1.")
            .arg(QFileInfo(path).fileName()),
        QStringLiteral("OutOfMemoryException"));
}

bool beyondDecodeLimit(QSize stored) {
    return stored.isValid() &&
           qint64(stored.width()) * stored.height() * 4 > qint64(DecodeLimitMB) * 1024 * 1024;
}

void refuseMetadata(const QString& path) {
    if (const std::optional<QString> why = metadataRefusal(path))
        throw LodrexError(QCoreApplication::translate("Lodrex::Picture", "Cannot load the picture %1: %2")
                              .arg(QFileInfo(path).fileName(), *why),
                          QStringLiteral("ImageFormatException"));
}

// Walks the chunks of a PNG (after its signature) by their headers alone, reading a small window of
// the file at a time, so that large pixel data are stepped over.
std::optional<QString> pngMetadataRefusal(QFile& file) {
    const qint64 size = file.size();
    QByteArray window;
    qint64 windowStart = 0;
    for (qint64 pos = 8; pos + 12 <= size;) {
        if (pos < windowStart || pos + 8 > windowStart + window.size()) {
            if (!file.seek(pos))
                break;
            window = file.read(4096);
            windowStart = pos;
            if (window.size() < 8)
                break;
        }
        const char* header = window.constData() + (pos - windowStart);
        const quint32 length = qFromBigEndian<quint32>(header);
        const QByteArrayView type(header + 4, 4);
        if (type == "IEND")
            break;
        const qint64 end = pos + 12 + qint64(length);
        // Ancillary chunks (a lower-case first letter) hold the metadata. The pixel data the decoder
        // reads in small pieces, so a picture cut short in them is left to it.
        if (type[0] & 0x20) {
            if (end > size)
                return QCoreApplication::translate("Lodrex::Picture",
                                                   "a metadata chunk claims more than the file holds");
            if (length > quint32(MetadataLimitMB) * 1024 * 1024)
                return QCoreApplication::translate("Lodrex::Picture", "a metadata chunk is larger than %1 MB")
                    .arg(MetadataLimitMB);
        }
        pos = end;
    }
    return std::nullopt;
}

[[noreturn]] void cannotLoad(const QString& path, const QImageReader& reader) {
    throw LodrexError(QCoreApplication::translate("Lodrex::Picture", "Cannot load the picture %1: %2")
                          .arg(QFileInfo(path).fileName(), reader.errorString()),
                      reader.error() == QImageReader::FileNotFoundError
                          ? QStringLiteral("FileNotFoundException")
                          : QStringLiteral("ImageFormatException"));
}

// A picture through Qt's readers, from its file or from a preview held in memory; path names it.
QImage decodeWithReader(QImageReader& reader, const QString& path, PictureBufferPool* pool) {
    initialiseDecoding();
    reader.setAutoTransform(false);
    const QSize size = reader.size(); // from the header, before a refused read forgets it
    // Refused before the decoder starts: some (progressive JPEG) allocate for the whole picture
    // long before they ask for the image.
    checkDecodeLimit(size, path);
    QImage picture;
    // The decoder writes into an image of the right size and format instead of allocating one.
    if (pool && size.isValid()) {
        const QImage::Format format = reader.imageFormat();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)
            picture = pool->take(size, format);
    }
    if (!reader.read(&picture))
        cannotLoad(path, reader);
    if (picture.isNull())
        outOfMemory(path);
    return picture;
}

QImage decodeScaledWithReader(QImageReader& reader, const QString& path,
                              const std::function<QSize(QSize stored)>& sizeFor) {
    initialiseDecoding();
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    // The same limit as a full decode, whatever the scaled size: a decoder that scales while
    // decoding still works through the whole stored picture, and a progressive JPEG keeps all of it.
    checkDecodeLimit(stored, path);
    QImage picture;
    if (stored.isValid()) {
        const QSize size = sizeFor(stored);
        if (size.isEmpty())
            return {};
        reader.setScaledSize(size);
    }
    if (!reader.read(&picture))
        cannotLoad(path, reader);
    return picture;
}

// Decodes the first of the RAW's previews, in the order given (positions, smallest first being 0),
// that decodes; failing all, the first one's failure (damaged, or refused beyond the decode limit)
// is reported.
QImage decodeRawPreview(const QString& path, const EmbeddedPreviews& previews, const QList<int>& order,
                        const std::function<QImage(QImageReader&)>& decode) {
    std::optional<LodrexError> failure;
    for (const int i : order) {
        QByteArray bytes = previews.data(i);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        try {
            return decode(reader);
        } catch (const LodrexError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
    throw LodrexError(QCoreApplication::translate("Lodrex::Picture",
                                                  "Cannot load the picture %1: the file holds no preview")
                          .arg(QFileInfo(path).fileName()),
                      QStringLiteral("ImageFormatException"));
}

QList<int> largestFirst(const EmbeddedPreviews& previews) {
    QList<int> order;
    for (int i = previews.count() - 1; i >= 0; --i)
        order << i;
    return order;
}

// The size of a RAW's largest preview: from the metadata, else from the preview's own header.
QSize largestPreviewSize(const EmbeddedPreviews& previews) {
    for (const int i : largestFirst(previews)) {
        if (previews.size(i).isValid())
            return previews.size(i);
        QByteArray bytes = previews.data(i);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (const QSize size = QImageReader(&buffer).size(); size.isValid())
            return size;
    }
    return {};
}

} // namespace

std::optional<QString> metadataRefusal(const QString& path) {
    QFile file(path);
    // A file that cannot be opened is the decoder's to report.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    if (file.read(8) != QByteArrayView("\x89PNG\r\n\x1a\n", 8))
        return std::nullopt;
    return pngMetadataRefusal(file);
}

void checkDecodeLimit(QSize stored, const QString& path) {
    if (beyondDecodeLimit(stored))
        outOfMemory(path);
}

QSize declaredPictureSize(const QString& path) {
    switch (pictureCodecOf(path)) {
    case PictureCodec::Heif:
        return Heif::declaredSize(path);
    case PictureCodec::RawPreview:
        try {
            return largestPreviewSize(EmbeddedPreviews(path));
        } catch (const LodrexError&) {
            return {};
        }
    case PictureCodec::Qt:
        break;
    }
    if (metadataRefusal(path))
        return {};
    return QImageReader(path).size();
}

QImage decodePictureFile(const QString& path, PictureBufferPool* pool) {
    switch (pictureCodecOf(path)) {
    case PictureCodec::Heif:
        return Heif::decode(path, pool);
    case PictureCodec::RawPreview: {
        const EmbeddedPreviews previews(path);
        return decodeRawPreview(path, previews, largestFirst(previews),
                                [&](QImageReader& reader) { return decodeWithReader(reader, path, pool); });
    }
    case PictureCodec::Qt:
        break;
    }
    refuseMetadata(path);
    QImageReader reader(path);
    return decodeWithReader(reader, path, pool);
}

QImage decodePictureFileScaled(const QString& path, const std::function<QSize(QSize stored)>& sizeFor) {
    switch (pictureCodecOf(path)) {
    case PictureCodec::Heif:
        return Heif::decodeScaled(path, sizeFor);
    case PictureCodec::RawPreview: {
        const EmbeddedPreviews previews(path);
        const QSize largest = largestPreviewSize(previews);
        if (!largest.isValid()) {
            return decodeRawPreview(path, previews, largestFirst(previews), [&](QImageReader& reader) {
                return decodeScaledWithReader(reader, path, sizeFor);
            });
        }
        const QSize wanted = sizeFor(largest);
        if (wanted.isEmpty())
            return {};
        // The smallest preview that covers the size wanted with the shape of the largest comes first:
        // a camera's small thumbnail of another shape (4:3 with black bars for a 3:2 sensor) is
        // passed over. The largest comes last, whatever its size.
        QList<int> order;
        for (int i = 0; i < previews.count() - 1; ++i) {
            const QSize size = previews.size(i);
            if (size.width() >= wanted.width() && size.height() >= wanted.height() &&
                std::llabs(qint64(size.width()) * largest.height() -
                           qint64(size.height()) * largest.width()) <=
                    qint64(largest.width()) + largest.height())
                order << i;
        }
        order << largestFirst(previews);
        return decodeRawPreview(path, previews, order, [&](QImageReader& reader) {
            return decodeScaledWithReader(reader, path, [&wanted](QSize) { return wanted; });
        });
    }
    case PictureCodec::Qt:
        break;
    }
    refuseMetadata(path);
    QImageReader reader(path);
    return decodeScaledWithReader(reader, path, sizeFor);
}

QImage decodePictureBytes(QByteArray bytes, const QString& path) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeWithReader(reader, path, nullptr);
}

ReducedPicture decodeJpegReduced(const QString& path, const std::function<QSize(QSize stored)>& coverFor) {
    if (pictureCodecOf(path) != PictureCodec::Qt)
        return {};
    initialiseDecoding();
    QImageReader reader(path);
    reader.setAutoTransform(false);
    // The format first: it needs only the file's first bytes, the size the whole header.
    if (reader.format() != "jpeg")
        return {};
    const QSize stored = reader.size();
    if (!stored.isValid() || beyondDecodeLimit(stored))
        return {};
    const QSize cover = coverFor(stored);
    int denominator = 1;
    for (int d : {8, 4, 2}) {
        // Sides that divide evenly make the reduced size exact: the JPEG reader then picks this very
        // DCT scale and does not rescale its result, and the pixels map onto the stored ones.
        if (stored.width() % d == 0 && stored.height() % d == 0 && stored.width() / d >= cover.width() &&
            stored.height() / d >= cover.height()) {
            denominator = d;
            break;
        }
    }
    if (denominator == 1)
        return {};
    reader.setScaledSize(stored / denominator);
    // The faster integer transform: the reduced picture is shown only until the full one is in.
    reader.setQuality(49);
    QImage picture;
    if (!reader.read(&picture) || picture.size() != stored / denominator)
        return {};
    return {std::move(picture), stored, denominator};
}

QImage turnPicture(const QImage& picture, int degrees) {
    QImage turned = picture.transformed(QTransform().rotate(degrees));
    if (turned.isNull() && !picture.isNull())
        throw LodrexError(
            QCoreApplication::translate("Lodrex::Picture", "Not enough memory to turn the picture."),
            QStringLiteral("OutOfMemoryException"));
    return turned;
}

void toCachedFormat(QImage& picture, const QString& path) {
    if (picture.format() == QImage::Format_ARGB32_Premultiplied)
        return;
    if (picture.format() == QImage::Format_RGB32) {
        // 0xffRRGGBB is already premultiplied ARGB.
        picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return;
    }
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        outOfMemory(path);
}

} // namespace Lodrex
