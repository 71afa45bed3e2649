#pragma once

#include <QImage>
#include <mutex>
#include <vector>

namespace Lodrex {

// Keeps the pixel buffers of pictures the display has let go, so the next decode of a picture of
// the same size writes into memory that is already mapped. A fresh 48 MB buffer for a 12-megapixel
// picture costs far more in page faults than decoding into it.
class PictureBufferPool {
public:
    explicit PictureBufferPool(int capacity = 2)
        : capacity_(capacity) {}

    // Hands a picture back; its buffer is kept if it is the only user of it.
    void give(QImage&& picture);
    // A buffer of the size in the format, or a null image when none is kept.
    QImage take(QSize size, QImage::Format format);
    int count() const;

private:
    mutable std::mutex mutex_;
    std::vector<QImage> buffers_;
    int capacity_;
};

} // namespace Lodrex
