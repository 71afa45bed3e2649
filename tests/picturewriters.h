#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Writers of the picture types Qt cannot write, for the tests and benchmarks: every test picture is
// made here, none is downloaded.

// What a camera writes into a picture's EXIF data, as far as the program reads it.
struct CameraExif {
    std::optional<QString> date{};          // DateTimeOriginal text, e.g. "2005:12:24 18:30:05"
    std::optional<quint16> orientation{};   // Orientation
    std::optional<QSize> pixelDimensions{}; // PixelXDimension and PixelYDimension
    QByteArray thumbnail{};                 // a JPEG kept as the EXIF thumbnail (IFD1); none when empty
};
// EXIF tags as a TIFF structure, the form JPEG, PNG and HEIF files embed.
QByteArray exifTiff(const CameraExif& exif);
inline QByteArray exifTiff(const std::optional<QString>& date, const std::optional<quint16>& orientation) {
    return exifTiff(CameraExif{date, orientation});
}

// The EXIF thumbnail a camera makes of a picture (as stored, not turned): fitted into box and
// centred, black around it (the bars above and below a 3:2 picture in 160 x 120), as a JPEG.
QByteArray cameraThumbnail(const QImage& picture, QSize box = QSize(160, 120), int quality = 90);

struct HeifOptions {
    std::optional<QString> exifDate{};        // DateTimeOriginal text
    std::optional<quint16> exifOrientation{}; // EXIF Orientation, only repeated by a HEIF file
    // The file's own rotation and mirror (irot, imir boxes), as an EXIF orientation value: the
    // pixels are stored as they are and shown turned by it.
    std::optional<quint16> ownOrientation{};
    // A thumbnail item of at most this many pixels a side, when the picture is larger; 0 for none.
    int thumbnail = 160;
    int quality = 90;
};
// The pixels as HEIC (AVIF for a path ending in .avif) through libheif's encoders (x265, aom), with
// an EXIF block.
void writeHeif(const QString& path, const QImage& pixels, const HeifOptions& options = {});

// A minimal DNG as a camera's RAW is laid out: an uncompressed RGB thumbnail of a quarter of the
// preview's size in IFD0 (with the EXIF tags), the sensor's CFA data (blank) and a JPEG preview of
// the pixels in two sub-IFDs.
QByteArray dngFile(const QImage& preview, QSize sensor, const std::optional<QString>& exifDate = {},
                   const std::optional<quint16>& exifOrientation = {});

// Files whose headers claim a picture far larger than their data, to be refused before decoding:
// a HEIF file with every image size (ispe) box claiming width x height;
QByteArray heifClaimingSize(QByteArray heif, quint32 width, quint32 height);
// a HEIF grid (as libheif writes a picture with its own orientation) whose grid data claim width x
// height for the picture its tiles make, while its boxes keep declaring the true size;
QByteArray heifGridClaimingSize(QByteArray heif, quint16 width, quint16 height);
// an animated WebP of one frame, the picture, on a canvas of width x height;
QByteArray webpClaimingCanvas(const QImage& picture, quint32 width, quint32 height);
// a DNG like dngFile's whose JPEG preview and thumbnail both claim width x height.
QByteArray dngClaimingSize(const QImage& preview, quint16 width, quint16 height);
