#include "exif.h"

#include "core/error.h"
#include "heifpicture.h"
#include "picturetypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <mutex>

#include <exiv2/exiv2.hpp>

namespace Lodrex {

void initialiseExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2 writes its warnings about odd files to the console; a broken picture is no news
        // to the user, who sees an empty date.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        // Canon's CR3 (like HEIF) is an ISO media file, which exiv2 0.27 reads only when asked to.
        Exiv2::enableBMFF(true);
    });
}

namespace {

std::optional<QByteArray> rawBytes(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    if (it == data.end())
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(it->size()), Qt::Uninitialized);
    it->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

ExifTags tagsOf(const Exiv2::ExifData& data) {
    ExifTags tags;
    // Each tag in a guard of its own: a damaged one is skipped, the other still counts.
    try {
        tags.dateTimeOriginal = rawBytes(data, "Exif.Photo.DateTimeOriginal");
    } catch (const std::exception&) {
    }
    try {
        const auto it = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it != data.end() && it->count() > 0)
            tags.orientation = static_cast<quint16>(it->toLong(0) & 0xFFFF);
    } catch (const std::exception&) {
    }
    return tags;
}

} // namespace

ExifTags readExifTags(const QString& path) {
    initialiseExiv2();
    try {
        if (pictureCodecOf(path) == PictureCodec::Heif) {
            // Read through libheif, which decodes the picture too: exiv2 0.27 reads the EXIF item of
            // a HEIF file at the wrong place when the file locates its items from a base offset, as
            // libheif's own writer does.
            const QByteArray block = Heif::exifBlock(path);
            Exiv2::ExifData data;
            if (!block.isEmpty())
                Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                                          uint32_t(block.size()));
            ExifTags tags = tagsOf(data);
            // The picture comes turned and mirrored by the file's own transforms; the EXIF
            // orientation only repeats them, and applied again it would turn the picture twice.
            tags.orientation.reset();
            return tags;
        }
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        image->readMetadata();
        return tagsOf(image->exifData());
    } catch (const LodrexError&) {
        throw;
    } catch (const std::exception& e) {
        // Besides its own errors, exiv2 lets the standard library's through (out_of_range, length_error)
        // when a damaged file sends it past its data.
        throw LodrexError(
            QCoreApplication::translate("Lodrex::Picture", "Cannot read the picture details of %1: %2")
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
