#include "picturebufferpool.h"

namespace Lodrex {

void PictureBufferPool::give(QImage&& picture) {
    // Only 32-bit buffers are kept: they are the ones a decode can be steered into.
    if (picture.isNull() || picture.depth() != 32 || !picture.isDetached())
        return;
    QImage kept = std::move(picture);
    std::lock_guard guard(mutex_);
    if (int(buffers_.size()) >= capacity_)
        buffers_.erase(buffers_.begin()); // the oldest goes first
    buffers_.push_back(std::move(kept));
}

QImage PictureBufferPool::take(QSize size, QImage::Format format) {
    std::lock_guard guard(mutex_);
    for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
        if (it->size() == size) {
            QImage buffer = std::move(*it);
            buffers_.erase(it);
            // Same depth: the pixels are reused as they are, whatever they meant before.
            buffer.reinterpretAsFormat(format);
            return buffer;
        }
    }
    return {};
}

int PictureBufferPool::count() const {
    std::lock_guard guard(mutex_);
    return int(buffers_.size());
}

} // namespace Lodrex
