#pragma once

#include <QLatin1String>
#include <QStringView>

#include <array>

namespace Lodrex {

// How the pixels of a picture file are read.
enum class PictureCodec {
    Qt,         // Qt's image readers (JPEG, GIF, BMP, TIFF, PNG, WebP)
    Heif,       // libheif (HEIC, HEIF, AVIF): the file's own rotation and mirror come applied
    RawPreview, // a camera RAW: the largest preview the file embeds, through exiv2
};

// One kind of picture file the program lists.
struct PictureType {
    QLatin1String extension; // with its dot, lower case; matched with case ignored
    PictureCodec codec;
    // A camera RAW: shown from the preview it embeds, never written to. Files that travel with a
    // picture (sidecars) follow RAWs first of all.
    bool raw;
    QLatin1String mimeType; // as the desktop names it (shared-mime-info)
};

// Every picture type, in the order a folder's listing groups them: the eight classic extensions
// first, in their old order, then the newer ones.
inline constexpr std::array PictureTypes{
    PictureType{QLatin1String(".jpg"), PictureCodec::Qt, false, QLatin1String("image/jpeg")},
    PictureType{QLatin1String(".jpeg"), PictureCodec::Qt, false, QLatin1String("image/jpeg")},
    PictureType{QLatin1String(".gif"), PictureCodec::Qt, false, QLatin1String("image/gif")},
    PictureType{QLatin1String(".bmp"), PictureCodec::Qt, false, QLatin1String("image/bmp")},
    PictureType{QLatin1String(".tif"), PictureCodec::Qt, false, QLatin1String("image/tiff")},
    PictureType{QLatin1String(".tiff"), PictureCodec::Qt, false, QLatin1String("image/tiff")},
    PictureType{QLatin1String(".png"), PictureCodec::Qt, false, QLatin1String("image/png")},
    PictureType{QLatin1String(".jpe"), PictureCodec::Qt, false, QLatin1String("image/jpeg")},
    PictureType{QLatin1String(".heic"), PictureCodec::Heif, false, QLatin1String("image/heic")},
    PictureType{QLatin1String(".heif"), PictureCodec::Heif, false, QLatin1String("image/heif")},
    PictureType{QLatin1String(".hif"), PictureCodec::Heif, false, QLatin1String("image/heif")},
    PictureType{QLatin1String(".avif"), PictureCodec::Heif, false, QLatin1String("image/avif")},
    PictureType{QLatin1String(".webp"), PictureCodec::Qt, false, QLatin1String("image/webp")},
    PictureType{QLatin1String(".dng"), PictureCodec::RawPreview, true, QLatin1String("image/x-adobe-dng")},
    PictureType{QLatin1String(".cr2"), PictureCodec::RawPreview, true, QLatin1String("image/x-canon-cr2")},
    PictureType{QLatin1String(".cr3"), PictureCodec::RawPreview, true, QLatin1String("image/x-canon-cr3")},
    PictureType{QLatin1String(".nef"), PictureCodec::RawPreview, true, QLatin1String("image/x-nikon-nef")},
    PictureType{QLatin1String(".arw"), PictureCodec::RawPreview, true, QLatin1String("image/x-sony-arw")},
    PictureType{QLatin1String(".orf"), PictureCodec::RawPreview, true, QLatin1String("image/x-olympus-orf")},
    PictureType{QLatin1String(".rw2"), PictureCodec::RawPreview, true,
                QLatin1String("image/x-panasonic-rw2")},
    PictureType{QLatin1String(".raf"), PictureCodec::RawPreview, true, QLatin1String("image/x-fuji-raf")},
    PictureType{QLatin1String(".pef"), PictureCodec::RawPreview, true, QLatin1String("image/x-pentax-pef")},
    PictureType{QLatin1String(".srw"), PictureCodec::RawPreview, true, QLatin1String("image/x-samsung-srw")},
};

// The position in PictureTypes of the file name's extension (the text from its last dot, case
// ignored), or -1 when the file is no picture.
int pictureTypePosition(QStringView fileName);
// The type of a file name or path, or null when it is no picture.
const PictureType* pictureTypeOf(QStringView fileName);
// How a picture file is read; a file of no listed type is tried with Qt's readers.
PictureCodec pictureCodecOf(QStringView fileName);

} // namespace Lodrex
