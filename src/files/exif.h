#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Lodrex {

// The two EXIF tags the program reads, as raw as the file holds them.
struct ExifTags {
    std::optional<QByteArray> dateTimeOriginal; // 0x9003, the ASCII bytes
    std::optional<quint16> orientation;         // 0x0112
};

// Reads the tags from a picture file of any listed type (PNG: the eXIf chunk or the text-chunk form).
// A HEIF file gives no orientation: its picture comes upright from its own transforms. Raises a
// LodrexError when the file cannot be read or its metadata cannot be parsed.
ExifTags readExifTags(const QString& path);

// Sets exiv2 up once for the whole program: quiet, thread-safe XMP, ISO media files (CR3) read.
void initialiseExiv2();

// The date of an EXIF DateTimeOriginal value: its first 19 characters exactly as
// "yyyy:MM:dd HH:mm:ss", whatever the user's locale. Anything else gives the empty date.
QDateTime parseExifDate(const QByteArray& raw);

// The smallest date and time, standing for "no date" wherever a date taken is passed around.
QDateTime emptyDate();
inline bool isEmptyDate(const QDateTime& d) {
    return d == emptyDate();
}

} // namespace Lodrex
