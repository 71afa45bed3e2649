#include "exif.h"

#include "core/error.h"

#include <QFile>
#include <QRegularExpression>
#include <mutex>

#include <exiv2/exiv2.hpp>

namespace Lodrex {
namespace {

void initialiseExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2 writes its warnings about odd files to the console; a broken picture is no news
        // to the user, who sees an empty date.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::optional<QByteArray> rawBytes(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    if (it == data.end())
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(it->size()), Qt::Uninitialized);
    it->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

} // namespace

ExifTags readExifTags(const QString& path) {
    initialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        image->readMetadata();
        const Exiv2::ExifData& data = image->exifData();
        ExifTags tags;
        // Each tag in a guard of its own: a damaged one is skipped, the other still counts.
        try {
            tags.dateTimeOriginal = rawBytes(data, "Exif.Photo.DateTimeOriginal");
        } catch (const Exiv2::AnyError&) {
        }
        try {
            const auto it = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            if (it != data.end() && it->count() > 0)
                tags.orientation = static_cast<quint16>(it->toLong(0) & 0xFFFF);
        } catch (const Exiv2::AnyError&) {
        }
        return tags;
    } catch (const Exiv2::AnyError& e) {
        throw LodrexError(QStringLiteral("Cannot read the picture details of %1: %2")
                              .arg(path, QString::fromLocal8Bit(e.what())),
                          QStringLiteral("IOException"));
    }
}

QDateTime parseExifDate(const QByteArray& raw) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    if (raw.size() < 19)
        return emptyDate();
    const auto match = pattern.match(QString::fromLatin1(raw.left(19)));
    if (!match.hasMatch())
        return emptyDate();
    auto part = [&](int i) { return match.captured(i).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid())
        return emptyDate();
    return QDateTime(date, time);
}

QDateTime emptyDate() {
    static const QDateTime empty(QDate(1, 1, 1), QTime(0, 0, 0));
    return empty;
}

} // namespace Lodrex
