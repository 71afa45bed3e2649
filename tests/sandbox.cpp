/*
 * Implements the test sandbox: a temporary folder that makes pictures of each supported type by
 * dispatching on the picture type of the file's extension. makePicture uses libheif for HEIF
 * codecs, a hand-built DNG for RAW types and Qt otherwise, adding EXIF through exiv2 afterwards
 * only on the Qt path. Free helpers add EXIF to existing files and splice chunks with a matching
 * CRC into PNG files.
 */
#include "sandbox.h"

#include "files/picturetypes.h"
#include "picturewriters.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <stdexcept>

#include <exiv2/exiv2.hpp>

// QTemporaryDir replaces XXXXXX with unique characters; an empty under means the system's
// temporary folder, and a folder that cannot be created throws.
SandboxDir::SandboxDir(const QString& under)
    : dir_(under.isEmpty() ? QDir::tempPath() + QStringLiteral("/lodrex-XXXXXX")
                           : under + QStringLiteral("/lodrex-XXXXXX")) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create the sandbox folder");
}

QString SandboxDir::makePicture(const QString& name, const Picture& picture) {
    QImage image = picture.pixels;
    // Explicit pixels win; otherwise a plain picture of size and colour is made, 40 x 30 red by
    // default.
    if (image.isNull()) {
        image = QImage(picture.size, QImage::Format_RGB32);
        image.fill(picture.color);
    }
    const QString path = file(name);
    const Lodrex::PictureType* type = Lodrex::pictureTypeOf(name);
    // HEIF and RAW writers put the EXIF inside the files they build and return early; only
    // Qt-written pictures get EXIF added afterwards.
    if (type && type->codec == Lodrex::PictureCodec::Heif) {
        writeHeif(path, image,
                  {.exifDate = picture.exifDate,
                   .exifOrientation = picture.orientation,
                   .ownOrientation = picture.ownOrientation});
        return path;
    }
    if (type && type->raw) {
        // The default sensor is the picture's size plus 16 each way: a 40 x 30 picture sits on a
        // 56 x 46 sensor.
        const QSize sensor = picture.sensor.isEmpty() ? image.size() + QSize(16, 16) : picture.sensor;
        writeFile(name, dngFile(image, sensor, picture.exifDate, picture.orientation));
        return path;
    }
    // A null format makes Qt pick the writer from the file's extension.
    if (!image.save(path, picture.format))
        throw std::runtime_error("cannot write test picture " + name.toStdString());
    if (picture.exifDate || picture.orientation)
        writeExif(path, picture.exifDate, picture.orientation);
    return path;
}

QString SandboxDir::writeFile(const QString& name, const QByteArray& content) {
    QFile f(file(name));
    // A short write counts as failure too, so a returned path holds the whole content.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write test file " + name.toStdString());
    return f.fileName();
}

QByteArray SandboxDir::readFile(const QString& name) const {
    QFile f(file(name));
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool SandboxDir::exists(const QString& name) const {
    return QFileInfo::exists(file(name));
}

QStringList SandboxDir::entries() const {
    // Hidden and system entries are listed too, . and .. left out, and sorting makes the list
    // stable to compare.
    QStringList names =
        QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, starting from all ones and
        // inverted at the end; 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is XORed in only then.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void writeExif(const QString& path, const std::optional<QString>& date,
               const std::optional<quint16>& orientation) {
    writeExif(path, CameraExif{date, orientation});
}

void writeExif(const QString& path, const CameraExif& exif) {
    // exiv2 decodes the very TIFF block exifTiff produced, so these files get the same tags as the
    // HEIF writer's EXIF.
    const QByteArray tiff = exifTiff(exif);
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              uint32_t(tiff.size()));
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Existing metadata is read first so that writing keeps it; setExifData replaces only the EXIF
    // part.
    image->readMetadata();
    image->setExifData(data);
    image->writeMetadata();
}

void writePngExifChunk(const QString& path, const std::optional<QString>& date,
                       const std::optional<quint16>& orientation) {
    insertPngChunk(path, "eXIf", exifTiff(date, orientation));
}

void insertPngChunk(const QString& path, const QByteArray& type, const QByteArray& data,
                    std::optional<quint32> declaredLength) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read PNG");
    QByteArray png = f.readAll();
    f.close();
    QByteArray whole(4, '\0');
    // The length field is normally the data's size; a declaredLength writes another number while
    // the data stay as given, so the length disagrees with the bytes.
    qToBigEndian(declaredLength.value_or(quint32(data.size())), whole.data());
    whole += type + data;
    QByteArray crcBytes(4, '\0');
    // The CRC covers type and data but not the length, so even a false declared length comes with
    // a correct CRC.
    qToBigEndian(crc32(type + data), crcBytes.data());
    whole += crcBytes;
    // After the 8-byte signature and the 25 bytes of IHDR.
    png.insert(8 + 25, whole);
    // The file is reopened truncated, so the rewritten PNG replaces the old bytes entirely.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(png) != png.size())
        throw std::runtime_error("cannot write PNG");
}
