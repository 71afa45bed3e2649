/*
 * Builds test pictures in formats Qt cannot write: EXIF blocks through exiv2, HEIC and AVIF
 * through libheif, and DNG files assembled by hand. The little-endian helpers and ifd() make TIFF
 * structures, and dngWith() lays out a whole DNG from them; dngFile() and dngClaimingSize() both
 * go through it. The *ClaimingSize writers take a real encoded file and overwrite only its size
 * fields. The data stay decodable while the headers claim dimensions the data do not hold.
 * Failures are thrown as std::runtime_error.
 */
#include "picturewriters.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

namespace {

// Turns any libheif status other than heif_error_Ok into a std::runtime_error naming the step, so
// the calls below need no error branch of their own.
void check(const heif_error& error, const char* what) {
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string("libheif cannot ") + what + ": " + error.message);
}

// Little-endian bytes, low byte first: le16(0x0102) gives 02 01, and le32 joins two of them, so
// le32(0x01020304) gives 04 03 02 01.
QByteArray le16(quint16 v) {
    return QByteArray(1, char(v & 0xff)) + char(v >> 8);
}
QByteArray le32(quint32 v) {
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}
// The text with its terminating zero, as TIFF ASCII counts include it: ascii("Test") is 5 bytes,
// matching the count 5 given with it below.
QByteArray ascii(const char* text) {
    return QByteArray(text, qsizetype(qstrlen(text) + 1));
}

// One TIFF directory entry; values of up to four bytes sit in the entry, longer ones after the IFD.
struct Entry {
    // Tag number and field type, the type being one of the codes below.
    quint16 tag, type;
    quint32 count;
    // The value's bytes, already little-endian; their size decides whether they sit in the entry
    // or after the IFD.
    QByteArray value;
};
enum : quint16 { Byte = 1, Ascii = 2, Short = 3, Long = 4, Undefined = 7 };

// The IFD as it stands at offset `at`, its long values right after it.
QByteArray ifd(std::vector<Entry> entries, quint32 at) {
    // Entries are written in ascending tag order whatever order the caller gave; the vector is a
    // copy, so the caller's list is untouched.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    QByteArray table = le16(quint16(entries.size()));
    QByteArray values;
    // Out-of-line values start after the count (2 bytes), 12 bytes per entry and the 4-byte
    // next-IFD offset: three entries at offset 8 put them at 8 + 2 + 36 + 4 = 50.
    const quint32 valuesAt = at + 2 + 12 * quint32(entries.size()) + 4;
    for (const Entry& e : entries) {
        table += le16(e.tag) + le16(e.type) + le32(e.count);
        // A value of four bytes or fewer is stored left-aligned in the entry itself, zero-padded
        // to four.
        if (e.value.size() <= 4) {
            table += e.value + QByteArray(4 - e.value.size(), '\0');
        } else {
            // A longer value gets an offset into the value area, and the area is kept at even
            // length so each following value starts on a word boundary.
            table += le32(valuesAt + quint32(values.size()));
            values += e.value;
            if (values.size() % 2)
                values += '\0';
        }
    }
    // The next-IFD offset is zero, so each directory ends its own chain; the result's size depends
    // only on the entries, never on the offsets inside them, which dngWith relies on.
    return table + le32(0) + values;
}

} // namespace

