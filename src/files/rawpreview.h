#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace Lodrex {

// The previews a camera RAW file embeds (a thumbnail, often a mid-sized picture, often one of the
// sensor's full size), as exiv2 finds them in the file's metadata. Reading them never touches the
// RAW data itself, and nothing is ever written to the file.
class RawPreviews {
public:
    // Reads the file's metadata; raises a LodrexError that names the file when it cannot.
    explicit RawPreviews(const QString& path);
    ~RawPreviews();
    RawPreviews(const RawPreviews&) = delete;
    RawPreviews& operator=(const RawPreviews&) = delete;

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

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Lodrex
