#include "pictureloader.h"

#include "core/error.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturebufferpool.h"
#include "files/workerpool.h"
#include "view/picturepanel.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <optional>

namespace Lodrex {

namespace {

constexpr qint64 LookAheadPixelLimit = 25000000;

} // namespace

PictureLoader::PictureLoader(Lodrex1::PicturePanel& panel, QObject* parent)
    : QObject(parent)
    , panel(panel)
    , state(std::make_shared<State>()) {
    state->nextFileLock = std::make_shared<LockObject>();
    // One kept buffer is enough: the shown picture's goes to the decode of the next one.
    state->buffers = std::make_shared<PictureBufferPool>(1);
    panel.setPictureReleaser([this](QImage&& picture) { takeBack(std::move(picture)); });
    panel.setFullImageSource([this] { bringFullPicture(); });
}

PictureLoader::~PictureLoader() {
    // The panel outlives this object; what it lets go of from now on is simply freed.
    panel.setPictureReleaser({});
    panel.setFullImageSource({});
    wait();
}

void PictureLoader::show(const std::shared_ptr<LodrexFileset>& file) {
    const ForegroundWork foreground;
    try {
        ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
        // A picture decoded ahead for nothing gives its buffer to this decode. Either way nothing is
        // ahead any more: a worker still waiting for the lock finds nothing to decode.
        if (state->NextImage && state->NextImage != file)
            state->NextImage->ReleasePicture(state->buffers.get());
        state->NextImage.reset();
        // A full decode still under way is for the picture shown before.
        ++state->fullGeneration;
        pendingNext.reset();
        shownFile = file;
        if (!showPreview(file)) {
            // If the look-ahead is still decoding this very file, this waits for it through the file
            // set's own lock and takes its result.
            file->LoadPicture(state->buffers.get());
            panel.setImage(file->Picture());
            keepShownPicture();
        }
    } catch (...) {
        clear();
        throw;
    }
}

// A JPEG not decoded ahead (a jump, a step back, a new folder) is shown first from a decode at 1/2,
// 1/4 or 1/8 of its size that still covers its fitted size, far cheaper than a full one; the full
// picture follows from a worker and takes the preview's place without moving anything. The plain
// full decode is taken instead for:
// - a picture the look-ahead has decoded or is decoding (it waits for that);
// - formats other than JPEG;
// - a picture no reduction covers: smaller than about twice its fitted size, or shown at 100 %;
// - stored sides that do not divide by the reduction (the decoder would rescale its result);
// - a picture the reduced decode cannot read (the full decode then reports the error).
// EXIF orientation is no exception: the preview is turned like the full picture.
bool PictureLoader::showPreview(const std::shared_ptr<LodrexFileset>& file) {
    // Waits, through the file set's lock, for a look-ahead still decoding this very file.
    if (file->hasCachedPicture())
        return false;
    // The full decode starts first, so that it runs on a worker beside the preview's decode: the full
    // picture then comes about as soon as it would have without a preview. The preview's decode does
    // not take the file set's lock.
    startFullDecode(file);
    LodrexFileset::Preview preview =
        file->PicturePreview([this](QSize upright) { return panel.FittedDeviceSize(upright); });
    if (preview.picture.isNull()) {
        // The plain decode follows; a worker that has not begun skips its decode, one that has is
        // waited for through the file set's lock.
        ++state->fullGeneration;
        return false;
    }
    panel.setPreviewImage(std::move(preview.picture), preview.size, preview.denominator);
    shownPicture = QImage();
    return true;
}

void PictureLoader::startFullDecode(const std::shared_ptr<LodrexFileset>& file) {
    const quint64 generation = ++state->fullGeneration;
    workers.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    const QFuture<FullDecode> future = QtConcurrent::run(workerPool(), [state = state, file, generation] {
        try {
            const ForegroundWork foreground;
            ObjectLock fileLock(*file, ObjectLock::DefaultTimeout);
            // The window moved on, or took the picture itself, before this worker began.
            if (state->fullGeneration != generation)
                return FullDecode{file, generation};
            file->LoadPicture(state->buffers.get());
        } catch (...) {
            // The preview stays; the full picture is decoded on demand, which reports the error.
        }
        // Handed back even when the decode failed, and when it is stale by now: the window thread
        // decides what the cache holds is for.
        return FullDecode{file, generation};
    });
    workers.append(QFuture<void>(future));
    // The watcher belongs to this object: once it has gone, nothing is handed back.
    auto* watcher = new QFutureWatcher<FullDecode>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        fullDecodeLanded(watcher->result());
    });
    watcher->setFuture(future);
}

