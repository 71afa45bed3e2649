/*
 * Finds a file name's or path's entry in PictureTypes by the text from its last dot, case ignored;
 * pictureTypeOf and pictureCodecOf build on that position, and an unlisted name falls back to Qt's
 * readers.
 */
#include "picturetypes.h"

namespace Lodrex {

int pictureTypePosition(QStringView fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or whose last dot lies in a folder name ("a.b/c" has its dot before
    // the slash), is no picture; otherwise the extension keeps its dot, so "IMG.JPG" gives ".JPG"
    // and matches ".jpg" at position 0.
    if (dot < 0 || dot < slash)
        return -1;
    const QStringView extension = fileName.mid(dot);
    for (std::size_t i = 0; i < PictureTypes.size(); ++i) {
        if (extension.compare(PictureTypes[i].extension, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const PictureType* pictureTypeOf(QStringView fileName) {
    const int position = pictureTypePosition(fileName);
    return position < 0 ? nullptr : &PictureTypes[std::size_t(position)];
}

PictureCodec pictureCodecOf(QStringView fileName) {
    const PictureType* type = pictureTypeOf(fileName);
    return type ? type->codec : PictureCodec::Qt;
}

} // namespace Lodrex
