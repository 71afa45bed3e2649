#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace Lodrex {

class PictureBufferPool;

// HEIC, HEIF and AVIF files through libheif. The primary picture comes out as the file means it to
// be seen: libheif applies the file's own crop, rotation and mirror (clap, irot, imir), so the EXIF
// orientation such a file also carries must not be applied again. Every decode is refused beyond
// DecodeLimitMB before any pixel is decoded; failures raise a LodrexError that names the file.
namespace Heif {

// The size of the primary picture as shown, from its boxes alone; invalid when the file cannot be
// read as HEIF.
QSize declaredSize(const QString& path);

// The primary picture as RGB32, or premultiplied ARGB32 when it has an alpha channel; with a pool,
// written into a kept buffer of its size when there is one.
QImage decode(const QString& path, PictureBufferPool* pool = nullptr);

// The picture at the size sizeFor gives for its shown size, taken from the smallest thumbnail the
// file holds that covers that size with the picture's shape, else from the whole picture. An empty
// size gives a null image.
QImage decodeScaled(const QString& path, const std::function<QSize(QSize shown)>& sizeFor);

// The EXIF block of the primary picture from its TIFF header on, or empty when there is none.
QByteArray exifBlock(const QString& path);

} // namespace Heif
} // namespace Lodrex
