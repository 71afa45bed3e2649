#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace Lodrex {

// The previews a picture file embeds, as exiv2 finds them in the file's metadata: a camera RAW's
// thumbnail, mid-sized picture and full-size preview; a JPEG's EXIF thumbnail and the larger preview
// some cameras add to their maker notes. Reading them never touches the picture's own pixel data,
// and nothing is ever written to the file.
class EmbeddedPreviews {
public:
    // Reads the file's metadata; raises a LodrexError that names the file when it cannot.
    explicit EmbeddedPreviews(const QString& path);
    ~EmbeddedPreviews();
    EmbeddedPreviews(const EmbeddedPreviews&) = delete;
    EmbeddedPreviews& operator=(const EmbeddedPreviews&) = delete;

    // Smallest first.
    int count() const;
    // As the metadata give it: invalid when they do not say.
    QSize size(int index) const;
    // The preview as a file of its own (JPEG, or TIFF for an uncompressed one); empty when it
    // cannot be had.
    QByteArray data(int index) const;

    // The size of the picture the sensor records, as stored; none when the metadata do not give one
    // at least as large as the largest preview.
    std::optional<QSize> sensorSize() const;
    // The EXIF size tags (PixelXDimension, PixelYDimension) when both are there.
    std::optional<QSize> pixelDimensions() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Lodrex