// Only the fields that are present become tags, and exiv2 serialises them as little-endian TIFF;
// an absent optional leaves its tag out entirely.
QByteArray exifTiff(const CameraExif& exif) {
    Exiv2::ExifData data;
    if (exif.date)
        data["Exif.Photo.DateTimeOriginal"] = exif.date->toStdString();
    if (exif.orientation)
        data["Exif.Image.Orientation"] = *exif.orientation;
    if (exif.pixelDimensions) {
        data["Exif.Photo.PixelXDimension"] = quint32(exif.pixelDimensions->width());
        data["Exif.Photo.PixelYDimension"] = quint32(exif.pixelDimensions->height());
    }
    // A non-empty thumbnail is handed to exiv2 as the block's JPEG thumbnail.
    if (!exif.thumbnail.isEmpty())
        Exiv2::ExifThumb(data).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(exif.thumbnail.constData()), long(exif.thumbnail.size()));
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Letterboxes the picture: scaled to fit inside box keeping its aspect ratio, then drawn centred
// on a black canvas of exactly box. A 300 x 200 picture in 160 x 120 fits about 160 x 106, leaving
// about 7 black rows above and below.
QByteArray cameraThumbnail(const QImage& picture, QSize box, int quality) {
    QImage thumbnail(box, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    const QImage fitted = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&thumbnail)
        .drawImage((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode throws rather than returning empty bytes.
    if (!thumbnail.save(&buffer, "JPEG", quality))
        throw std::runtime_error("cannot encode a thumbnail");
    return jpeg;
}

void writeHeif(const QString& path, const QImage& pixels, const HeifOptions& options) {
    // The extension alone selects AV1; any other path is encoded as HEVC.
    const bool avif = path.endsWith(QLatin1String(".avif"), Qt::CaseInsensitive);
    // Three bytes per pixel with no alpha, matching the interleaved RGB plane created below.
    const QImage rgb = pixels.convertToFormat(QImage::Format_RGB888);
    heif_image* raw = nullptr;
    check(
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw),
        "create an image");
    // Each libheif object is owned by a unique_ptr with its release function, so a throwing
    // check() later frees everything made so far.
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(raw, heif_image_release);
    check(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8),
          "add a plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Copied row by row because QImage rows are padded to four bytes and libheif's stride may
    // differ as well; only width * 3 bytes of each row are pixels.
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, plane + qsizetype(y) * stride);

    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(
              context.get(), avif ? heif_compression_AV1 : heif_compression_HEVC, &rawEncoder),
          "find an encoder");
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    check(heif_encoder_set_lossy_quality(encoder.get(), options.quality), "set the quality");
    // Test pictures need no compression effort.
    heif_encoder_set_parameter(encoder.get(), avif ? "speed" : "preset", avif ? "9" : "ultrafast");
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> encoding(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    // The orientation number is handed to libheif unchanged; the pixels stay as given and the file
    // only records how to turn them.
    if (options.ownOrientation)
        encoding->image_orientation = heif_orientation(*options.ownOrientation);
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), encoding.get(), &rawHandle),
          "encode");
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle,
                                                                                  heif_image_handle_release);
    // A thumbnail item is added only when the longer side exceeds the limit: with the default 160,
    // a 40 x 30 picture gets none and a 400 x 300 one gets one.
    if (options.thumbnail > 0 && std::max(rgb.width(), rgb.height()) > options.thumbnail) {
        heif_image_handle* thumbnail = nullptr;
        check(heif_context_encode_thumbnail(context.get(), image.get(), handle.get(), encoder.get(),
                                            encoding.get(), options.thumbnail, &thumbnail),
              "encode a thumbnail");
        // Only the returned handle is released; the thumbnail item stays in the context and is
        // written with it.
        heif_image_handle_release(thumbnail);
    }
    // Only date and orientation reach a HEIF file's EXIF block, and no block is added when both
    // are absent.
    if (options.exifDate || options.exifOrientation) {
        const QByteArray tiff = exifTiff(options.exifDate, options.exifOrientation);
        check(heif_context_add_exif_metadata(context.get(), handle.get(), tiff.constData(), int(tiff.size())),
              "add EXIF");
    }
    // Writing comes last, after every item and metadata block has been added to the context.
    check(heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()), "write");
}

namespace {

QByteArray jpegOf(const QImage& picture) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 90))
        throw std::runtime_error("cannot encode a JPEG");
    return jpeg;
}

