#pragma once

#include "picturewriters.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// A temporary folder of real small pictures and comment files for tests.
class SandboxDir {
public:
    explicit SandboxDir(const QString& under = {});

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    struct Picture {
        QSize size{40, 30};
        QColor color{Qt::red};
        std::optional<QString> exifDate{};    // raw DateTimeOriginal text, e.g. "2005:12:24 18:30:05"
        std::optional<quint16> orientation{}; // EXIF Orientation
        const char* format = nullptr;         // from the extension when null
        QImage pixels{};                      // the picture as stored, instead of size and color
        // HEIF: the file's own rotation and mirror (irot, imir) as an EXIF orientation value.
        std::optional<quint16> ownOrientation{};
        // RAW: the sensor's size; the shown preview's size and 16 more each way when empty.
        QSize sensor{};
    };
    // Writes a picture and returns its full path: JPEG, PNG, TIFF, BMP, GIF or WebP through Qt,
    // HEIC, HEIF, HIF or AVIF through libheif, and for a RAW extension a DNG whose JPEG preview
    // holds the picture.
    QString makePicture(const QString& name, const Picture& picture);
    QString makePicture(const QString& name) { return makePicture(name, Picture{}); }

    QString writeFile(const QString& name, const QByteArray& content);
    QByteArray readFile(const QString& name) const;
    bool exists(const QString& name) const;
    // The file names in the folder, sorted, hidden files included.
    QStringList entries() const;

private:
    QTemporaryDir dir_;
};

// Adds EXIF tags to an existing file with exiv2 (JPEG, TIFF, or PNG in the text-chunk form).
void writeExif(const QString& path, const std::optional<QString>& date,
               const std::optional<quint16>& orientation);
void writeExif(const QString& path, const CameraExif& exif);
// Adds EXIF tags to a PNG as an eXIf chunk.
void writePngExifChunk(const QString& path, const std::optional<QString>& date,
                       const std::optional<quint16>& orientation);
// Inserts a chunk into a PNG right after its header chunk. declaredLength, when given, is written as
// the chunk's length in place of the data's own (a damaged chunk).
void insertPngChunk(const QString& path, const QByteArray& type, const QByteArray& data,
                    std::optional<quint32> declaredLength = std::nullopt);
// The CRC-32 of PNG chunks.
quint32 crc32(const QByteArray& bytes);
