// The date taken and orientation read from a picture's EXIF data, as the file set reads them.
#include "fuzzsupport.h"

#include "core/error.h"
#include "files/embeddedthumbnail.h"
#include "files/exif.h"
#include "files/lodrexfileset.h"
#include "files/picturedecoder.h"
#include "files/picturetypes.h"

#include <QFile>

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);

    // The date parser on raw tag bytes: anything but a valid date gives the empty date.
    const QDateTime date = Lodrex::parseExifDate(input);
    if (!date.isValid())
        Fuzz::fail("parseExifDate gave an invalid date instead of the empty date");

    // The whole road from a file, read as each kind of file the metadata come from: exiv2 for
    // JPEG and RAW (its previews listed too), libheif for HEIF.
    for (const char* name : {"/picture.jpg", "/picture.heic", "/picture.dng"}) {
        const QString path = Fuzz::scratchFolder() + QLatin1String(name);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
                Fuzz::fail("cannot write the scratch picture");
        }
        try {
            const Lodrex::ExifTags tags = Lodrex::readExifTags(path);
            if (tags.dateTimeOriginal && !Lodrex::parseExifDate(*tags.dateTimeOriginal).isValid())
                Fuzz::fail("a read date parsed to an invalid date");
        } catch (const LodrexError&) {
            // Unreadable metadata is reported as such.
        }
        LodrexFileset fileset(path);
        if (!fileset.EXIFDateTime().isValid())
            Fuzz::fail("the file set's date is invalid instead of the empty date");
        // The EXIF thumbnail (and any larger preview) a JPEG embeds, as the thumbnail list reads it
        // for a picture turned a quarter: whatever it gives is a part of it, no larger than the picture.
        if (pictureCodecOf(path) == PictureCodec::Qt) {
            const QSize stored = declaredPictureSize(path);
            const QImage thumbnail = embeddedThumbnail(path, stored, 90, QSize(64, 64));
            if (!thumbnail.isNull() &&
                (thumbnail.width() > stored.height() || thumbnail.height() > stored.width()))
                Fuzz::fail("an embedded thumbnail larger than its picture was taken");
        }
    }
    return 0;
}