// The DNG around a JPEG preview claiming previewSize and a thumbnail of whose pixels thumbSize is
// claimed.
QByteArray dngWith(const QByteArray& jpeg, QSize previewSize, const QImage& thumbnail, QSize thumbSize,
                   QSize sensor, const std::optional<QString>& exifDate,
                   const std::optional<quint16>& exifOrientation) {
    // The thumbnail is stored as raw RGB rows with no padding, 3 bytes a pixel: a 10 x 7 thumbnail
    // gives 210 bytes, the byte count IFD0 declares.
    const QImage thumb = thumbnail.convertToFormat(QImage::Format_RGB888);
    QByteArray thumbPixels;
    for (int y = 0; y < thumb.height(); ++y)
        thumbPixels.append(reinterpret_cast<const char*>(thumb.constScanLine(y)), thumb.width() * 3);
    // One byte per sensor pixel, all the same value, so only its size matters.
    const QByteArray cfa(qsizetype(sensor.width()) * sensor.height(), '\x40');

    // The EXIF IFD always holds the version entry; the date entry is added only with a date, its
    // count including the terminating zero.
    const QByteArray date = exifDate ? ascii(exifDate->toLatin1().constData()) : QByteArray();
    const std::vector<Entry> exif = exifDate ? std::vector<Entry>{{0x9000, Undefined, 4, "0230"},
                                                                  {0x9003, Ascii, quint32(date.size()), date}}
                                             : std::vector<Entry>{{0x9000, Undefined, 4, "0230"}};
    // IFD0 describes the uncompressed RGB thumbnail and points, through the offsets passed in, to
    // the two sub-IFDs (sensor, then preview), the EXIF IFD and the thumbnail's pixels.
    auto ifd0 = [&](quint32 sensorAt, quint32 previewAt, quint32 exifAt, quint32 pixelsAt) {
        std::vector<Entry> e{{254, Long, 1, le32(1)}, // a reduced picture
                             {256, Long, 1, le32(quint32(thumbSize.width()))},
                             {257, Long, 1, le32(quint32(thumbSize.height()))},
                             {258, Short, 3, le16(8) + le16(8) + le16(8)},
                             {259, Short, 1, le16(1)},
                             {262, Short, 1, le16(2)},
                             {271, Ascii, 7, ascii("Lodrex")},
                             {272, Ascii, 5, ascii("Test")},
                             {273, Long, 1, le32(pixelsAt)},
                             {277, Short, 1, le16(3)},
                             {278, Long, 1, le32(quint32(thumbSize.height()))},
                             {279, Long, 1, le32(quint32(thumbPixels.size()))},
                             {330, Long, 2, le32(sensorAt) + le32(previewAt)},
                             {34665, Long, 1, le32(exifAt)},
                             {50706, Byte, 4, QByteArray("\x01\x04\x00\x00", 4)},
                             {50708, Ascii, 5, ascii("Test")}};
        // An orientation adds an entry and so changes IFD0's size; both passes below call this
        // same lambda, so the size measured matches the one written.
        if (exifOrientation)
            e.push_back({274, Short, 1, le16(*exifOrientation)});
        return e;
    };
    auto sensorIfd = [&](quint32 pixelsAt) {
        return std::vector<Entry>{{254, Long, 1, le32(0)}, // the main picture
                                  {256, Long, 1, le32(quint32(sensor.width()))},
                                  {257, Long, 1, le32(quint32(sensor.height()))},
                                  {258, Short, 1, le16(8)},
                                  {259, Short, 1, le16(1)},
                                  {262, Short, 1, le16(32803)}, // colour filter array
                                  {273, Long, 1, le32(pixelsAt)},
                                  {277, Short, 1, le16(1)},
                                  {278, Long, 1, le32(quint32(sensor.height()))},
                                  {279, Long, 1, le32(quint32(cfa.size()))},
                                  {33421, Short, 2, le16(2) + le16(2)},
                                  {33422, Byte, 4, QByteArray("\x00\x01\x01\x02", 4)}};
    };
    auto previewIfd = [&](quint32 pixelsAt) {
        return std::vector<Entry>{{254, Long, 1, le32(1)},
                                  {256, Long, 1, le32(quint32(previewSize.width()))},
                                  {257, Long, 1, le32(quint32(previewSize.height()))},
                                  {258, Short, 3, le16(8) + le16(8) + le16(8)},
                                  {259, Short, 1, le16(7)}, // JPEG
                                  {262, Short, 1, le16(6)}, // YCbCr
                                  {273, Long, 1, le32(pixelsAt)},
                                  {277, Short, 1, le16(3)},
                                  {278, Long, 1, le32(quint32(previewSize.height()))},
                                  {279, Long, 1, le32(quint32(jpeg.size()))}};
    };
    // The layout: header, IFD0, EXIF IFD, sensor IFD, preview IFD, then the pixels of each.
    const quint32 at0 = 8;
    // Offsets come from two passes: each IFD is first built with zero offsets only to measure it,
    // since its size does not depend on offset values, and the running sums give where each part
    // starts.
    const quint32 atExif = at0 + quint32(ifd(ifd0(0, 0, 0, 0), at0).size());
    const quint32 atSensor = atExif + quint32(ifd(exif, atExif).size());
    const quint32 atPreview = atSensor + quint32(ifd(sensorIfd(0), atSensor).size());
    const quint32 atThumbPixels = atPreview + quint32(ifd(previewIfd(0), atPreview).size());
    const quint32 atCfa = atThumbPixels + quint32(thumbPixels.size());
    const quint32 atJpeg = atCfa + quint32(cfa.size());

    // The second pass rebuilds the same directories with the real offsets, in the order the sums
    // assumed: the little-endian header pointing to IFD0 at 8, the four IFDs, then thumbnail
    // pixels, sensor data and the JPEG.
    return QByteArray("II*\0", 4) + le32(at0) + ifd(ifd0(atSensor, atPreview, atExif, atThumbPixels), at0) +
           ifd(exif, atExif) + ifd(sensorIfd(atCfa), atSensor) + ifd(previewIfd(atJpeg), atPreview) +
           thumbPixels + cfa + jpeg;
}

} // namespace

