#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace Lodrex {

class PictureBufferPool;

// Decodes a picture file as it is stored: no automatic turning, since the program turns pictures
// by their EXIF orientation itself and never mirrors them. A HEIF file comes as its own transforms
// (rotation, mirror) show it, and a camera RAW as the largest preview it embeds that decodes. Raises
// a LodrexError that names the file when it cannot be read, is damaged, or is too large for the
// memory available. With a pool, the picture is decoded into a kept buffer of its size when there
// is one.
QImage decodePictureFile(const QString& path, PictureBufferPool* pool = nullptr);

// Decodes a picture as stored, scaled to the size sizeFor gives for its stored size, while decoding
// where the format allows it (JPEG decodes at a fraction of its size): far cheaper than decoding it
// whole. An empty size gives a null image. A picture beyond DecodeLimitMB is refused before decoding,
// as decodePictureFile refuses it.
QImage decodePictureFileScaled(const QString& path, const std::function<QSize(QSize stored)>& sizeFor);

// A picture held in memory (a preview a file embeds), decoded as decodePictureFile decodes a file
// and refused beyond DecodeLimitMB in the same way; path names the file it came from.
QImage decodePictureBytes(QByteArray bytes, const QString& path);

// A JPEG decoded at 1/denominator of its stored size by the decoder's own DCT scaling.
struct ReducedPicture {
    QImage picture; // null when no reduced decode applies
    QSize stored;
    int denominator = 1;
};

// The size of the picture decodePictureFile gives, from the file's header without decoding it;
// invalid when the file cannot be read as a picture, is damaged, or is refused for its metadata
// (see metadataRefusal).
QSize declaredPictureSize(const QString& path);

// Refuses a picture of the stored size beyond DecodeLimitMB, before anything is decoded.
void checkDecodeLimit(QSize stored, const QString& path);

// Decodes a JPEG at the strongest reduction of 1/8, 1/4 and 1/2 whose pixels still cover the size
// coverFor gives for its stored size: each pixel then stands for exactly denominator x denominator
// stored pixels, with no rescaling after the decode. Gives a null picture instead of decoding when
// the file is no JPEG, when no reduction covers the size, when the stored sides do not divide by
// the reduction, beyond DecodeLimitMB, or when the decode fails: the caller then decodes in full,
// which reports what is wrong.
ReducedPicture decodeJpegReduced(const QString& path, const std::function<QSize(QSize stored)>& coverFor);

// Why a picture must not go to the decoder for its metadata, or none. The PNG reader takes a text,
// profile or EXIF chunk whole into memory, at the length the chunk declares, before any pixel: a
// chunk declaring more than the file holds (damaged) or more than MetadataLimitMB is refused, as
// pixels beyond DecodeLimitMB are. Other formats keep their metadata in small pieces.
std::optional<QString> metadataRefusal(const QString& path);

// Turns a picture clockwise by 90, 180 or 270 degrees.
QImage turnPicture(const QImage& picture, int degrees);

// Brings a decoded picture into the cached form (32-bit premultiplied ARGB) in place. Opaque 32-bit
// pictures already are in that form bit for bit and only change their label.
void toCachedFormat(QImage& picture, const QString& path);

// The largest picture the decoder accepts, in megabytes of decoded pixels: beyond 200 megapixels.
constexpr int DecodeLimitMB = 1024;

// The largest metadata chunk of a PNG the decoder accepts, in megabytes: far beyond any real text,
// colour profile or EXIF block.
constexpr int MetadataLimitMB = 64;

} // namespace Lodrex