void PictureLoader::fullDecodeLanded(const FullDecode& landed) {
    try {
        ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
        if (landed.file == shownFile) {
            // A stale generation of the picture still shown: the window took the picture itself, or
            // a newer display of it owns what the cache holds.
            if (state->fullGeneration == landed.generation && panel.HasPreview()) {
                if (landed.file->hasCachedPicture()) {
                    panel.setFullImage(landed.file->Picture());
                    keepShownPicture();
                }
                startLookAhead(std::exchange(pendingNext, nullptr));
            }
        } else if (landed.file != state->NextImage) {
            // Too late for a picture no longer shown: its memory goes back at once, unless the
            // look-ahead wants this very picture.
            landed.file->ReleasePicture(state->buffers.get());
        }
    } catch (const LodrexError&) {
        // A lock not had in time: the preview stays until its full picture is needed.
    }
}

void PictureLoader::bringFullPicture() {
    if (!shownFile || !panel.HasPreview())
        return;
    try {
        // The worker's hand-back is stale from here on: this takes the picture itself.
        ++state->fullGeneration;
        const ForegroundWork foreground;
        // Waits through the file set's lock for the worker decoding it, or decodes it now.
        shownFile->LoadPicture(state->buffers.get());
        panel.setFullImage(shownFile->Picture());
        keepShownPicture();
        startLookAhead(std::exchange(pendingNext, nullptr));
    } catch (const LodrexError&) {
        // The preview stays; it is all there is of this picture.
    }
}

void PictureLoader::lookAheadTo(std::shared_ptr<LodrexFileset> next) {
    // Behind a preview the next picture waits for the full one: two decodes at once would halve the
    // speed of each and the second would fault in a fresh buffer.
    if (panel.HasPreview())
        pendingNext = std::move(next);
    else
        startLookAhead(std::move(next));
}

void PictureLoader::startLookAhead(std::shared_ptr<LodrexFileset> next) {
    const QSize size = panel.ImageSize();
    if (!next || !panel.HaveImage() || qint64(size.width()) * size.height() >= LookAheadPixelLimit)
        return;
    try {
        ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
        state->NextImage = std::move(next);
    } catch (const LodrexError&) {
        return; // the look-ahead never reports anything: the next picture is decoded when shown
    }
    workers.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    // The worker reads NextImage when it gets the lock: a later start has replaced it by then, and
    // the older worker decodes the newer picture rather than one nobody wants. Nothing is handed
    // back: what it decodes waits in the file set's cache for show().
    workers.append(QtConcurrent::run(workerPool(), [state = state] {
        const ForegroundWork foreground;
        try {
            std::shared_ptr<LodrexFileset> file;
            std::optional<ObjectLock> fileLock;
            {
                ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
                file = state->NextImage;
                if (!file)
                    return;
                fileLock.emplace(*file, ObjectLock::DefaultTimeout);
            }
            file->LoadPicture(state->buffers.get());
        } catch (...) {
            // The picture is decoded on demand when it is shown.
        }
    }));
}

QImage PictureLoader::picture(const std::shared_ptr<LodrexFileset>& file) {
    if (file == shownFile && panel.HaveImage()) {
        bringFullPicture();
        if (!shownPicture.isNull())
            return shownPicture;
    }
    if (file == state->NextImage) {
        // Decoded as the look-ahead would, if it has not begun; it then finds the picture there.
        ObjectLock handOver(*state->nextFileLock, ObjectLock::DefaultTimeout);
        file->LoadPicture(state->buffers.get());
    }
    // Waits for a decode of this file set under way.
    if (QImage cached = file->CachedPicture(); !cached.isNull())
        return cached;
    return file->Picture();
}

void PictureLoader::forget(const std::shared_ptr<LodrexFileset>& file) {
    ++state->fullGeneration;
    if (file == shownFile)
        shownPicture = QImage();
    file->ReleasePicture(state->buffers.get());
}

void PictureLoader::clear() {
    ++state->fullGeneration;
    shownFile.reset();
    pendingNext.reset();
    panel.ClearImage();
}

void PictureLoader::keepShownPicture() {
    shownPicture = panel.HaveImage() && !panel.HasPreview() ? panel.Image() : QImage();
}

void PictureLoader::takeBack(QImage&& picture) {
    // The panel's picture is no longer the one decoded (replaced, turned or cleared): this object's
    // share goes first, so that the buffer is free for reuse.
    if (!shownPicture.isNull() && picture.cacheKey() == shownPicture.cacheKey())
        shownPicture = QImage();
    state->buffers->give(std::move(picture));
}

void PictureLoader::wait() {
    for (QFuture<void>& running : workers)
        running.waitForFinished();
}

} // namespace Lodrex
