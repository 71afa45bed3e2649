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

// Reads the tags from a JPEG, TIFF or PNG file (PNG: the eXIf chunk or the text-chunk form).
// Raises a LodrexError when the file cannot be read or its metadata cannot be parsed.
ExifTags readExifTags(const QString& path);

// The date of an EXIF DateTimeOriginal value: its first 19 characters exactly as
// "yyyy:MM:dd HH:mm:ss", whatever the user's locale. Anything else gives the empty date.
QDateTime parseExifDate(const QByteArray& raw);

// The smallest date and time, standing for "no date" wherever a date taken is passed around.
QDateTime emptyDate();
inline bool isEmptyDate(const QDateTime& d) {
    return d == emptyDate();
}

} // namespace Lodrex