QByteArray dngFile(const QImage& preview, QSize sensor, const std::optional<QString>& exifDate,
                   const std::optional<quint16>& exifOrientation) {
    // A quarter of each side, at least one pixel, aspect ratio not kept: 40 x 30 gives 10 x 7, and
    // that true size is what IFD0 declares.
    const QImage thumbnail =
        preview.scaled(std::max(1, preview.width() / 4), std::max(1, preview.height() / 4),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return dngWith(jpegOf(preview), preview.size(), thumbnail, thumbnail.size(), sensor, exifDate,
                   exifOrientation);
}

QByteArray heifClaimingSize(QByteArray heif, quint32 width, quint32 height) {
    // A box: size, "ispe", version and flags, then width and height, all big-endian.
    for (qsizetype at = heif.indexOf("ispe"); at >= 0; at = heif.indexOf("ispe", at + 4)) {
        // Each match points at the box type; version and flags take the next four bytes, so the
        // width starts 8 and the height 12 bytes after it. Every occurrence of the four letters is
        // rewritten.
        qToBigEndian(width, heif.data() + at + 8);
        qToBigEndian(height, heif.data() + at + 12);
    }
    return heif;
}

QByteArray heifGridClaimingSize(QByteArray heif, quint16 width, quint16 height) {
    // The grid's data sit in the idat box: version, flags, rows - 1, columns - 1, then the width and
    // height (16 bits each while flags are 0).
    const qsizetype at = heif.indexOf("idat");
    // Ensures the bytes 8 to 11 past the type exist before the two 16-bit sizes are written there.
    if (at < 0 || heif.size() < at + 12)
        throw std::runtime_error("no grid data in the HEIF file");
    qToBigEndian(width, heif.data() + at + 8);
    qToBigEndian(height, heif.data() + at + 10);
    return heif;
}

QByteArray webpClaimingCanvas(const QImage& picture, quint32 width, quint32 height) {
    QByteArray still;
    {
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        // Qt first encodes a plain still WebP; its image chunk is then reused unchanged as the
        // only animation frame.
        if (!picture.save(&buffer, "WEBP"))
            throw std::runtime_error("cannot encode a WebP");
    }
    // RIFF, size, WEBP, then the image's own chunk ("VP8 " or "VP8L"), padded to an even size.
    const QByteArray frame = still.mid(12);
    // 24-bit little-endian fields, the form VP8X and ANMF use: the low three bytes of le32.
    auto le24 = [](quint32 v) { return le32(v).left(3); };
    // The chunk records the data's true size but is padded to an even length with one zero byte.
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c = QByteArray(type, 4) + le32(quint32(data.size())) + data;
        return data.size() % 2 ? c + '\0' : c;
    };
    // The canvas size is stored minus one, so a width of 5000 is written as 4999; only the
    // animation flag is set.
    const QByteArray vp8x =
        QByteArray(1, '\x02') /* animated */ + QByteArray(3, '\0') + le24(width - 1) + le24(height - 1);
    const QByteArray anim = QByteArray(4, '\0') + le16(0);
    // The frame sits at 0, 0 with the picture's true size (again minus one) and lasts 100 ms, so
    // only the canvas claims the larger size.
    const QByteArray anmf = le24(0) + le24(0) + le24(quint32(picture.width() - 1)) +
                            le24(quint32(picture.height() - 1)) + le24(100) + QByteArray(1, '\0') + frame;
    const QByteArray body = "WEBP" + chunk("VP8X", vp8x) + chunk("ANIM", anim) + chunk("ANMF", anmf);
    // The RIFF size counts everything after the size field, which is exactly body, starting with
    // WEBP.
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray dngClaimingSize(const QImage& preview, quint16 width, quint16 height) {
    QByteArray jpeg = jpegOf(preview);
    // Start of frame: marker, length (2), precision (1), height (2), width (2).
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        throw std::runtime_error("no frame header in the preview");
    // Offsets count from the first FF C0 found: length at 2, precision at 4, height at 5 and width
    // at 7.
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    // The whole preview goes in as the thumbnail while its IFD also claims width x height; the
    // sensor is the preview's own size, and neither date nor orientation is written.
    return dngWith(jpeg, QSize(width, height), preview, QSize(width, height), preview.size(), std::nullopt,
                   std::nullopt);
}
